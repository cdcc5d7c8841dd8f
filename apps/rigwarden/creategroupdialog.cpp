/*
 * Builds the placeholder group dialog, keeping the model, the chosen light uids and the select-all
 * flag.
 */
#include "creategroupdialog.h"

CreateGroupDialog::CreateGroupDialog(MapModel* model, QList<quint64> lights, bool selectAll, QWidget* parent)
    : UnbuiltDialog(tr("Create Group from Selection"), parent), m_model(model), m_lights(lights), m_selectAll(selectAll)
{
}
