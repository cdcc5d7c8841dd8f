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

void PulsorKeeper::keep(Pulsor* client)
{
    if (!client)
        return;
    if (QCoreApplication::instance())
        client->setParent(instance());
}

int PulsorKeeper::keptCount()
{
    return s_instance ? s_instance->children().size() : 0;
}

void PulsorKeeper::releaseAll()
{
    if (s_instance)
        qDeleteAll(s_instance->findChildren<Pulsor*>(QString(), Qt::FindDirectChildrenOnly));
}
