#pragma once

#include <QObject>

class Pulsor;

// Holds the one protocol client that every discovery engine shares. The
// controllers an engine finds send through it (lights on and off, live
// frames) also after the engine is gone and after joining the map, so the
// client outlives the engines; sharing it keeps that to one socket however
// often a discovering window opens. It is deleted when the application
// object goes away, after the main window and its map.
class PulsorKeeper : public QObject
{
    Q_OBJECT

public:
    // The shared client, made on first use. A client made earlier sends the
    // sync burst again, as a new one does when it is built.
    static Pulsor* client();
    // The number of clients kept: 0 or 1.
    static int keptCount();
    // Test-only: deletes the kept client; no controller or engine may still use it.
    static void releaseAll();

private:
    explicit PulsorKeeper(QObject* parent);
    static PulsorKeeper* instance();

    static PulsorKeeper* s_instance;
    Pulsor* m_client = nullptr;
};
