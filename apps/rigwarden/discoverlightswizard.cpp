/*
 * Passes the translated title to the base and keeps all three pointers for the getters.
 */
#include "discoverlightswizard.h"

DiscoverLightsWizard::DiscoverLightsWizard(MapModel* model, EffectEngine* engine, SelectionEffect* selection, QWidget* parent)
    : UnbuiltDialog(tr("Discover Lights"), parent), m_model(model), m_engine(engine), m_selection(selection)
{
}
