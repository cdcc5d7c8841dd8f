#pragma once

#include <QObject>
#include <QStringList>

class Pulsor;

// Listens to every reply signal of a Pulsor client and writes each emission
// as one line of text, copying what the borrowed pointers show, e.g.
//   "discover 7f000002 mac=0a0b0c0d0e0f sn=5 ver=2 uni=1 '1.2' 'ABC'"
// so tests compare replies as plain strings.
class PulsorReplyLog : public QObject
{
    Q_OBJECT

public:
    explicit PulsorReplyLog(Pulsor* client, QObject* parent = nullptr);

    QStringList lines;
    void clear() { lines.clear(); }
    // Runs the event loop until count lines are logged in all.
    bool waitFor(int count, int timeoutMs = 3000);
};
