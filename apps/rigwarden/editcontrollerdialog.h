#pragma once

#include "unbuiltdialog.h"

class Controller;
class MapModel;

// Stands in for the dialog of this name until it is built: it shows that
// it is not available and changes nothing. Tests read its arguments back.
class EditControllerDialog : public UnbuiltDialog
{
    Q_OBJECT

public:
    EditControllerDialog(MapModel* model, Controller* controller, QWidget* parent);

    MapModel* model() const { return m_model; }
    Controller* controller() const { return m_controller; }

private:
    MapModel* m_model;
    Controller* m_controller;
};
