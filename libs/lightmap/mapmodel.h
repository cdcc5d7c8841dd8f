#pragma once

#include "group.h"
#include "relaymode.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QString>
#include <QVector>

#include <functional>

class CITPClient;
class Controller;
class Light;
class LightType;
class Pulsor;
class QDomDocument;
class QDomElement;
class QDomNode;
class QHostAddress;
class QNetworkAddressEntry;
enum ControllerTypeEnum : int;

// The light map: owns every controller, light and group of an installation,
// hands out their uids from one 64-bit space, re-announces every record's
// changes through its own signals, and drives the light output once a frame.
//
// The generation counter rises with every structural change (a record in or
// out, a map cleared, a group's children or kind changed); whoever keeps a
// pointer into a group's arrays or a controller's light cache fetches it
// again once the generation has moved on.
class MapModel : public QObject
{
    Q_OBJECT

public:
    MapModel();
    // Creates the protocol client, then reads the named map file.
    explicit MapModel(const QString& fileName);
    MapModel(QNetworkAddressEntry* entry, const QString& peerName, const QString& mapName,
             QObject* parent);
    ~MapModel() override;

    // Records. The load and add operations own what they are given: a record
    // they refuse for a taken uid is deleted before false is returned.
    Controller* createController(ControllerTypeEnum kind);
    quint64 getUniqueID() const;
    bool loadController(Controller* controller);
    bool loadLight(Light* light);
    bool loadGroup(Group* group);
    bool addController(Controller* controller);
    bool addLight(Light* light);
    bool addGroup(Group* group);
    // Puts the light in place of the map's light of its uid, which is
    // deleted (and leaves its controller's list); the light keeps its own
    // group and its place in every other group. Announced as the old light
    // deleted and the new one added. Without a light of that uid, addLight.
    bool replaceLight(Light* light);
    void deleteLight(quint64 uid);
    // deleteLight on each uid in order, with every group walked once for
    // the batch instead of once per light; the groups' announcements follow
    // the lights' of the batch.
    void deleteLights(const QList<quint64>& uids);
    void deleteGroup(quint64 uid);
    void deleteController(quint64 uid, bool deleteLights);
    void updateGroups();
    bool clear();

    // Map file. Reading adds to what the model holds and announces the
    // records read once they are all in; a file that cannot be read, nests
    // too deep, does not parse or is not one "map" element gives false with
    // nothing added, and the reason when one is asked for. beforeAdding
    // runs once the file is known to be a map, just before its first record
    // is added: a caller that replaces its map empties it there, so that a
    // refused file leaves the open map as it was.
    bool loadFromFile(const QString& path, QString* reason = nullptr,
                      const std::function<void()>& beforeAdding = {});
    // The two halves of loadFromFile, for a caller that keeps what it has
    // until the file is known to be a map: reading changes nothing but the
    // document.
    bool readMapDocument(const QString& path, QDomDocument& document, QString* reason = nullptr);
    bool loadFromDocument(const QDomDocument& document, QString* reason = nullptr);
    bool createFromDomNode(const QDomNode& node);
    // Also builds the visualiser client; secondary marks its name.
    bool loadFromString(const QString& xml, bool secondary);
    // Replaces the file only once the whole map is written: false (the old
    // file untouched, the system's reason when asked) when it cannot be
    // written. Records of each kind are written in uid order.
    bool saveToFile(const QString& path, QString* reason = nullptr);
    // The bytes saveToFile would write now, without announcing progress: a
    // caller compares two of them to tell whether the map has changed.
    QByteArray mapFileBytes();

    // Visualiser (exists only after loadFromString)
    void connectToVisualizer(const QHostAddress& address, const unsigned short& port, const QString& type,
                             const QString& name, const QString& state);
    bool visualizationEnabled() const;
    void enableVisualization(bool on);
    CITPClient* visualizer() const { return m_visualizer; }

