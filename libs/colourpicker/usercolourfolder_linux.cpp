#include "usercolourfolder.h"

#include <QStandardPaths>

// The XDG data home ("~/.local/share" unless XDG_DATA_HOME says otherwise).
QString userApplicationSupportFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}
