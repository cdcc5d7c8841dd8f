/*
 * Builds and reads CITP messages in the fixed byte layout given by Layout. Each builder checks the
 * room with prepare, which also zeroes the buffer. It then writes the common header with the
 * cookie, version 1.0 and total size, followed by the layer and message codes and the body, and
 * returns the byte count. Numbers are little-endian, while each four-byte code is written high
 * byte first. parsePacket checks the header and hands the message to the PINF or SDMX reader by
 * its layer code. Each decoded message or failure is reported through a signal, and the return
 * value is the message code or -1.
 */
#include "citppacket.h"

#include <cstring>

namespace {

using L = CITPPacket::Layout;

void putU16(unsigned char* p, quint16 v)
{
    p[0] = uchar(v & 0xFF);
    // The low byte goes first: 0x1234 gives the bytes 34 12.
    p[1] = uchar(v >> 8);
}

void putU32(unsigned char* p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uchar((v >> (8 * i)) & 0xFF);
}

void putCode(unsigned char* p, quint32 code)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uchar((code >> (8 * (3 - i))) & 0xFF);
}

quint16 getU16(const unsigned char* p)
{
    return quint16(p[0] | (p[1] << 8));
}

quint32 getU32(const unsigned char* p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

quint32 getCode(const unsigned char* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// Copies text and its NUL into the message; the caller has checked the room.
int putText(unsigned char* p, const QByteArray& text)
{
    // memcpy is skipped for an empty text, but the NUL is still written, so a text takes its size
    // plus 1 bytes: "ab" uses 3.
    if (!text.isEmpty())
        std::memcpy(p, text.constData(), size_t(text.size()));
    p[text.size()] = 0;
    return text.size() + 1;
}

// The UTF-8 text from pos up to its NUL or the end of the message; pos moves
// past the NUL. Never reads at or beyond length.
QString takeText(const unsigned char* data, int length, int& pos)
{
    if (pos >= length)
        return QString();
    // memchr is bounded by length - pos, so a text without a NUL ends at the end of the message.
    // pos then becomes length + 1, and later calls return empty texts.
    const void* nul = std::memchr(data + pos, 0, size_t(length - pos));
    const int end = nul ? int(static_cast<const unsigned char*>(nul) - data) : length;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + pos), end - pos);
    pos = end + 1;
    return text;
}

// Common checks of the message builders: -1 below a layer header, 0 when the
// message does not fit; otherwise the buffer is zeroed and 1 returned.
int prepare(unsigned char* out, int len, qint64 size)
{
    // A null buffer, or one too small for the header, gives -1, and any bytes that were given are
    // still zeroed.
    if (!out || len < L::HeaderSize) {
        if (out && len > 0)
            std::memset(out, 0, size_t(len));
        return -1;
    }
    std::memset(out, 0, size_t(len));
    // A buffer that holds the common header but not the layer header is zeroed, then refused.
    if (len < L::LayerHeaderSize)
        return -1;
    // Returning 0 tells a buffer that is too small apart from an unusable one; sendData uses this
    // to skip quietly.
    if (size > len)
        return 0;
    return 1;
}

} // namespace

CITPPacket::CITPPacket(QObject* parent)
    : QObject(parent)
{
}

int CITPPacket::buildCITPHeader(unsigned char* out, int len, quint32 layerCode, quint32 messageSize,
                                quint16 messagePart)
{
    if (!out || len < L::HeaderSize)
        return -1;
    putCode(out + L::Cookie, CodeCITP);
    out[L::VersionMajor] = 1;
    out[L::VersionMinor] = 0;
    putU16(out + L::Reserved, 0);
    putU32(out + L::MessageSize, messageSize);
    // Every message goes out as a single part, so the part count is fixed at 1 and only the part
    // number comes from the caller.
    putU16(out + L::PartCount, 1);
    putU16(out + L::Part, messagePart);
    putCode(out + L::LayerCode, layerCode);
    return L::HeaderSize;
}