    // Lookups and lists
    Controller* getController(quint64 uid) const { return m_controllers.value(uid); }
    Light* getLight(quint64 uid) const { return m_lights.value(uid); }
    Group* getGroup(quint64 uid) const { return m_groups.value(uid); }
    // The light's own single-light group, or null: a group of another kind
    // under the light's uid is not the light's.
    Group* ownGroupOf(quint64 lightUid) const;
    QHash<quint64, Light*> getLights() const { return m_lights; }
    QHash<quint64, Group*> getGroups() const { return m_groups; }
    QHash<quint64, Controller*> getControllers() const { return m_controllers; }
    bool isEmpty() const;
    QRect getLightBoundRect() const;
    Controller* getPulsorControllerByIP(const QString& ip) const;
    QSet<Controller*> getControllersOnNIC(const QString& adapter);
    LightType* getLightType(int code) const { return m_lightTypes.value(uint(code)); }
    QSet<Group*> pendingGroups() const { return m_pendingGroups; }

    // Structure generation
    quint64 generation() const { return m_generation; }
    void advanceGeneration() { ++m_generation; }
    // Whether a group with this uid and kind, given child as a child, could
    // reach itself through groups that list groups.
    bool closesGroupCycle(quint64 groupUid, int kind, quint64 child) const;

    // Flags and simple fields
    void setSim(bool on) { m_simulation = on; }
    bool getSim() const { return m_simulation; }
    // Whether effects work out the lights' screen colours each frame; only
    // a simulation that is shown and running needs them (the visualiser
    // mirror sends the DMX bytes). On unless a simulation says otherwise.
    void setScreenColoursWanted(bool on) { m_screenColoursWanted = on; }
    bool screenColoursWanted() const { return m_screenColoursWanted; }
    // Also sets or clears the post-sync flag in the ports of every unicast
    // controller.
    void setPostSync(bool on);
    bool postSync() const { return m_postSync; }
    // Also enables or disables every controller's output.
    void enableOutput(bool on);
    bool outputEnabled() const { return m_outputEnabled; }

    // The port flag that tells interfaces to wait for the sync.
    static constexpr unsigned char PostSyncPortFlag = 4;

    // Relay (power) mode of the interfaces; nothing while simulating.
    void setGroupRelayMode(bool on, const QList<quint64>& groups);
    void getGroupRelayModes(QList<RelayMode>& out) const;
    void setControllerRelayMode(bool on, quint64 uid);
    void getControllerRelayMode(quint64 uid, RelayMode& out);
    void setImageFile(const QString& fileName) { m_imageFile = fileName; }
    QString getImageFile() const { return m_imageFile; }
    void clearImageFile() { m_imageFile = QString(); }
    QString getMapName() const { return m_mapName; }
    QString getMapVersion() const { return m_mapVersion; }
    QRect loadedFileDimensions() const { return m_loadedFileDimensions; }
    Pulsor* pulsor() const { return m_pulsor; }
    void setPulsor(Pulsor* pulsor) { m_pulsor = pulsor; }
    void updateLightPosition(quint64 uid);

