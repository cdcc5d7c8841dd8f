#pragma once

#include "unbuiltdialog.h"

class Controller;
class EffectEngine;
class MapModel;

// Stands in for the dialog of this name until it is built: it shows that
// it is not available and changes nothing. Tests read its arguments back.
class AssociateInterfaceDialog : public UnbuiltDialog
{
    Q_OBJECT

public:
    AssociateInterfaceDialog(MapModel* model, EffectEngine* engine, Controller* controller, QWidget* parent);

    MapModel* model() const { return m_model; }
    EffectEngine* engine() const { return m_engine; }
    Controller* controller() const { return m_controller; }

private:
    MapModel* m_model;
    EffectEngine* m_engine;
    Controller* m_controller;
};
