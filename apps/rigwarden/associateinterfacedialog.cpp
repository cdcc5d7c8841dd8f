/*
 * Builds the placeholder dialog under its title, keeping the model, engine and controller so they
 * can be read back.
 */
#include "associateinterfacedialog.h"

AssociateInterfaceDialog::AssociateInterfaceDialog(MapModel* model, EffectEngine* engine, Controller* controller, QWidget* parent)
    : UnbuiltDialog(tr("Associate Interface"), parent), m_model(model), m_engine(engine), m_controller(controller)
{
}