    // Whether the last frame of updateLights can go out again as it is,
    // for a caller whose frame would give every light the colours of the
    // last one: it filled the interfaces (no simulation then or now), and
    // since then no light's colour or output setting, no interface's lights
    // or ports, and nothing of the map's structure has changed.
    bool canRepeatFrame() const;
    // Sends the last frame once more, as updateLights sent it, without
    // walking the lights; for after canRepeatFrame().
    void repeatFrame();
    // updateLights calls so far: tells a caller that repeats frames whether
    // the last frame was its own.
    quint64 outputFrameCount() const { return m_outputFrames; }

public slots:
    void updateLights();

signals:
    void msg(const QString& s);
    void newController(quint64 uid);
    void newLight(quint64 uid);
    void newGroup(quint64 uid);
    void newImageFile();
    void updatedController(quint64 uid);
    void updatedLight(quint64 uid);
    void updatedLightPosition(quint64 uid);
    void updatedGroup(quint64 uid);
    void deletedLight(quint64 uid);
    void deletedGroup(quint64 uid);
    void clearedMap();
    void progressStarted(int min, int max, QString text);
    void progressUpdated(int value);
    void progressTextChanged(QString text);
    void signalSendDmxFrame(QString ip, quint8 startCode, quint16 timerVal, QByteArray dmxData);
    void signalSendBroadcastDmxFrame(quint32 universe, quint8 startCode, quint16 timerVal, QByteArray dmxData);
    void signalSendPortOut(QString ip, quint32 universe, quint8 port, quint16 flags, quint8 startCode,
                           QByteArray dmxData);
    void signalSendBroadcastPortOut(quint32 universe, quint8 port, quint16 flags, quint8 startCode,
                                    QByteArray dmxData);
    void signalSendSetValue(QString ipAddress, quint64 serialNumber, QString propertyName,
                            QString propertyValue);
    void signalSendPortOutSync();
    void updatedLightProperties(quint64 uid);
    void propertiesCompiled();
    void discoveredController(Controller* c);

private slots:
    void handleUpdatedLight(quint64 uid);

private:
    // One map load under way: what it added, announced once all is in.
    struct MapLoad
    {
        QList<quint64> controllers;
        QList<quint64> lights;
        QList<quint64> groups;
        int total = 0;
        int step = 1;
    };
    // Parses a map file's text: false, with the reason, unless it is one
    // "map" element.
    bool parseMapDocument(const QString& text, QDomDocument& document, QString* reason);
    // A load in three steps, whatever reads the file: started with the
    // count of elements under the root, each element under it in order,
    // then finished.
    MapLoad startMapLoad(int total);
    void loadMapElement(QDomElement& element, MapLoad& load);
    void finishMapLoad(const MapLoad& load);
    // Makes the controller(s) an element "c" names and offers them.
    void loadControllerElement(QDomElement& element, QList<quint64>& loaded);
    void growLoadedFileDimensions(double x, double y);
    // The map file's bytes; announce: with the progress signals of a save.
    QByteArray writeMapBytes(bool announce);
    // The lights as one array, for the walks of every frame; rebuilt when
    // the structure moved on.
    const QVector<Light*>& frameLights();
    // Resets every light's frame state (most are already reset by their
    // controller).
    void resetFrameLights();
    // The port-out sync after a frame, when the map asks for one.
    void sendPostSync();
    void connectOwnSignals();
    void raiseOpenFileLimit();
    // Deletes and announces a group that no other group names any more.
    bool takeGroup(quint64 uid);
    template <typename Record>
    void deleteAll(QHash<quint64, Record*>& records, void (MapModel::*announce)(quint64), int& count,
                   int step);

    QHash<quint64, Light*> m_lights;
    QHash<quint64, Group*> m_groups;
    QHash<quint64, Controller*> m_controllers;
    QHash<uint, LightType*> m_lightTypes;
    QSet<Group*> m_pendingGroups;
    QString m_imageFile;
    QRect m_loadedFileDimensions;
    bool m_simulation = false;
    bool m_screenColoursWanted = true;
    bool m_postSync = false;
    bool m_outputEnabled = false;
    QString m_mapName;
    QString m_peerName;
    CITPClient* m_visualizer = nullptr;
    Pulsor* m_pulsor = nullptr;
    QString m_mapVersion;
    quint64 m_generation = 0;
    QVector<Light*> m_frameLights;
    quint64 m_frameLightsGeneration = ~quint64(0);
    // The last updateLights, for canRepeatFrame.
    quint64 m_outputFrames = 0;
    bool m_frameRepeatable = false;
    quint64 m_repeatableGeneration = 0;
    quint64 m_repeatableLightRevision = 0;
};
