#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <memory>
#include <vector>

class CITPClient;
class DeviceDictionary;
class Light;
class MapModel;
class PropertyMapper;
class Pulsor;
class QDomDocument;
class QDomElement;
class QFile;
class QFileDevice;
class QTemporaryFile;
class QDomNode;
class QDomNodeList;

// The kind of an interface. A map file may hold other numbers, which are
// kept as read.
enum ControllerTypeEnum : int {
    PulsorController = 2,    // sent to at its IP address
    BroadcastController = 3, // sent to by broadcast
};

// Where a controller's frames go.
enum ControllerModeEnum : int {
    ControllerLive = 0,    // to the interface
    ControllerDmxFile = 1, // into a DMX export file
};

// One lighting interface of the map: a network device with output ports,
// each driving a chain of lights on its own 512-channel DMX universe. It
// keeps its lights as a list of uids (the newest first) and looks them up
// through its map; device properties that fix where the lights sit
// re-address them when they change.
//
// Ports are numbered from 1 on the interface. A light names its port by the
// zero-based value number - 1; the redirect maps that value to the index of
// the port in the table.
class Controller : public QObject
{
    Q_OBJECT

public:
    static constexpr int PortBufferSize = 512;

    // Child tags of the map-file element "c"; short and long forms share a
    // value.
    enum ControllerTag {
        TagType = 1,
        TagController = 2,
        TagName = 3,
        TagSelf = 4,
        TagLight = 5,
        TagMissing = 6,
        TagSerialNumber = 7,
        TagUniverse = 8,
        TagIpAddress = 9,
        TagMacAddress = 10,
        TagDmxBufferSize = 11,
        TagVersion = 12,
        TagVersionString = 13,
        TagIdString = 14,
        TagPortList = 15,
        TagPort = 16,
        TagPortNumber = 17,
        TagPortType = 18,
        TagPortFlags = 19,
        TagProperties = 20,
    };
    static const QHash<QString, ControllerTag> s_parseMap;
    static QHash<QString, ControllerTag> initParseMap();
    // The port count is 8 bits wide: a longer port list is read this far.
    static constexpr int MaxPortEntries = 255;

    Controller(ControllerTypeEnum kind, Pulsor* client = nullptr, QDomElement* element = nullptr);
    ~Controller() override;

    // Orders controllers by discovery.
    virtual bool operator<(Controller& other);

    // Reads the map-file element; a null element changes nothing. Texts that
    // do not parse give the field's fallback.
    void load(QDomElement* element);
    // The children of a port list, one per port index.
    void parsePortList(QDomNodeList ports);
    // Entries of the last port list read (0 when none was read); more than
    // MaxPortEntries means the rest were ignored.
    int portListEntries() const { return m_portListEntries; }
    // The element "c" for this controller, made in document but not inserted.
    QDomElement getDomElement(QDomDocument document) const;
    bool setMap(MapModel* map);
    MapModel* map() const { return m_map; }
    Pulsor* client() const { return m_client; }

    // Identity
    quint64 uid() const { return m_uid; }
    void setUID(quint64 uid) { m_uid = uid; }
    ControllerTypeEnum type() const { return m_kind; }
    QString name() const { return m_name; }
    void setName(const QString& name);
    bool identified() const { return m_identified; }
    void setIdentified(bool identified) { m_identified = identified; }
    void setIPAddress(const QHostAddress& address);
    QString getIPAddress() const;
    // Six bytes, written as lower-case hexadecimal pairs; null does nothing.
    void setMacAddress(char* bytes);
    void setMacAddress(const QString& text) { m_macText = text; }
    QString getMacString() const { return m_macText; }
    void setUniverseNumber(unsigned int universe) { m_universe = universe; }
    unsigned int getUniverseNumber() const { return m_universe; }
    void setSerialNumber(quint64 serialNumber) { m_serialNumber = serialNumber; }
    quint64 getSerialNumber() const { return m_serialNumber; }
    QString getSerialNumberString() const;
    void setVersion(unsigned short version) { m_version = version; }
    unsigned short getVersion() const { return m_version; }
    void setVersionString(const char* text);
    void setVersionString(const QString& text) { m_rawVersion = text; }
    QString getRawVersionString() const { return m_rawVersion; }
    QString getVersionString() const;
    QString getFirmwareVersion() const;
    void setIdString(const char* text);
    void setIdString(const QString& text) { m_idText = text; }
    QString getIdString() const { return m_idText; }
    void setNetworkAdapter(const QString& adapter) { m_networkAdapter = adapter; }
    QString getNetworkAdapter() const { return m_networkAdapter; }
    void setDevice_discovery_index(const qint64& index) { m_discoveryIndex = index; }
    qint64 getDevice_discovery_index() const { return m_discoveryIndex; }
    bool supportsClone() const { return true; }
    void setVisualizer(CITPClient** slot, int universeBase);
    int getNumChannels() const { return PortBufferSize; }
    int getDMXBufSize() const { return m_dmxBufSize; }
    void setMaxChannel(int channel);

