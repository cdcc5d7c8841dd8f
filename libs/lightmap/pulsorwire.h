#pragma once

#include <QtGlobal>

#include <cstring>

// Byte layout of the Pulsor UDP protocol: every field as a named offset from
// the start of the datagram, plus little helpers that put and get fixed-width
// values. Multi-byte Pulsor fields are little-endian; IPv4 addresses inside a
// packet are in network order; the tunnelled RDM message is big-endian.
// The getters do no bounds checking: decoders compare the datagram length
// with the layout's minimum length first.
namespace PulsorWire {

constexpr quint16 Port = 6038;
constexpr quint32 Magic = 0x4ADC0104u;
constexpr quint16 ProtocolVersion = 1;
constexpr quint16 RdmProtocolVersion = 3;

constexpr int MaxDmxData = 512;
constexpr int SendBufferSize = 2048;     // stack buffer of the per-frame requests
constexpr int ReceiveBufferSize = 4096;  // one received datagram at most
constexpr int TextBufferSize = 512;      // discovery texts, NUL included

// Guard words and mask of the set-address requests. Their real values are not
// known here: these are placeholders that no interface is known to accept, so
// the set-address requests build correctly shaped packets that do nothing.
constexpr quint32 SetAddressGuardA = 0x00000000u;
constexpr quint32 SetAddressGuardB = 0x00000000u;
constexpr quint32 SetAddressMask = 0x00000000u;

namespace Type {
enum : quint16 {
    Discover = 0x0001,
    DiscoverReply = 0x0002,
    SetIp = 0x0003,
    SetMac = 0x0004,
    SetUniverse = 0x0005,
    SetId = 0x0006,
    SetMac2 = 0x0009,
    DiscoverPorts = 0x000A,
    DiscoverPortsReply = 0x000B,
    DiscoverEo = 0x000C,
    DiscoverEoReply = 0x000D,
    SetMacIpSn = 0x000E,
    DiscoverReplyV3 = 0x000F,
    DmxOut = 0x0101,
    SetValue = 0x0103,
    DmxTimerSync = 0x0104,
    GetValue = 0x0105,
    GetValueReply = 0x0106,
    PortOut = 0x0108,
    PortOutSync = 0x0109,
    GetArray = 0x010A,
    GetArrayReply = 0x010B,
    SetArray = 0x010C,
    GetByteArray = 0x010D,
    GetByteArrayReply = 0x010E,
    SetByteArray = 0x010F,
    BlinkScan = 0x0201,
    BlinkScanReply = 0x0202,
    MemoryRead = 0x0203,
    MemoryReadReply = 0x0204,
    BeBlinkScanReply = 0x0205,
    CaScanReply = 0x0206,
    BlinkScan2 = 0x0207,
    BlinkScan2Reply = 0x0208,
    ExtPromRead = 0x0209,
    ExtPromReadReply = 0x020A,
    RdmGet = 0x0303,
    RdmGetReply = 0x0304,
};
}

// Header in front of every datagram, both directions.
namespace Header {
constexpr int Magic = 0;
constexpr int Version = 4;
constexpr int Type = 6;
constexpr int Value = 8;  // sequence or per-type value (often a target address)
constexpr int Size = 12;
}

// The 16-byte requests: discover, port discovery, syncs, reads.
namespace ShortRequest {
constexpr int Address = 12;  // discover, discover-EO: the (rebased) target
constexpr int Id = 12;       // device variable or array id, u16
constexpr int Size = 16;
}

namespace SetIp {
constexpr int Guard = 12;
constexpr int Mac = 16;
constexpr int NewAddress = 24;
constexpr int Size = 28;
}

namespace SetMac {
constexpr int Guard = 12;
constexpr int MaskedMac = 16;
constexpr int Mac = 20;
constexpr int Value = 28;
constexpr int Size = 32;
}

namespace SetUniverse {
constexpr int Guard = 12;
constexpr int Universe = 16;
constexpr int Size = 20;
}

namespace SetId {
constexpr int Guard = 12;
constexpr int Text = 16;
constexpr int MaxTextLength = 31;
}

namespace SetMac2 {
constexpr int Guard = 12;
constexpr int MaskedMac = 16;
constexpr int Second = 20;
constexpr int First = 28;
constexpr int Value = 36;
constexpr int Size = 40;
}

namespace SetMacIpSn {
constexpr int Guard = 12;
constexpr int MaskedMac = 16;
constexpr int Second = 20;
constexpr int First = 28;
constexpr int Value = 36;
constexpr int Address = 40;
constexpr int Size = 44;
}

namespace SetValue {
constexpr int Id = 12;
constexpr int Value = 16;
constexpr int Size = 20;
}

namespace DmxOut {
constexpr int Port = 12;
constexpr int TimerValue = 14;
constexpr int Selector = 16;  // universe, 0xFFFFFFFF, or the serial command 1/2/3
constexpr int Prefix = 20;
constexpr int StartCode = 20;
constexpr int Data = 21;      // after the start code
constexpr int PortData = 20;  // the port form carries no start code
constexpr int Serial = 20;
constexpr int SerialSize = 6;
constexpr int Argument = 26;
constexpr int ArgumentSize = 4;
constexpr int SerialArgumentSize = 30;
constexpr int SerialValueSize = 28;
constexpr int RefreshSize = 20;
constexpr quint32 AnyUniverse = 0xFFFFFFFFu;
constexpr quint32 SerialArgument = 1;
constexpr quint32 SerialValue = 2;
constexpr quint32 Refresh = 3;
static_assert(Data + MaxDmxData <= SendBufferSize, "DMX frame must fit the send buffer");
}

namespace PortOut {
constexpr int Universe = 12;
constexpr int PortNumber = 16;
constexpr int Flags = 18;
constexpr int DataLength = 20;
constexpr int StartCode = 22;
constexpr int Data = 24;
static_assert(Data + MaxDmxData <= SendBufferSize, "port-out frame must fit the send buffer");
}

namespace ArraySet {
constexpr int Id = 12;
constexpr int Count = 18;
constexpr int Values = 20;
constexpr int Trailer = 4;
}

// Memory byte read and extended PROM read requests.
namespace MemoryRead {
constexpr int Serial = 12;
constexpr int Address = 16;  // or PROM token
constexpr int Size = 20;
}

// ANSI E1.20 message carried after the Pulsor header (types 0x0303, 0x0304),
// offsets within the message; every field big-endian.
namespace Rdm {
constexpr int Message = Header::Size;
constexpr int StartCode = 0;
constexpr int SubStartCode = 1;
constexpr int MessageLength = 2;
constexpr int DestinationManufacturer = 3;
constexpr int DestinationDevice = 5;
constexpr int SourceManufacturer = 9;
constexpr int SourceDevice = 11;
constexpr int TransactionNumber = 15;
constexpr int PortIdOrResponseType = 16;
constexpr int MessageCount = 17;
constexpr int SubDevice = 18;
constexpr int CommandClass = 20;
constexpr int ParameterId = 21;
constexpr int ParameterDataLength = 23;
constexpr int ParameterData = 24;
constexpr int MessageHeaderSize = 24;  // start code through parameter data length
constexpr int ChecksumSize = 2;
constexpr int RequestSize = Message + MessageHeaderSize + ChecksumSize;
static_assert(RequestSize == 38, "RDM GET request is 38 bytes");

constexpr quint8 StartCodeValue = 0xCC;
constexpr quint8 SubStartCodeValue = 0x01;
constexpr quint8 GetCommand = 0x20;
constexpr quint8 GetCommandResponse = 0x21;
constexpr quint8 ResponseAck = 0x00;
constexpr quint8 ResponseAckTimer = 0x01;
constexpr quint8 ResponseNack = 0x02;
constexpr quint8 RequestPortId = 255;

constexpr quint16 PidDeviceInfo = 0x0060;
constexpr quint16 PidDeviceModelDescription = 0x0080;
constexpr quint16 PidDimmingCurve = 0x0343;
constexpr quint16 PidResolution = 0x8600;
constexpr quint16 PidDimmingCurve2 = 0x8602;
constexpr quint16 PidColorControlMode = 0x8606;
constexpr quint16 PidLedChemistry = 0x9F02;
constexpr quint16 PidDimmingCurve3 = 0xA040;

// DEVICE_INFO parameter data, offsets within the data.
constexpr int InfoProtocolVersion = 0;
constexpr int InfoDeviceModel = 2;
constexpr int InfoProductCategory = 4;
constexpr int InfoSoftwareVersion = 6;
constexpr int InfoFootprint = 10;
constexpr int InfoMinimumSize = 12;  // what the value text needs
constexpr int InfoSize = 19;         // the whole E1.20 DEVICE_INFO block
}

// ---- replies --------------------------------------------------------------

// 0x0002 and 0x000D.
namespace DiscoverReply {
constexpr int Ip = 12;
constexpr int Mac = 16;
constexpr int MacSize = 6;
constexpr int Version = 22;
constexpr int Serial = 24;
constexpr int Universe = 28;
constexpr int Texts = 32;
constexpr int MinimumSize = Texts;
}

// 0x000F: a 64-bit serial moves the universe and texts.
namespace DiscoverReplyV3 {
constexpr int Ip = 12;
constexpr int Mac = 16;
constexpr int Version = 22;
constexpr int Serial = 24;
constexpr int Universe = 36;
constexpr int Texts = 40;
constexpr int MinimumSize = Texts;
}

namespace PortsReply {
constexpr int Ip = 8;
constexpr int Count = 12;
constexpr int Entries = 16;
constexpr int EntrySize = 8;
constexpr int EntryNumber = 0;
constexpr int EntryType = 1;
constexpr int MinimumSize = Entries;
}

namespace GetValueReply {
constexpr int Id = 12;
constexpr int Value = 16;
constexpr int MinimumSize = 20;
}

// 0x010B (u32 values) and 0x010E (byte values).
namespace ArrayReply {
constexpr int Id = 12;
constexpr int Count = 18;
constexpr int Values = 20;
constexpr int MinimumSize = Values;
}

namespace BlinkScanReply {
constexpr int Ip = 8;
constexpr int Serial = 12;
constexpr int MinimumSize = 16;
}

// 0x0204 and 0x020A.
namespace MemoryReadReply {
constexpr int Serial = 12;
constexpr int Address = 16;  // or PROM token
constexpr int Byte = 18;
constexpr int MinimumSize = 19;
constexpr int LastEepromAddress = 255;
constexpr int LastPixelTokenAddress = 2559;
constexpr int LastReservedAddress = 2815;
}

namespace BeBlinkScanReply {
constexpr int Ip = 8;
constexpr int Port = 12;
constexpr int SerialFirst = 14;  // the serial is read from 19 down to 14
constexpr int SerialSize = 6;
constexpr int MinimumSize = SerialFirst + SerialSize;
}

namespace CaScanReply {
constexpr int Ip = 8;
constexpr int Port1 = 12;
constexpr int Port2 = 13;
constexpr int MinimumSize = 14;
}

namespace BlinkScan2Reply {
constexpr int Ip = 8;
constexpr int Count = 12;
constexpr int Entries = 16;
constexpr int MinimumSize = Entries;
constexpr int HeadSize = 4;
constexpr int HeadPort = 0;
constexpr int HeadKind = 1;
constexpr int HeadLength = 2;
constexpr quint8 KindSerials = 1;
constexpr quint8 KindCaSerials = 2;
constexpr quint8 KindRdmLong = 3;   // u16 unused, u32 device, u16 manufacturer
constexpr quint8 KindRdmShort = 4;  // u32 device, u16 manufacturer
constexpr int RdmLongSize = 8;
constexpr int RdmShortSize = 6;
}

// ---- put and get ----------------------------------------------------------

inline void putU16(uchar* p, int offset, quint16 v)
{
    p[offset] = uchar(v);
    p[offset + 1] = uchar(v >> 8);
}

inline void putU32(uchar* p, int offset, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[offset + i] = uchar(v >> (8 * i));
}

inline void putU16BE(uchar* p, int offset, quint16 v)
{
    p[offset] = uchar(v >> 8);
    p[offset + 1] = uchar(v);
}

inline void putU32BE(uchar* p, int offset, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[offset + i] = uchar(v >> (8 * (3 - i)));
}

// An address in network order, as inet_addr gives it (its bytes in memory).
inline void putNetworkAddress(uchar* p, int offset, quint32 networkOrder)
{
    std::memcpy(p + offset, &networkOrder, 4);
}

inline quint16 getU16(const uchar* p, int offset)
{
    return quint16(p[offset] | (p[offset + 1] << 8));
}

inline quint32 getU32(const uchar* p, int offset)
{
    return quint32(p[offset]) | (quint32(p[offset + 1]) << 8) | (quint32(p[offset + 2]) << 16)
        | (quint32(p[offset + 3]) << 24);
}

inline quint64 getU64(const uchar* p, int offset)
{
    return quint64(getU32(p, offset)) | (quint64(getU32(p, offset + 4)) << 32);
}

inline quint16 getU16BE(const uchar* p, int offset)
{
    return quint16((p[offset] << 8) | p[offset + 1]);
}

inline quint32 getU32BE(const uchar* p, int offset)
{
    return (quint32(p[offset]) << 24) | (quint32(p[offset + 1]) << 16) | (quint32(p[offset + 2]) << 8)
        | quint32(p[offset + 3]);
}

// A packet IP (network order in the packet) as a host-order value.
inline quint32 getNetworkAddress(const uchar* p, int offset)
{
    return getU32BE(p, offset);
}

inline void putHeader(uchar* p, quint16 type, quint32 value, quint16 version = ProtocolVersion)
{
    putU32(p, Header::Magic, Magic);
    putU16(p, Header::Version, version);
    putU16(p, Header::Type, type);
    putU32(p, Header::Value, value);
}

} // namespace PulsorWire
