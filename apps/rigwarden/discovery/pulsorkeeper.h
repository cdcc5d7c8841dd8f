#pragma once

#include <QList>
#include <QObject>

class Pulsor;

// Keeps the protocol clients of deleted discovery engines: the controllers
// those engines found go on sending through them, also after joining the
// map. The kept clients are deleted when the application object goes away,
// after the main window and its map.
class PulsorKeeper : public QObject
{
    Q_OBJECT

public:
    static void keep(Pulsor* client);
    static int keptCount();
    // Test-only: deletes the kept clients; no controller may still use them.
    static void releaseAll();

private:
    explicit PulsorKeeper(QObject* parent);
    static PulsorKeeper* instance();

    static PulsorKeeper* s_instance;
};