    // Ports (index arguments must be below the port count)
    unsigned char getPortCount() const { return uchar(m_ports.size()); }
    void setPortCount(unsigned char count);
    void buildPortRedirect();
    QByteArray getPortRedirect() const { return m_portRedirect; }
    unsigned char getPortNumber(unsigned int index) const;
    void setPortNumber(unsigned int index, unsigned char number);
    unsigned char getPortType(unsigned int index) const;
    void setPortType(unsigned int index, unsigned char type);
    quint32 getPortStartCode(unsigned int index) const;
    quint32 getPortFlags(unsigned int index) const;
    quint32 getPortLength(unsigned int index) const;
    uchar* getPortBuffer(unsigned int index);
    // The flags as the map file gives them.
    void setPortFlags(unsigned int index, quint32 flags);
    // ORs bits into, or clears them from, the flags of every port.
    void appendToPortFlags(unsigned char bits);
    void removeFromPortFlags(unsigned char bits);
    bool isGlintra() const;
    void shrinkBuffers();
    int getPortLastUsedChannel(unsigned char lightPort);
    Light* getLight(int lightPort, int channel);
    // These take the 1-based port number.
    QList<Light*> getLightsOnPort(unsigned char portNumber) const;
    QList<quint64> getLightUidsOnPort(unsigned char portNumber) const;
    int getNodeCount(unsigned char portNumber) const;

    // Lights
    QList<quint64> getLights() const { return m_lightUids; }
    QList<Light*> getAllLights() const;
    void buildLightPtrList();
    QRect getControllerLightBoundRect() const;

    // Properties (user-form values keyed by property name)
    QStringList getPropertiesList() const { return m_properties.keys(); }
    QString getProperty(const QString& name) const { return m_properties.value(name); }
    bool hasProperty(const QString& name) const { return m_properties.contains(name); }
    bool removeProperty(const QString& name) { return m_properties.remove(name) > 0; }
    // Stores the value, first moving the lights as the property requires.
    // A "DMX Address" outside 1 to 512 is refused with a msg.
    void setProperty(const QString& name, const QString& value);
    void copyProperties(Controller* other);
    unsigned int getDMXStartAddress() const;

    // The interface's record but its identity (uid and kind) and its list of
    // lights: names, addresses, version, buffer size, ports and properties,
    // as the map file keeps them. Work that writes onto the record and is
    // then abandoned (a discovery records the device's replies on it) takes
    // it first and puts it back whole, without moving the lights: each of
    // them puts back its own settings (Light::Settings).
    struct Record
    {
        QString name;
        bool identified = false;
        QString ipText;
        QHostAddress ipAddress;
        QString macText;
        unsigned int universe = 0;
        quint64 serialNumber = 0;
        unsigned short version = 0;
        QString rawVersion;
        QString idText;
        QString networkAdapter;
        int dmxBufSize = 0;
        bool missing = false;
        QHash<QString, QString> properties;
        // Each port's description; the bytes in its buffer are output, not record.
        struct PortSettings
        {
            uchar number = 1;
            uchar type = 1;
            quint32 startCode = 0;
            quint32 flags = 0;
            quint32 length = 0;
        };
        std::vector<PortSettings> ports;
    };
    Record record() const;
    void restoreRecord(const Record& saved);
    void updateLightNumbers();
    void processProperties() {}

