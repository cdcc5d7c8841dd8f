#pragma once

#include <QString>

#include <functional>

class MetaWidget;
class QSaveFile;
class QTextStream;

// Writes the show of the editor to a show file through a QSaveFile, so the
// file on disk is replaced only once the whole new text is written: a failed
// write or commit leaves the previous file as it was.
class ShowFileWriter
{
public:
    // Runs after the show is written to the stream and before the commit;
    // tests use it to make the write or the commit fail.
    using OutputHook = std::function<void(QSaveFile& file, QTextStream& stream)>;

    ShowFileWriter() = delete;

    // True when the file now holds the show. The editor's unsaved flag is
    // left as it was before the call when the save fails, and reason, when
    // given, gets the system's account of the failure.
    static bool write(const QString& fileName, MetaWidget* editor, QString* reason = nullptr);

    // An empty hook removes it.
    static void setOutputHook(OutputHook hook);
};
