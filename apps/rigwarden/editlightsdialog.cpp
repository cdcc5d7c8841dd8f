#include "editlightsdialog.h"

EditLightsDialog::EditLightsDialog(MapModel* model, QList<Light*> lights, QWidget* parent)
    : UnbuiltDialog(tr("Edit Lights"), parent), m_model(model), m_lights(lights)
{
}
