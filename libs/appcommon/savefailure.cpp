/*
 * Chooses the reason a save failed, and attaches it to a message box and to the warning log.
 */
#include "savefailure.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

QString SaveFailure::reason(const QString& path, const QString& systemReason)
{
    // A folder at path is reported as such, even when the system gave a reason.
    if (QFileInfo(path).isDir())
        return tr("%1 is a folder.").arg(QDir::toNativeSeparators(path));
    if (systemReason.isEmpty())
        return tr("The system gave no reason.");
    return systemReason;
}

void SaveFailure::describe(QMessageBox* box, const QString& text, const QString& reason)
{
    // Logged as text, a blank, then reason, without quotes.
    qWarning().noquote() << text + QLatin1Char(' ') + reason;
    box->setDetailedText(reason);
}
