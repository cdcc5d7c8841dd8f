/*
 * Builds the placeholder clone dialog, keeping the controller uid and model so they can be read
 * back.
 */
#include "cloneinterface.h"

CloneInterface::CloneInterface(quint64 controllerUid, MapModel* model, QWidget* parent)
    : UnbuiltDialog(tr("Clone Interface"), parent), m_controllerUid(controllerUid), m_model(model)
{
}
