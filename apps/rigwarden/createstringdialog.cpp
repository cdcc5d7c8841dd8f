#include "createstringdialog.h"

CreateStringDialog::CreateStringDialog(MapModel* model, QWidget* parent)
    : UnbuiltDialog(tr("Add String"), parent), m_model(model)
{
}