    // A copy of this interface and its lights, added to the map with its
    // lights' bounding corner at (x, y); null without a map.
    Controller* clone(int x, int y);

    // Output switches
    void setPriority(unsigned char priority) { m_priority = priority; }
    unsigned char getPriority() const { return m_priority; }
    void setOutputEnabled(bool enabled) { m_outputEnabled = enabled; }
    bool getOutputEnabled() const { return m_outputEnabled; }
    // A missing interface (so marked in the map file) is sent no frames.
    void setMissing(bool missing) { m_missing = missing; }
    bool isMissing() const { return m_missing; }

    // One frame in which every channel of every port holds value; neither
    // the missing flag nor the output switch is consulted.
    bool setAllLights(unsigned char value);

    // The interface's power relay (device variable 81); ignored while
    // output is disabled.
    void setRelayMode(bool on);
    bool supportsRelayMode() const { return true; }
    bool getRelayMode() const { return m_relayMode; }

    // DMX export. Mode 1 opens the export file (after the text header the
    // caller wrote) and collects frames; mode 0 appends the export block
    // and closes the file. Frames are spooled to a temporary file as they
    // are made, so a long export does not grow in memory.
    ControllerModeEnum getMode() const { return m_mode; }
    bool setMode(ControllerModeEnum mode, QString path);
    void aboutToOpenFile();
    void writeFrameToFile();
    void aboutToCloseFile();
    // The spool file of the running export; empty when there is none.
    QString exportSpoolFileName() const;
    // The system's reason for the last export that failed; empty when none.
    QString exportError() const { return m_exportError; }

    // Whether updateLights would now put into the port buffers exactly the
    // bytes they hold, given lights that were reset and have not changed
    // since (the map watches those): the last call filled the buffers for
    // live output, and the light list, the ports and the buffers are as it
    // left them.
    bool canRepeatFrame() const;
    // What updateLights does after filling the buffers, on the buffers as
    // they are: the live frame out, and its mirror.
    bool repeatFrame();

public slots:
    bool addLight(qulonglong uid);
    bool removeLight(qulonglong uid);
    bool setDMXBufSize(int size);
    bool updateLights();
    bool lightsOff() { return setAllLights(0); }
    bool lightsOn() { return setAllLights(255); }

signals:
    void updatedController(qulonglong uid);
    void updatedControllerProperty(qulonglong uid, QString name, QString value);
    void signalSendDmxFrame(QString ip, uchar startCode, ushort timerVal, QByteArray dmxData);
    void signalSendBroadcastDmxFrame(uint universe, uchar startCode, ushort timerVal, QByteArray dmxData);
    void signalSendPortOut(QString ip, uint universe, uchar port, ushort flags, uchar startCode,
                           QByteArray dmxData);
    void signalSendBroadcastPortOut(uint universe, uchar port, ushort flags, uchar startCode, QByteArray dmxData);
    void signalSendSetValue(QString ipAddress, qulonglong serialNumber, QString propertyName,
                            QString propertyValue);
    void msg(QString s);

private:
    // The start code of Glintra ports (port type 3).
    static constexpr quint32 GlintraStartCode = 0xFFF0;

    struct Port
    {
        uchar number = 1;
        uchar type = 1;
        quint32 startCode = 0;
        quint32 flags = 0;
        quint32 length = PortBufferSize;
        std::array<uchar, PortBufferSize> buffer{};
    };

