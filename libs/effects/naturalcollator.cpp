/*
 * Builds the numeric-mode collator, using US English when the default locale is C.
 */
#include "naturalcollator.h"

#include <QLocale>

QCollator naturalCollator()
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    return collator;
}
