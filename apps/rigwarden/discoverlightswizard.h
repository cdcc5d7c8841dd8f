#pragma once

#include "unbuiltdialog.h"

class EffectEngine;
class MapModel;
class SelectionEffect;

// Stands in for the dialog of this name until it is built: it shows that
// it is not available and changes nothing. Tests read its arguments back.
class DiscoverLightsWizard : public UnbuiltDialog
{
    Q_OBJECT

public:
    DiscoverLightsWizard(MapModel* model, EffectEngine* engine, SelectionEffect* selection, QWidget* parent);

    MapModel* model() const { return m_model; }
    EffectEngine* engine() const { return m_engine; }
    SelectionEffect* selection() const { return m_selection; }
    // Starts with the discovery of that interface once the wizard is built.
    void jumpToDiscover(quint64 controllerUid) { m_jumpTo = controllerUid; }
    quint64 jumpTarget() const { return m_jumpTo; }

private:
    MapModel* m_model;
    EffectEngine* m_engine;
    SelectionEffect* m_selection;
    quint64 m_jumpTo = 0;
};
