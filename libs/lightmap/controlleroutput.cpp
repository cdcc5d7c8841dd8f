// Controller: live output of a frame, the visualiser mirror, all-on/off
// and the power relay.
#include "controller.h"

#include "citpclient.h"
#include "light.h"
#include "mapmodel.h"
#include "pulsor.h"

#include <climits>

namespace {

// Port-out frames address the interface's ports, not a universe.
constexpr quint32 AnyUniverse = 0xFFFFFFFFu;
// Device variable of the interface's power relay, and its two values.
constexpr ushort RelayVariable = 81;
constexpr uint RelayOn = 255;
constexpr uint RelayOff = 171;

} // namespace

int Controller::portIndexOf(const Light* light) const
{
    const int p = light->portNumber();
    if (p >= m_portRedirect.size())
        return -1;
    const int index = uchar(m_portRedirect.at(p));
    return index < int(m_ports.size()) ? index : -1;
}

const char* Controller::ipTextForSend()
{
    const QString text = getIPAddress();
    if (m_ipSendText.isNull() || text != m_ipSendTextOf) {
        m_ipSendTextOf = text;
        m_ipSendText = text.toLatin1();
    }
    return m_ipSendText.constData();
}

bool Controller::updateLights()
{
    const QVector<Light*>& lights = cachedLights();
    if (lights.isEmpty() || m_ports.empty()) {
        noteFilledFrame(m_mode == ControllerLive);
        return false;
    }

    for (Port& port : m_ports)
        port.buffer.fill(0);
    // Only the lights that were written start the next frame afresh here;
    // the map resets the others after all its controllers ran (a light
    // reset here costs nothing more there). Unless a file reads the lights
    // after the buffers are filled, a light is written and reset in one
    // visit, while its state is in the cache.
    const bool fileFrame = m_mode == ControllerDmxFile;
    if (fileFrame)
        m_framePorts.resize(size_t(lights.size()));
    Light* const* light = lights.constData();
    const int count = lights.size();
    for (int i = 0; i < count; ++i) {
        Light::prefetchFrameState(light, count, i + Light::FramePrefetchAhead, Light::OutputWalkLines);
        const int index = portIndexOf(light[i]);
        if (fileFrame)
            m_framePorts[size_t(i)] = index;
        if (index < 0)
            continue;
        light[i]->outputProperties(m_ports[size_t(index)].buffer.data(), PortBufferSize);
        if (!fileFrame)
            light[i]->resetProperties();
    }

    if (fileFrame) {
        writeFrameToFile();
        for (int i = 0; i < count; ++i) {
            if (m_framePorts[size_t(i)] >= 0)
                light[i]->resetProperties();
        }
    }

    noteFilledFrame(m_mode == ControllerLive);
    if (m_mode != ControllerLive)
        return true;
    return sendFilledFrame();
}

bool Controller::sendFilledFrame()
{
    const bool result = (m_missing || !m_outputEnabled) ? true : sendFrame();
    mirrorToVisualizer();
    return result;
}

void Controller::noteFilledFrame(bool live)
{
    FilledFrame& filled = m_filledFrame;
    filled.valid = live;
    if (!live)
        return;
    filled.empty = m_lightPtrs.isEmpty() || m_ports.empty();
    filled.lightPtrsBuilds = m_lightPtrsBuilds;
    filled.portRedirect = m_portRedirect;
    filled.buffers.resize(m_ports.size());
    for (size_t i = 0; i < m_ports.size(); ++i)
        filled.buffers[i] = m_ports[i].buffer;
}

bool Controller::canRepeatFrame() const
{
    const FilledFrame& filled = m_filledFrame;
    if (!filled.valid || m_mode != ControllerLive)
        return false;
    // The light list the next frame would walk is the one the last walked.
    if (m_map && (!m_lightPtrsValid || m_lightPtrsGeneration != m_map->generation()))
        return false;
    if (m_lightPtrsBuilds != filled.lightPtrsBuilds || m_portRedirect != filled.portRedirect
        || m_ports.size() != filled.buffers.size())
        return false;
    // Anything that wrote a buffer since (ports set up again, a caller of
    // getPortBuffer) shows in its bytes.
    for (size_t i = 0; i < m_ports.size(); ++i) {
        if (m_ports[i].buffer != filled.buffers[i])
            return false;
    }
    return true;
}

bool Controller::repeatFrame()
{
    if (m_filledFrame.empty)
        return false;
    return sendFilledFrame();
}

