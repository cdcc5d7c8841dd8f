#pragma once

#include "unbuiltdialog.h"

class EffectEngine;
class MapModel;

// Stands in for the dialog of this name until it is built: it shows that
// it is not available and changes nothing. Tests read its arguments back.
class DiscoverInterfacesWizard : public UnbuiltDialog
{
    Q_OBJECT

public:
    DiscoverInterfacesWizard(MapModel* model, EffectEngine* engine, QWidget* parent);

    MapModel* model() const { return m_model; }
    EffectEngine* engine() const { return m_engine; }

private:
    MapModel* m_model;
    EffectEngine* m_engine;
};
