#pragma once

#include <QIntValidator>

// An integer validator that announces every text it finds acceptable, so a
// field can follow the number while it is typed.
class VtIntValidator : public QIntValidator
{
    Q_OBJECT

public:
    VtIntValidator(int bottom, int top, QObject* parent);

    QValidator::State validate(QString& input, int& pos) const override;

signals:
    void acceptableValue(int n) const;
};
