#include "createlights.h"

CreateLights::CreateLights(MapModel* model, QWidget* parent)
    : UnbuiltDialog(tr("Add Lights"), parent), m_model(model)
{
}
