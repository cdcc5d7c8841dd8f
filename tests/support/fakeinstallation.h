#pragma once

#include "fakepulsorinterface.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QTextStream;

// A set of simulated interfaces described by a JSON file, for tests and for
// the pulsor-sim program. Every number that names a serial, uid or byte
// string is hexadecimal text; addresses are loopback 127.x texts.
//
//   {"interfaces": [{"address": "127.0.0.2", "serial": "0010ABCD", "version": 2,
//     "mac": "0A1B2C3D4E5F", "universe": 1, "versionText": "1.2", "id": "Atrium",
//     "ports": [{"number": 1, "type": 1, "serials": ["000D0001"], "chainCounts": [5]}],
//     "chainScanCounts": [2, 3], "deviceVariables": {"100": 0},
//     "memory": {"000D0001": {"64": 0, "65": 12}},
//     "rdm": [{"uid": "7FF600000011", "port": 1, "deviceModel": "0512", "category": "7104",
//              "footprint": 4, "startAddress": 1, "modelDescription": "Tessaline RDM RGBW",
//              "parameters": {"240": "0001"}}],
//     "silentMemoryAddresses": [68], "silentPids": [224]}]}
class FakeInstallation : public QObject
{
    Q_OBJECT

public:
    explicit FakeInstallation(QObject* parent = nullptr);
    ~FakeInstallation() override;

    // Reads the file; false with a message in error when it cannot.
    bool load(const QString& path, QString* error);
    bool loadJson(const QJsonObject& root, QString* error);
    // Binds every interface; false when one cannot bind.
    bool start();
    const QList<FakePulsorInterface*>& interfaces() const { return m_interfaces; }

    // Writes a line per request, and one when a port's frames switch it
    // whole on or off (repeats of the same frame print nothing). The
    // interfaces then keep no log of requests and frames.
    void printTo(QTextStream* out);

private:
    enum class PortState { Mixed, AllOn, AllOff };

    void print(FakePulsorInterface* fake, quint16 type);
    static void forget(FakePulsorInterface* fake);

    QList<FakePulsorInterface*> m_interfaces;
    QTextStream* m_out = nullptr;
    // The last state of each interface's port (port-out number, 0 for DMX out).
    QHash<QPair<FakePulsorInterface*, quint16>, PortState> m_portStates;
};