void Controller::mirrorToVisualizer()
{
    CITPClient* client = m_visualizer ? *m_visualizer : nullptr;
    if (!client || m_ports.empty())
        return;
    const bool blind = !m_outputEnabled;
    // Port-out frames land on one universe per port number, a DMX frame on
    // the base universe.
    const bool perPort = frameProtocol() == FrameProtocol::PortOut;
    // The same ports and lengths the frame goes out with; a length past the
    // buffer is cut to it.
    auto mirror = [&](int universe, const Port& port, quint32 length) {
        client->sendData(universe, port.buffer.data(), int(qMin<quint32>(length, PortBufferSize)), blind);
    };
    const int ports = framePortCount();
    for (int i = 0; i < ports; ++i) {
        const Port& port = m_ports[size_t(i)];
        const int universe = perPort ? m_visualizerUniverseBase + int(port.number) - 1 : m_visualizerUniverseBase;
        if (m_kind == BroadcastController)
            mirror(universe, port, PortBufferSize);
        else if (port.length != 0)
            mirror(universe, port, port.length);
    }
}

bool Controller::sendFrame()
{
    const bool broadcast = m_kind == BroadcastController;
    const uint priorityBits = uint(m_priority) * 16u;
    bool result = true;
    const int ports = framePortCount();
    for (int i = 0; i < ports; ++i) {
        const Port& port = m_ports[size_t(i)];
        // Broadcast frames carry the whole buffer and the port's own flags.
        if (broadcast)
            result &= sendPort(i, true, port.flags, PortBufferSize, port.buffer.data());
        else if (port.length != 0)
            result &= sendPort(i, false, priorityBits | port.flags, port.length, port.buffer.data());
    }
    return result;
}

bool Controller::setAllLights(unsigned char value)
{
    if (frameProtocol() == FrameProtocol::None)
        return false;
    const int ports = framePortCount();
    // Nothing to send: only a client calls that a failure.
    if (ports == 0)
        return !m_client;

    std::array<uchar, PortBufferSize> frame;
    frame.fill(value);
    // Broadcast interfaces are addressed through their IP text as well.
    for (int i = 0; i < ports; ++i) {
        if (!sendPort(i, false, 0, PortBufferSize, frame.data()))
            return false;
    }
    return true;
}

Controller::FrameProtocol Controller::frameProtocol() const
{
    switch (m_version) {
    case 2:
    case 3:
        return FrameProtocol::PortOut;
    case 1:
        return FrameProtocol::DmxFrame;
    default:
        return FrameProtocol::None;
    }
}

int Controller::framePortCount() const
{
    switch (frameProtocol()) {
    case FrameProtocol::PortOut:
        return int(m_ports.size());
    case FrameProtocol::DmxFrame:
        // The frame names no port: it goes out even without one.
        return 1;
    case FrameProtocol::None:
        break;
    }
    return 0;
}

bool Controller::sendPort(int index, bool broadcast, quint32 flags, quint32 length, const uchar* data)
{
    auto bytes = [&] {
        return QByteArray(reinterpret_cast<const char*>(data), int(qMin<quint32>(length, PortBufferSize)));
    };
    switch (frameProtocol()) {
    case FrameProtocol::PortOut: {
        const Port& port = m_ports[size_t(index)];
        if (broadcast) {
            if (m_client)
                return m_client->sendPortOut(AnyUniverse, port.number, flags, length, port.startCode, data);
            emit signalSendBroadcastPortOut(AnyUniverse, port.number, ushort(flags), uchar(port.startCode), bytes());
            return true;
        }
        if (m_client)
            return m_client->sendPortOut(ipTextForSend(), AnyUniverse, port.number, flags, length, port.startCode, data);
        emit signalSendPortOut(getIPAddress(), AnyUniverse, port.number, ushort(flags), uchar(port.startCode), bytes());
        return true;
    }
    case FrameProtocol::DmxFrame: {
        // Lengths past the buffer are cut (and reported) by the client.
        const int clientLength = int(qMin<quint32>(length, quint32(INT_MAX)));
        if (broadcast) {
            if (m_client)
                return m_client->sendDMXFrame(m_universe, 0, 0, data, clientLength);
            emit signalSendBroadcastDmxFrame(m_universe, 0, 0, bytes());
            return true;
        }
        if (m_client)
            return m_client->sendDMXFrame(ipTextForSend(), 0, 0, data, clientLength);
        emit signalSendDmxFrame(getIPAddress(), 0, 0, bytes());
        return true;
    }
    case FrameProtocol::None:
        break;
    }
    return false;
}

void Controller::setRelayMode(bool on)
{
    if (!m_outputEnabled)
        return;
    m_relayMode = on;
    if (m_client) {
        m_client->sendSetValue(m_ipAddress.toString().toLatin1().constData(), RelayVariable,
                               on ? RelayOn : RelayOff);
    } else {
        emit signalSendSetValue(getIPAddress(), m_serialNumber, QStringLiteral("Power Mode"),
                                on ? QStringLiteral("Enable Power") : QStringLiteral("Disable Power"));
    }
}
