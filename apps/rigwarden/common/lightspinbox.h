#pragma once

#include <QSpinBox>

class VtIntValidator;

// A count field: a number below the minimum (0, or an emptied field) becomes
// the minimum when Return or Enter is pressed or the focus moves away,
// instead of the field falling back to its previous value.
class LightSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit LightSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& text, int& pos) const override;

public slots:
    void keyPressEvent(QKeyEvent* event) override;

private:
    VtIntValidator* m_validator;
    // Set by Return or Enter in any count field, cleared by the next
    // validation that acts on it; shared by all count fields.
    static bool s_returnPressed;
};
