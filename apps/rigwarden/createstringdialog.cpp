/*
 * Keeps the presets a caller hands the placeholder "Add String" dialog and its title, storing each
 * value with a flag that marks it as given.
 */
#include "createstringdialog.h"

#include "mapmodel.h"

CreateStringDialog::CreateStringDialog(MapModel* model, QWidget* parent)
    : UnbuiltDialog(tr("Add String"), parent), m_model(model)
{
}

void CreateStringDialog::setLights(const QList<Light*>& lights)
{
    // An empty list keeps any earlier preset.
    if (!lights.isEmpty())
        m_presetLights = lights;
}

void CreateStringDialog::setController(unsigned long long uid)
{
    // Without a model, or for a uid the map does not hold, the preset and its flag stay unchanged.
    if (!m_model || !m_model->getController(uid))
        return;
    m_presetController = uid;
    m_controllerPreset = true;
}

void CreateStringDialog::setBaseDmxAddress(int address)
{
    m_presetDmxAddress = address;
    m_dmxAddressPreset = true;
}

void CreateStringDialog::setTitleBar(const QString& title)
{
    setWindowTitle(title);
}
