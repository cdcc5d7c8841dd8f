/*
 * Builds a dialog titled "Sync Interfaces" that keeps the model and engine.
 */
#include "syncinterface.h"

SyncInterface::SyncInterface(MapModel* model, EffectEngine* engine, QWidget* parent)
    : UnbuiltDialog(tr("Sync Interfaces"), parent), m_model(model), m_engine(engine)
{
}
