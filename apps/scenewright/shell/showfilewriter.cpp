#include "showfilewriter.h"

#include "metawidget.h"

#include <QSaveFile>
#include <QTextStream>

namespace {

ShowFileWriter::OutputHook& outputHook()
{
    static ShowFileWriter::OutputHook hook;
    return hook;
}

} // namespace

bool ShowFileWriter::write(const QString& fileName, MetaWidget* editor, QString* reason)
{
    if (!editor || fileName.isEmpty())
        return false;
    const bool wasModified = editor->isModified();

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    QTextStream stream(&file);
    // The reader takes a file that declares nothing for UTF-8, whatever the
    // locale it was written under.
    stream.setCodec("UTF-8");
    editor->save(stream);
    stream.flush();
    if (outputHook())
        outputHook()(file, stream);

    // The stream's status catches encoding and device errors; commit()
    // catches every write error the file saw and the final rename.
    const bool written = stream.status() == QTextStream::Ok;
    if (!written)
        file.cancelWriting();
    if (!written || !file.commit()) {
        editor->saveNotKept(wasModified);
        if (reason)
            *reason = file.errorString();
        return false;
    }
    return true;
}

void ShowFileWriter::setOutputHook(OutputHook hook)
{
    outputHook() = std::move(hook);
}
