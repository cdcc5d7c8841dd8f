/*
 * Constructs the interface-editing placeholder and keeps its map and interface.
 */
#include "editcontrollerdialog.h"

EditControllerDialog::EditControllerDialog(MapModel* model, Controller* controller, QWidget* parent)
    : UnbuiltDialog(tr("Edit Interface"), parent), m_model(model), m_controller(controller)
{
}
