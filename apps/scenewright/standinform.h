#pragma once

#include <QWidget>

// The parameter form shown for an effect type whose real form is not built
// in: the type's name in a box of fixed minimum size.
class StandInForm : public QWidget
{
    Q_OBJECT

public:
    explicit StandInForm(const QString& typeName, QWidget* parent = nullptr);

    QString typeName() const { return m_typeName; }

private:
    QString m_typeName;
};
