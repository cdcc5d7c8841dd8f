/*
 * Wraps QIntValidator: whenever the base class judges a text Acceptable, its integer value is
 * emitted before the verdict is returned.
 */
#include "vtintvalidator.h"

VtIntValidator::VtIntValidator(int bottom, int top, QObject* parent)
    : QIntValidator(bottom, top, parent)
{
}

QValidator::State VtIntValidator::validate(QString& input, int& pos) const
{
    const QValidator::State state = QIntValidator::validate(input, pos);
    if (state == Acceptable)
        emit acceptableValue(input.toInt());
    return state;
}
