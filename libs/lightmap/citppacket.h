#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>

// Peer types a location message can announce.
enum CITP_PINF_Type {
    CITP_LightingConsole = 0,
    CITP_MediaServer = 1,
    CITP_Visualizer = 2,
};

// Builds and parses the visualiser messages: the peer layer (PNam, PLoc)
// and the DMX layer (UNam, ChBk). Integers are little-endian; four-character
// codes are written in reading order and handled as the big-endian number of
// their four bytes, so 'PNam' reads as 0x504E616D.
class CITPPacket : public QObject
{
    Q_OBJECT

public:
    // Byte layout of the common header and of the four bodies.
    struct Layout
    {
        static constexpr int Cookie = 0;          // "CITP"
        static constexpr int VersionMajor = 4;    // 1
        static constexpr int VersionMinor = 5;    // 0
        static constexpr int Reserved = 6;        // u16, 0
        static constexpr int MessageSize = 8;     // u32, whole message
        static constexpr int PartCount = 12;      // u16
        static constexpr int Part = 14;           // u16
        static constexpr int LayerCode = 16;      // "PINF" or "SDMX"
        static constexpr int HeaderSize = 20;
        static constexpr int MessageCode = 20;    // "PNam", "PLoc", "UNam", "ChBk"
        static constexpr int LayerHeaderSize = 24;
        static constexpr int Body = 24;

        // PNam: name, NUL
        // UNam: u8 universe index, name, NUL
        static constexpr int UNamIndex = 24;
        static constexpr int UNamName = 25;
        // ChBk: u8 blind, u8 universe, u16 first channel, u16 count, values
        static constexpr int ChBkBlind = 24;
        static constexpr int ChBkUniverse = 25;
        static constexpr int ChBkFirstChannel = 26;
        static constexpr int ChBkCount = 28;
        static constexpr int ChBkData = 30;
        // PLoc: u16 listening port, type NUL, name NUL, state NUL
        static constexpr int PLocPort = 24;
        static constexpr int PLocTexts = 26;
    };
    static_assert(Layout::MessageSize + 4 == Layout::PartCount, "size field is a u32");
    static_assert(Layout::LayerCode + 4 == Layout::HeaderSize, "layer code ends the header");
    static_assert(Layout::MessageCode + 4 == Layout::LayerHeaderSize, "message code ends the layer header");
    static_assert(Layout::ChBkCount + 2 == Layout::ChBkData, "channel count is a u16");
    static_assert(Layout::PLocPort + 2 == Layout::PLocTexts, "port is a u16");

    static constexpr quint32 CodeCITP = 0x43495450u;  // "CITP"
    static constexpr quint32 CodePINF = 0x50494E46u;  // "PINF"
    static constexpr quint32 CodeSDMX = 0x53444D58u;  // "SDMX"
    static constexpr quint32 CodePNam = 0x504E616Du;  // "PNam"
    static constexpr quint32 CodePLoc = 0x504C6F63u;  // "PLoc"
    static constexpr quint32 CodeUNam = 0x554E616Du;  // "UNam"
    static constexpr quint32 CodeChBk = 0x4368426Bu;  // "ChBk"

    explicit CITPPacket(QObject* parent = nullptr);

    // Header builders: the common header (cookie, version 1.0, size, one
    // part, the part number and the layer code), and that header followed by
    // the message code. They return the bytes written, or -1 when the buffer
    // is too short for them.
    static int buildCITPHeader(unsigned char* out, int len, quint32 layerCode, quint32 messageSize,
                               quint16 messagePart = 0);
    static int buildPINFHeader(unsigned char* out, int len, quint32 messageCode, quint32 messageSize,
                               quint16 messagePart = 0);
    static int buildSDMXHeader(unsigned char* out, int len, quint32 messageCode, quint32 messageSize,
                               quint16 messagePart = 0);

    // Message builders: zero the buffer, then write the whole message. They
    // return its size; -1 when the buffer is shorter than a header; 0 when
    // the message does not fit.
    static int buildPeerNamePacket(unsigned char* out, int len, const QString& name);
    static int buildUniverseNamePacket(unsigned char* out, int len, int universe, const QString& name);
    static int buildChannelBlockPacket(unsigned char* out, int len, bool blind, int universe,
                                       ushort firstChannel, ushort count, const unsigned char* data);
    static int buildPeerLocationPacket(unsigned char* out, int len, ushort port, CITP_PINF_Type type,
                                       const QString& name, const QString& state);

    // Decodes one whole message: returns its message code and emits the
    // matching signal, or returns -1 and emits invalidPacket with the reason.
    int parsePacket(QHostAddress& sender, const unsigned char* data, int length);

    // Decodes a ChBk message into the out-parameters; channels points into
    // data. False when the message is too short for its channels.
    static bool getSDMXData(const unsigned char* data, int length, bool& blind, uchar& universe,
                            ushort& firstChannel, ushort& count, const unsigned char*& channels);

signals:
    void invalidPacket(QString errorString);
    void peerLocationPacket(QHostAddress& address, quint16& port, QString& type, QString& name,
                            QString& state);
    void peerNamePacket(QString& name);
    void channelBlockPacket(bool blind, uchar universeIndex, ushort firstChannel, ushort channelCount,
                            const unsigned char* buffer);

private:
    int parsePinf(QHostAddress& sender, const unsigned char* data, int length);
    int parseSdmx(const unsigned char* data, int length);
    int fail(const QString& reason);
};
