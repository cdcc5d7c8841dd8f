#include "replynoise.h"

#include "pulsorpackets.h"
#include "pulsorwire.h"

#include <QTimer>

using namespace PulsorWire;

namespace {

constexpr int HistorySize = 64;

// Reply types whose made-up copies cannot be told from real ones by what was
// asked (a discovery reply from a new address is a new interface), so the
// garbage never takes them.
bool isGarbageType(quint16 type)
{
    return type != Type::DiscoverReply && type != Type::DiscoverReplyV3 && type != Type::DiscoverEoReply;
}

} // namespace

ReplyNoise::ReplyNoise(quint32 seed, const QHostAddress& own, Sender send, QObject* parent)
    : QObject(parent)
    , m_random(seed)
    , m_own(own)
    , m_send(std::move(send))
{
}

bool ReplyNoise::start()
{
    // 127.0.1.N beside 127.0.0.N: another host of this machine.
    const QHostAddress other(m_own.toIPv4Address() + 0x100);
    return m_otherPort.bind(m_own, 0) && m_otherAddress.bind(other, 0);
}

bool ReplyNoise::isAskedAgain(quint16 requestType)
{
    return requestType == Type::MemoryRead || requestType == Type::RdmGet || requestType == Type::GetValue;
}

bool ReplyNoise::chance(int percent)
{
    return int(m_random.bounded(100)) < percent;
}

int ReplyNoise::delay()
{
    return int(m_random.bounded(m_odds.maxDelayMs + 1));
}

QByteArray ReplyNoise::cut(const QByteArray& datagram)
{
    return datagram.left(datagram.isEmpty() ? 0 : int(m_random.bounded(datagram.size())));
}

void ReplyNoise::deliver(quint16 requestType, const QByteArray& datagram, const QHostAddress& to, quint16 port)
{
    const bool askedAgain = isAskedAgain(requestType);
    if (askedAgain && chance(m_odds.lostPercent)) {
        // lost
    } else if (askedAgain && chance(m_odds.latePercent)) {
        later(m_odds.lateMs, datagram, to, port, From::Own);
    } else {
        later(delay(), datagram, to, port, From::Own);
    }
    if (chance(m_odds.repeatPercent))
        later(delay(), datagram, to, port, chance(50) ? From::OtherPort : From::Own);
    if (chance(m_odds.cutPercent))
        later(delay(), cut(datagram), to, port, From::Own);
    for (int i = 0; i < m_odds.madeUpPerReply; ++i) {
        From from = From::Own;
        const QByteArray junk = madeUp(&from);
        later(delay(), junk, to, port, from);
    }
    m_history.append(datagram);
    if (m_history.size() > HistorySize)
        m_history.removeFirst();
}

void ReplyNoise::inject(const QHostAddress& to, quint16 port, int count)
{
    for (int i = 0; i < count; ++i) {
        From from = From::Own;
        const QByteArray junk = madeUp(&from);
        sendNow(junk, to, port, from);
    }
}

QByteArray ReplyNoise::madeUp(From* from)
{
    ++m_madeUp;
    const int kind = int(m_random.bounded(6));
    if (kind == 1 && !m_history.isEmpty())  // a stale replay
        return m_history.at(int(m_random.bounded(m_history.size())));
    if (kind == 2 && !m_history.isEmpty())  // a cut copy of an earlier reply
        return cut(m_history.at(int(m_random.bounded(m_history.size()))));
    if (kind == 3 && !m_history.isEmpty()) {  // a replay from another address
        *from = From::OtherAddress;
        return m_history.at(int(m_random.bounded(m_history.size())));
    }
    if (kind == 4) {  // a memory byte of a light nobody has
        return PulsorPackets::memoryReadReply(Type::MemoryReadReply, 0xEE000000u | m_random.bounded(0x10000u),
                                              quint16(m_random.bounded(0x50)), quint8(m_random.bounded(256)));
    }
    if (kind == 5) {  // a variable nobody asks for
        return PulsorPackets::deviceVariableReply(quint16(0x8000 + m_random.bounded(0x8000)), m_random.generate());
    }
    // Garbage: random bytes, mostly behind a header of a reply type.
    // No device-variable reply: its only check is the variable's number.
    static const quint16 types[] = {Type::DiscoverPortsReply, Type::BlinkScanReply,  Type::MemoryReadReply,
                                    Type::CaScanReply,        Type::BlinkScan2Reply, Type::RdmGetReply,
                                    0x7777};
    QByteArray junk;
    const quint16 type = types[m_random.bounded(int(sizeof types / sizeof types[0]))];
    if (chance(80) && isGarbageType(type))
        junk = PulsorPackets::header(type);
    const int extra = int(m_random.bounded(80));
    for (int i = 0; i < extra; ++i)
        junk.append(char(m_random.bounded(256)));
    return junk;
}

void ReplyNoise::later(int ms, const QByteArray& datagram, const QHostAddress& to, quint16 port, From from)
{
    QTimer::singleShot(ms, this, [this, datagram, to, port, from] { sendNow(datagram, to, port, from); });
}

void ReplyNoise::sendNow(const QByteArray& datagram, const QHostAddress& to, quint16 port, From from)
{
    switch (from) {
    case From::Own:
        m_send(datagram, to, port);
        break;
    case From::OtherPort:
        m_otherPort.writeDatagram(datagram, to, port);
        break;
    case From::OtherAddress:
        m_otherAddress.writeDatagram(datagram, to, port);
        break;
    }
}
