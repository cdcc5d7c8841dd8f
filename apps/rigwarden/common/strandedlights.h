#pragma once

#include <QList>
#include <QSet>
#include <QString>

class Controller;
class Light;
class QWidget;

// The lights that a change would leave on ports their interface no longer
// has: the output finds no buffer for such a port, so they go dark without a
// word. Whoever cuts an interface's ports, or moves lights onto an interface
// with fewer ports or onto a port their interface lacks, counts them here and
// asks before doing it.
class StrandedLights
{
public:
    // `lights` checked against the port numbers (1-based, as an interface
    // numbers its ports and a light's name shows its port: a light's
    // portNumber() 0 is port 1) that the interface would have after the
    // change.
    StrandedLights(const QList<Light*>& lights, const QSet<int>& portNumbers);

    // The same count for a move not made yet: one entry for each light, the
    // 1-based port it would be on.
    static StrandedLights atPorts(const QList<int>& lightPorts, const QSet<int>& portNumbers);

    // The numbers 1 to `portCount`: the ports an interface has after its
    // port count is set to `portCount`.
    static QSet<int> firstPorts(int portCount);
    // The numbers of the ports the interface has now.
    static QSet<int> portsOf(const Controller& controller);

    bool isEmpty() const { return m_count == 0; }
    int count() const { return m_count; }
    // The ports the stranded lights are on, ascending.
    QList<int> ports() const { return m_ports; }

    // "8 lights are on port 2, which <owner>. They will not be sent until
    // they are moved. <ask>" where owner is e.g. "Interface A would no
    // longer have" and ask e.g. "Change the port count?".
    QString question(const QString& owner, const QString& ask) const;

    // Asks `question` as a CautiousQuestion; true only for Yes. Nothing to
    // ask (no stranded light) is a yes.
    bool confirm(QWidget* parent, const QString& title, const QString& owner,
                 const QString& ask) const;

private:
    StrandedLights() = default;
    void tally(const QList<int>& lightPorts, const QSet<int>& portNumbers);

    int m_count = 0;
    QList<int> m_ports;
};
