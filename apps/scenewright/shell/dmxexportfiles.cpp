/*
 * Works out the file names, text headers and progress figures for a DMX export that writes one
 * file per controller. fileNames builds one name per controller from the base that baseName gives,
 * and unusableNames checks that list before anything is written. header gives each file's opening
 * text, and the two progress functions size and feed a progress dialog. Every function is static
 * and keeps no state between calls.
 */
#include "dmxexportfiles.h"

#include "controller.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QTextCodec>

#include <limits>

const QString DmxExportFiles::Extension = QStringLiteral(".dmx");

namespace {

// Controller names come from map files: none may reach another folder or
// put control characters into a file name.
QString safeNamePart(const QString& name)
{
    // Only '/' and characters below U+0020 are replaced, one for one, so "Front/Left" becomes
    // "Front_Left" and the length stays the same.
    QString safe = name;
    for (QChar& c : safe) {
        if (c == QLatin1Char('/') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    return safe;
}

int clampToInt(qint64 value)
{
    // Negative values become 0 and values past INT_MAX become INT_MAX.
    return int(qBound<qint64>(0, value, std::numeric_limits<int>::max()));
}

} // namespace

QString DmxExportFiles::baseName(const QString& chosen)
{
    // The match is case-sensitive: "show.dmx" gives "show", while "show.DMX" comes back unchanged.
    return chosen.endsWith(Extension) ? chosen.left(chosen.size() - Extension.size()) : chosen;
}

QStringList DmxExportFiles::fileNames(const QList<Controller*>& controllers, const QString& base)
{
    QStringList names;
    QHash<QString, int> uses;
    for (Controller* controller : controllers) {
        names << base + QLatin1Char('_') + safeNamePart(controller->name()) + Extension;
        // Counts each full name so that the second pass can find every name that occurs more than
        // once.
        ++uses[names.last()];
    }
    // Equal names would truncate each other's file.
    for (int i = 0; i < names.size(); ++i) {
        if (uses.value(names.at(i)) < 2)
            continue;
        // Every controller in a clash is renamed, not only the later ones. Under base "show", two
        // controllers named "Front" with uids 0x1a and 0x2b become "show_Front_1A.dmx" and
        // "show_Front_2B.dmx", and unique names keep the short form.
        names[i] = base + QLatin1Char('_') + safeNamePart(controllers.at(i)->name())
                   + QLatin1Char('_') + QString::number(controllers.at(i)->uid(), 16).toUpper()
                   + Extension;
    }
    return names;
}

QStringList DmxExportFiles::unusableNames(const QStringList& names)
{
    QStringList unusable;
    QSet<QString> seen;
    for (const QString& name : names) {
        const QFileInfo info(name);
        // Only repeats count as clashes: for ["a.dmx", "a.dmx"] the first passes and the second is
        // listed once.
        const bool clash = seen.contains(name);
        seen.insert(name);
        if (clash || info.isDir() || !QFileInfo(info.absolutePath()).isDir())
            unusable << name;
    }
    return unusable;
}

QByteArray DmxExportFiles::header(const QDateTime& created, const QString& fileName, int rate,
                                  int channels, quint32 lengthMs)
{
    const QLocale c = QLocale::c();
    const QDate date = created.date();
    // Only the month name follows the system's language.
    const QString creation = QLocale::system().monthName(date.month(), QLocale::LongFormat)
                             + QLatin1Char(' ') + QString::number(date.day()) + QStringLiteral(", ")
                             + QString::number(date.year()) + QLatin1Char(' ')
                             + c.toString(created.time(), QStringLiteral("h:mm:ss AP"));
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    text += QStringLiteral("dmx_file_version = 1 ") + crlf;
    text += QStringLiteral("file_creation = ") + creation + crlf;
    text += QStringLiteral("show_file_name = ") + fileName + crlf;
    // The rate is written as a whole number with six zero decimals, so 40 gives "rate =
    // 40.000000".
    text += QStringLiteral("rate = ") + QString::number(rate) + QStringLiteral(".000000") + crlf;
    text += QStringLiteral("num_dmx_channels = ") + QString::number(channels) + crlf;
    text += QStringLiteral("total_time = ") + QString::number(lengthMs) + crlf;
    return QTextCodec::codecForLocale()->fromUnicode(text);
}

int DmxExportFiles::progressRange(int rate, quint32 lengthMs)
{
    // The product is widened to 64 bits before the multiply: rate 40 and a 90000 ms show give
    // 3600000 / 1000 = 3600 steps.
    return clampToInt(qint64(rate) * qint64(lengthMs) / 1000);
}

int DmxExportFiles::progressValue(qint64 framesDone)
{
    return clampToInt(framesDone);
}
