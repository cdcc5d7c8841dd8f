#pragma once

#include <QCoreApplication>
#include <QString>

class QMessageBox;

// What both programs add to a "Save Failed" box: the command keeps its own
// text, the reason goes into the box's detailed text and into the log, as
// for a file that cannot be loaded.
class SaveFailure
{
    Q_DECLARE_TR_FUNCTIONS(SaveFailure)

public:
    SaveFailure() = delete;

    // The reason path could not be saved: a folder standing in the file's
    // place is named as such, otherwise the system's own text.
    static QString reason(const QString& path, const QString& systemReason);

    // Sets reason as the box's detailed text and logs text with it.
    static void describe(QMessageBox* box, const QString& text, const QString& reason);
};
