/*
 * Counts the lights whose 1-based port is not among an interface's future port numbers, and turns
 * the result into a warning question. Both constructors go through tally, which fills the count
 * and the sorted distinct ports. firstPorts and portsOf supply the port set, and confirm asks only
 * when something is stranded.
 */
#include "strandedlights.h"

#include "cautiousquestion.h"
#include "controller.h"
#include "light.h"

#include <QStringList>
#include <algorithm>

StrandedLights::StrandedLights(const QList<Light*>& lights, const QSet<int>& portNumbers)
{
    QList<int> lightPorts;
    // Null entries are skipped and are not counted.
    for (const Light* light : lights) {
        // A light keeps its port counted from 0; interfaces number theirs from 1.
        if (light)
            lightPorts << light->portNumber() + 1;
    }
    tally(lightPorts, portNumbers);
}

StrandedLights StrandedLights::atPorts(const QList<int>& lightPorts, const QSet<int>& portNumbers)
{
    StrandedLights stranded;
    stranded.tally(lightPorts, portNumbers);
    return stranded;
}

void StrandedLights::tally(const QList<int>& lightPorts, const QSet<int>& portNumbers)
{
    QSet<int> ports;
    // Each light on a port outside the set adds to the count, while its port is recorded once:
    // ports 3, 3 and 5 against {1, 2} give count 3 and ports [3, 5].
    for (const int port : lightPorts) {
        if (portNumbers.contains(port))
            continue;
        ++m_count;
        ports.insert(port);
    }
    m_ports = ports.values();
    std::sort(m_ports.begin(), m_ports.end());
}

QSet<int> StrandedLights::firstPorts(int portCount)
{
    QSet<int> ports;
    for (int port = 1; port <= portCount; ++port)
        ports.insert(port);
    return ports;
}

QSet<int> StrandedLights::portsOf(const Controller& controller)
{
    QSet<int> ports;
    // Collects the number the controller reports for each port index, rather than assuming the
    // ports run from 1 to n.
    for (unsigned int i = 0; i < controller.getPortCount(); ++i)
        ports.insert(controller.getPortNumber(i));
    return ports;
}

QString StrandedLights::question(const QString& owner, const QString& ask) const
{
    QStringList numbers;
    for (const int port : m_ports)
        numbers << QString::number(port);
    QString portText;
    // Ports [2, 4, 7] read "ports 2, 4 and 7". takeLast needs a non-empty list, so call this only
    // when something is stranded, as confirm does.
    if (numbers.size() == 1) {
        portText = QStringLiteral("port %1").arg(numbers.first());
    } else {
        const QString last = numbers.takeLast();
        portText = QStringLiteral("ports %1 and %2").arg(numbers.join(QStringLiteral(", ")), last);
    }
    const QString lead = m_count == 1
            ? QStringLiteral("1 light is on %1, which %2. It will not be sent until it is moved.")
                      .arg(portText, owner)
            : QStringLiteral("%1 lights are on %2, which %3. They will not be sent until they are moved.")
                      .arg(QString::number(m_count), portText, owner);
    return lead + QLatin1Char(' ') + ask;
}

bool StrandedLights::confirm(QWidget* parent, const QString& title, const QString& owner,
                             const QString& ask) const
{
    if (isEmpty())
        return true;
    return CautiousQuestion::ask(parent, QMessageBox::Warning, title, question(owner, ask));
}