namespace {

// The common header of a layer followed by the message code.
int buildLayerHeader(unsigned char* out, int len, quint32 layerCode, quint32 messageCode, quint32 messageSize,
                     quint16 messagePart)
{
    // This also fails when len holds the common header but not the message code.
    if (CITPPacket::buildCITPHeader(out, len, layerCode, messageSize, messagePart) < 0 || len < L::LayerHeaderSize)
        return -1;
    putCode(out + L::MessageCode, messageCode);
    return L::LayerHeaderSize;
}

} // namespace

int CITPPacket::buildPINFHeader(unsigned char* out, int len, quint32 messageCode, quint32 messageSize,
                                quint16 messagePart)
{
    return buildLayerHeader(out, len, CodePINF, messageCode, messageSize, messagePart);
}

int CITPPacket::buildSDMXHeader(unsigned char* out, int len, quint32 messageCode, quint32 messageSize,
                                quint16 messagePart)
{
    return buildLayerHeader(out, len, CodeSDMX, messageCode, messageSize, messagePart);
}

int CITPPacket::buildPeerNamePacket(unsigned char* out, int len, const QString& name)
{
    const QByteArray text = name.toLatin1();
    // Names go out as Latin-1 bytes followed by a NUL: a 5-character name gives Body + 6 bytes.
    const qint64 size = qint64(L::Body) + text.size() + 1;
    const int ok = prepare(out, len, size);
    if (ok <= 0)
        return ok;
    // The header cannot fail here, since prepare has already checked len against the layer header
    // size.
    buildPINFHeader(out, len, CodePNam, quint32(size));
    putText(out + L::Body, text);
    return int(size);
}

int CITPPacket::buildUniverseNamePacket(unsigned char* out, int len, int universe, const QString& name)
{
    const QByteArray text = name.toLatin1();
    const qint64 size = qint64(L::UNamName) + text.size() + 1;
    const int ok = prepare(out, len, size);
    if (ok <= 0)
        return ok;
    buildSDMXHeader(out, len, CodeUNam, quint32(size));
    // Only the low byte of the universe index is kept, so 256 goes out as 0.
    out[L::UNamIndex] = uchar(universe);
    putText(out + L::UNamName, text);
    return int(size);
}

int CITPPacket::buildChannelBlockPacket(unsigned char* out, int len, bool blind, int universe,
                                        ushort firstChannel, ushort count, const unsigned char* data)
{
    // The size is the header plus one byte per channel, so with a 1024-byte buffer any count above
    // 1024 - ChBkData gives 0.
    const qint64 size = qint64(L::ChBkData) + count;
    const int ok = prepare(out, len, size);
    if (ok <= 0)
        return ok;
    buildSDMXHeader(out, len, CodeChBk, quint32(size));
    out[L::ChBkBlind] = blind ? 1 : 0;
    out[L::ChBkUniverse] = uchar(universe);
    putU16(out + L::ChBkFirstChannel, firstChannel);
    putU16(out + L::ChBkCount, count);
    // A null data pointer leaves the channels at the zeros written by prepare.
    if (data && count > 0)
        std::memcpy(out + L::ChBkData, data, count);
    return int(size);
}

int CITPPacket::buildPeerLocationPacket(unsigned char* out, int len, ushort port, CITP_PINF_Type type,
                                        const QString& name, const QString& state)
{
    QByteArray typeText;
    // An unknown type leaves the type text empty, which is written as a lone NUL.
    switch (type) {
    case CITP_LightingConsole: typeText = QByteArrayLiteral("LightingConsole"); break;
    case CITP_MediaServer: typeText = QByteArrayLiteral("MediaServer"); break;
    case CITP_Visualizer: typeText = QByteArrayLiteral("Visualizer"); break;
    }
    const QByteArray nameText = name.toLatin1();
    const QByteArray stateText = state.toLatin1();
    // Each of the three texts adds its bytes plus one NUL.
    const qint64 size = qint64(L::PLocTexts) + typeText.size() + 1 + nameText.size() + 1 + stateText.size() + 1;
    const int ok = prepare(out, len, size);
    if (ok <= 0)
        return ok;
    buildPINFHeader(out, len, CodePLoc, quint32(size), 1);
    putU16(out + L::PLocPort, port);
    int pos = L::PLocTexts;
    pos += putText(out + pos, typeText);
    pos += putText(out + pos, nameText);
    putText(out + pos, stateText);
    return int(size);
}

