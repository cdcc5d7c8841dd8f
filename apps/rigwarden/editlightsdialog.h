#pragma once

#include "unbuiltdialog.h"

#include <QList>

class Light;
class MapModel;

// Stands in for the dialog of this name until it is built: it shows that
// it is not available and changes nothing. Tests read its arguments back.
class EditLightsDialog : public UnbuiltDialog
{
    Q_OBJECT

public:
    EditLightsDialog(MapModel* model, QList<Light*> lights, QWidget* parent);

    MapModel* model() const { return m_model; }
    QList<Light*> lights() const { return m_lights; }

private:
    MapModel* m_model;
    QList<Light*> m_lights;
};
