#include "lightspinbox.h"

#include "vtintvalidator.h"

#include <QKeyEvent>

bool LightSpinBox::s_returnPressed = false;

LightSpinBox::LightSpinBox(QWidget* parent)
    : QSpinBox(parent), m_validator(new VtIntValidator(1, 1000, parent ? static_cast<QObject*>(parent) : this))
{
}

QValidator::State LightSpinBox::validate(QString& text, int& pos) const
{
    if (!hasFocus() || s_returnPressed) {
        // The text is being committed: a number too small for the field
        // becomes its minimum rather than being thrown away.
        bool ok = false;
        int typed = text.toInt(&ok);
        if (!ok)
            typed = 0;
        if (typed < minimum())
            const_cast<LightSpinBox*>(this)->setValue(minimum());
        s_returnPressed = false;
    }
    return m_validator->validate(text, pos);
}

void LightSpinBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        s_returnPressed = true;
    QSpinBox::keyPressEvent(event);
}