int CITPPacket::parsePacket(QHostAddress& sender, const unsigned char* data, int length)
{
    if (!data || length < L::HeaderSize)
        return fail(QStringLiteral("CITP Header: Packet too small"));
    if (getCode(data + L::Cookie) != CodeCITP)
        return fail(QStringLiteral("CITP Header: Invalid cookie"));
    if (data[L::VersionMajor] != 1 || data[L::VersionMinor] != 0)
        return fail(QStringLiteral("CITP Header: Invalid version"));
    // Unlike CITPClient's stream splitter, this needs the size to equal length exactly, so a
    // buffer holding two messages is refused.
    if (getU32(data + L::MessageSize) != quint32(length))
        return fail(QStringLiteral("CITP Header: Wrong message size"));

    const quint32 layer = getCode(data + L::LayerCode);
    if (layer == CodePINF)
        return parsePinf(sender, data, length);
    if (layer == CodeSDMX)
        return parseSdmx(data, length);
    return fail(QStringLiteral("CITP header, unknown content-type: %1").arg(layer));
}

int CITPPacket::parsePinf(QHostAddress& sender, const unsigned char* data, int length)
{
    if (length < L::LayerHeaderSize)
        return fail(QStringLiteral("PINF Header: Packet too small"));
    const quint32 code = getCode(data + L::MessageCode);
    if (code == CodePNam) {
        // If the message ends at or before Body, takeText gives an empty name.
        int pos = L::Body;
        QString name = takeText(data, length, pos);
        emit peerNamePacket(name);
        return int(code);
    }
    if (code == CodePLoc) {
        if (length < L::PLocTexts)
            return fail(QStringLiteral("PLoc Packet: Packet too small"));
        quint16 port = getU16(data + L::PLocPort);
        int pos = L::PLocTexts;
        // Texts missing from the end of the message come back empty rather than causing a failure.
        QString type = takeText(data, length, pos);
        QString name = takeText(data, length, pos);
        QString state = takeText(data, length, pos);
        emit peerLocationPacket(sender, port, type, name, state);
        return int(code);
    }
    return fail(QStringLiteral("PINF header, unknown content-type: %1").arg(code));
}

int CITPPacket::parseSdmx(const unsigned char* data, int length)
{
    if (length < L::LayerHeaderSize)
        return fail(QStringLiteral("SDMX Header: Packet too small"));
    const quint32 code = getCode(data + L::MessageCode);
    if (code != CodeChBk)
        return fail(QStringLiteral("SDMX header, unknown content-type: %1").arg(code));

    bool blind = false;
    uchar universe = 0;
    ushort first = 0;
    ushort count = 0;
    const unsigned char* channels = nullptr;
    if (!getSDMXData(data, length, blind, universe, first, count, channels))
        return fail(QStringLiteral("ChBk Packet: Packet too small"));
    // channels points into the caller's data, so receivers must use it before that buffer goes
    // away.
    emit channelBlockPacket(blind, universe, first, count, channels);
    return int(code);
}

bool CITPPacket::getSDMXData(const unsigned char* data, int length, bool& blind, uchar& universe,
                             ushort& firstChannel, ushort& count, const unsigned char*& channels)
{
    if (!data || length < L::ChBkData)
        return false;
    const ushort n = getU16(data + L::ChBkCount);
    // A count beyond the message would send readers past its end.
    if (n > length - L::ChBkData)
        return false;
    blind = data[L::ChBkBlind] != 0;
    universe = data[L::ChBkUniverse];
    firstChannel = getU16(data + L::ChBkFirstChannel);
    count = n;
    channels = data + L::ChBkData;
    return true;
}

int CITPPacket::fail(const QString& reason)
{
    // Every failure emits invalidPacket with its reason and returns -1.
    emit invalidPacket(reason);
    return -1;
}