    void loadPort(const QDomNode& element, Port& port);
    void loadProperties(const QDomNode& properties);
    // The cached lights, rebuilt when stale or when the map's structure moved on.
    const QVector<Light*>& cachedLights();
    void moveLights(const QString& name, const QString& value);
    // setProperty after its check on the start address.
    void storeProperty(const QString& name, const QString& value);
    QString versionFromLines(bool withBuild, QString* build) const;
    // The index of the port whose buffer the light writes, or -1.
    int portIndexOf(const Light* light) const;
    // Sends the port buffers as the protocol version and kind say.
    bool sendFrame();
    // The live frame out (unless the interface is missing or its output is
    // off) and its mirror.
    bool sendFilledFrame();
    // Notes what the buffers were just filled from, for canRepeatFrame.
    void noteFilledFrame(bool live);
    // Gives the visualiser the ports the frame went out on (also when the
    // interface is missing or its output is disabled).
    void mirrorToVisualizer();
    // How a frame leaves, as the protocol version says: a port-out packet
    // per port (versions 2 and 3), one DMX frame of the first port
    // (version 1), or nothing (any other version).
    enum class FrameProtocol { None, PortOut, DmxFrame };
    FrameProtocol frameProtocol() const;
    // How many ports, from the first, a frame of the protocol carries.
    int framePortCount() const;
    // The one way a port's bytes leave: in the version's protocol, through
    // the client when there is one, otherwise as the matching signal.
    // length is what the client is given; a signal carries at most
    // PortBufferSize bytes. False when the client fails or the version
    // sends nothing.
    bool sendPort(int index, bool broadcast, quint32 flags, quint32 length, const uchar* data);
    // The IP text as the client takes it, kept from one frame to the next.
    const char* ipTextForSend();
    // The lights an export writes, fixed when it starts.
    void startExportList();
    const QVector<Light*>& exportLights();
    // Reports the first failed export write of an export, keeping the
    // device's reason.
    void exportWriteFailed(const QFileDevice& device);

    int m_dmxBufSize = 12;
    QList<quint64> m_lightUids;
    QVector<Light*> m_lightPtrs;
    // The port index of each cached light in the frame being output.
    std::vector<int> m_framePorts;
    bool m_lightPtrsValid = false;
    quint64 m_lightPtrsGeneration = 0;
    // Rises with every rebuild of the cached lights.
    quint64 m_lightPtrsBuilds = 0;
    // What the last fill of the port buffers was made from, and a copy of
    // what it left in them.
    struct FilledFrame
    {
        bool valid = false;
        bool empty = false;
        quint64 lightPtrsBuilds = 0;
        QByteArray portRedirect;
        std::vector<std::array<uchar, PortBufferSize>> buffers;
    };
    FilledFrame m_filledFrame;
    ControllerTypeEnum m_kind;
    quint64 m_uid = 4294967295ULL;
    QString m_name = QStringLiteral("New Controller");
    bool m_identified = false;
    MapModel* m_map = nullptr;
    // Any length: an address text from a file is kept whole.
    QString m_ipText = QStringLiteral("0.0.0.0");
    CITPClient** m_visualizer = nullptr;
    int m_visualizerUniverseBase = 0;
    std::vector<Port> m_ports;
    QByteArray m_portRedirect;
    QHash<QString, QString> m_properties;
    PropertyMapper* m_propertyMapper = nullptr;
    DeviceDictionary* m_deviceDictionary = nullptr;
    Pulsor* m_client = nullptr;
    QString m_macText = QStringLiteral("FF:FF:FF:FF:FF:FF");
    QHostAddress m_ipAddress{QStringLiteral("0.0.0.0")};
    quint64 m_serialNumber = 4294967295ULL;
    unsigned short m_version = 1;
    unsigned int m_universe = 0;
    QString m_rawVersion;
    QString m_idText;
    QString m_networkAdapter = QStringLiteral("0.0.0.0");
    qint64 m_discoveryIndex = 0;

    // Output
    unsigned char m_priority = 0;
    bool m_missing = false;
    bool m_outputEnabled = true;
    bool m_relayMode = false;
    QByteArray m_ipSendText;
    QString m_ipSendTextOf;

    // DMX export
    ControllerModeEnum m_mode = ControllerLive;
    std::unique_ptr<QFile> m_exportFile;
    std::unique_ptr<QTemporaryFile> m_spool;
    qint32 m_frameCount = 0;
    bool m_exportFailed = false;
    QString m_exportError;
    QVector<quint64> m_exportUids;
    QVector<quint32> m_exportNumbers;
    QVector<Light*> m_exportPtrs;
    quint64 m_exportPtrsGeneration = 0;
    QVector<bool> m_exportMissingReported;
    int m_exportUnknownUids = 0;
    QByteArray m_frameBytes;

    int m_portListEntries = 0;
};
