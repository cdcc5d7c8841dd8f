#include "pulsorkeeper.h"

#include "pulsor.h"

#include <QCoreApplication>

PulsorKeeper* PulsorKeeper::s_instance = nullptr;

PulsorKeeper::PulsorKeeper(QObject* parent)
    : QObject(parent)
{
}

PulsorKeeper* PulsorKeeper::instance()
{
    if (!s_instance) {
        // A child of the application object: deleted with it, after the
        // windows that own the map (and so every controller) are gone.
        s_instance = new PulsorKeeper(QCoreApplication::instance());
        connect(s_instance, &QObject::destroyed, [] { s_instance = nullptr; });
    }
    return s_instance;
}

Pulsor* PulsorKeeper::client()
{
    PulsorKeeper* keeper = instance();
    if (keeper->m_client) {
        keeper->m_client->broadcastSyncBurst();
    } else {
        keeper->m_client = new Pulsor(keeper);
        connect(keeper->m_client, &QObject::destroyed, keeper, [keeper] { keeper->m_client = nullptr; });
    }
    return keeper->m_client;
}

int PulsorKeeper::keptCount()
{
    return s_instance && s_instance->m_client ? 1 : 0;
}

void PulsorKeeper::releaseAll()
{
    if (s_instance)
        delete s_instance->m_client;
}
