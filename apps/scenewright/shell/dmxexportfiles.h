#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Controller;

// The names, text headers and progress figures of a DMX export: one file
// per controller beside the chosen base name. The main window runs the
// export; the controllers write their frame blocks.
class DmxExportFiles
{
public:
    static const QString Extension; // ".dmx"

    // The chosen name without its last ".dmx" (exact case), else unchanged.
    static QString baseName(const QString& chosen);

    // One file name per controller, in the list's order: base, "_", the
    // controller's name, ".dmx". A name never leaves the base's folder
    // ("/" and control characters become "_"), and controllers whose names
    // would give the same file get "_" and their uid in hexadecimal added.
    static QStringList fileNames(const QList<Controller*>& controllers, const QString& base);

    // The names of fileNames that cannot be written: a missing folder, a
    // folder of that name, or a name given twice.
    static QStringList unusableNames(const QStringList& names);

    // The six header lines, each ended by CR LF, in the locale's encoding.
    static QByteArray header(const QDateTime& created, const QString& fileName, int rate,
                             int channels, quint32 lengthMs);

    // (rate x length) / 1000 without overflow, held to what a progress
    // dialog takes.
    static int progressRange(int rate, quint32 lengthMs);
    static int progressValue(qint64 framesDone);
};
