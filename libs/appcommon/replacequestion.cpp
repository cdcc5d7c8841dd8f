/*
 * Finds the targets that already exist as files, then asks one cautious question about them. With
 * none, writing is allowed without asking.
 */
#include "replacequestion.h"

#include "cautiousquestion.h"

#include <QFileInfo>

bool ReplaceQuestion::allowed(QWidget* parent, const QString& title, const QString& answer,
                              const QStringList& targets)
{
    // A folder in the way is no file to replace: the write reports it.
    QStringList existing;
    for (const QString& target : targets) {
        const QFileInfo file(target);
        // The answer is skipped because the save dialog already asked about it. Folders are
        // skipped too, and repeated targets are listed once.
        if (target != answer && file.exists() && !file.isDir() && !existing.contains(target))
            existing << target;
    }
    if (existing.isEmpty())
        return true;
    // A single file is named inline; two or more are listed one per line.
    const QString text =
        existing.size() == 1
            ? tr("The file %1 already exists.\nDo you want to replace it?").arg(existing.first())
            : tr("These files already exist:\n%1\nDo you want to replace them?")
                  .arg(existing.join(QLatin1Char('\n')));
    return CautiousQuestion::ask(parent, QMessageBox::Question, title, text);
}
