#pragma once

#include "fakeinstallation.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>

// The example installation (Atrium, Facade supply, Cove and Lobby) simulated
// on loopback, with a fifth interface, Annex, whose serial 12345678 shares
// its low 32 bits with Lobby's (10000:12345678); and a check of saved maps
// that reads the file on its own, without the program's reader.
namespace ExampleInstallation {

constexpr quint64 LobbySerial = 0x0001000012345678ULL;
constexpr quint64 AnnexSerial = 0x12345678ULL;

inline QString examplePath(const QString& name)
{
    return QDir::cleanPath(QStringLiteral(RIGWARDEN_TEST_DATA "/../../../examples/") + name);
}

// Starts the example's interfaces and Annex (two ports, at 127.0.0.6);
// false, with the reason in error, when one cannot.
inline bool start(FakeInstallation& installation, QString* error)
{
    QFile file(examplePath(QStringLiteral("installation.json")));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray interfaces = root.value(QLatin1String("interfaces")).toArray();
    const QJsonArray ports{QJsonObject{{"number", 1}, {"type", 1}},
                           QJsonObject{{"number", 2}, {"type", 1}}};
    interfaces.append(QJsonObject{{"address", "127.0.0.6"},
                                  {"serial", "12345678"},
                                  {"version", 2},
                                  {"mac", "0A1B2C3D4E63"},
                                  {"universe", 5},
                                  {"versionText", "1.2"},
                                  {"id", "Annex"},
                                  {"ports", ports}});
    root.insert(QLatin1String("interfaces"), interfaces);
    return installation.loadJson(root, error) && installation.start();
}

// What is wrong between the lights and the interfaces of the map file at
// path: a light naming an interface the file does not hold, or one its
// interface does not list. Empty when all is well (and for no file, a line
// saying so).
inline QStringList wrongInterfaceReferences(const QString& path, QSet<quint64>* interfaces = nullptr)
{
    QFile file(path);
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return {QStringLiteral("cannot read %1").arg(path)};
    const auto number = [](const QDomElement& element, const char* tag) {
        return element.firstChildElement(QLatin1String(tag)).text().toULongLong(nullptr, 16);
    };
    QHash<quint64, QSet<quint64>> listed; // interface uid -> the light uids it lists
    QHash<quint64, quint64> named;        // light uid -> the interface uid it names
    const QDomElement root = document.documentElement();
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("c")) {
            QSet<quint64>& lights = listed[number(e, "s")];
            for (QDomElement l = e.firstChildElement(QStringLiteral("l")); !l.isNull();
                 l = l.nextSiblingElement(QStringLiteral("l")))
                lights.insert(l.text().toULongLong(nullptr, 16));
        } else if (e.tagName() == QLatin1String("l")) {
            named.insert(number(e, "s"), number(e, "c"));
        }
    }
    if (interfaces) {
        const QList<quint64> uids = listed.keys();
        *interfaces = QSet<quint64>(uids.begin(), uids.end());
    }
    QStringList wrong;
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        if (!listed.contains(it.value()))
            wrong << QStringLiteral("light %1 names missing interface %2")
                         .arg(it.key(), 0, 16)
                         .arg(it.value(), 0, 16);
        else if (!listed.value(it.value()).contains(it.key()))
            wrong << QStringLiteral("light %1 is not listed by its interface %2")
                         .arg(it.key(), 0, 16)
                         .arg(it.value(), 0, 16);
    }
    return wrong;
}

} // namespace ExampleInstallation
