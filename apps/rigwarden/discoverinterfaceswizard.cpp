/*
 * Passes the translated title to the base and keeps both pointers for the getters.
 */
#include "discoverinterfaceswizard.h"

DiscoverInterfacesWizard::DiscoverInterfacesWizard(MapModel* model, EffectEngine* engine, QWidget* parent)
    : UnbuiltDialog(tr("Discover Interfaces"), parent), m_model(model), m_engine(engine)
{
}
