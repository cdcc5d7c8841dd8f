/*
 * Supplies the translated title and text of the message given when a show would last longer than
 * one day.
 */
#include "showlength.h"

#include <QCoreApplication>

namespace ShowLength {

QString errorTitle()
{
    return QCoreApplication::translate("ShowLength", "Error");
}

QString tooLongText()
{
    return QCoreApplication::translate("ShowLength",
                                       "Shows cannot be longer than 1 day (86,400 seconds) in length.");
}

} // namespace ShowLength
