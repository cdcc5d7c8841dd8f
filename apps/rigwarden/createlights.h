#pragma once

#include "unbuiltdialog.h"

class MapModel;

// Stands in for the dialog of this name until it is built: it shows that
// it is not available and changes nothing. Tests read its arguments back.
class CreateLights : public UnbuiltDialog
{
    Q_OBJECT

public:
    CreateLights(MapModel* model, QWidget* parent);

    MapModel* model() const { return m_model; }

private:
    MapModel* m_model;
};
