#pragma once

#include "unbuiltdialog.h"

#include <QList>
#include <QString>

class Light;
class MapModel;

// Stands in for the dialog of this name until it is built: it shows that
// it is not available and changes nothing. Tests read its arguments back.
// It already takes the presets a caller hands the finished dialog, so that
// callers can be wired to them now.
class CreateStringDialog : public UnbuiltDialog
{
    Q_OBJECT

public:
    CreateStringDialog(MapModel* model, QWidget* parent);

    MapModel* model() const { return m_model; }

    // Presets, called after construction and before exec(). The lights stay
    // the caller's until a creation run adds them to the map.
    void setLights(const QList<Light*>& lights);
    void setController(unsigned long long uid);
    void setBaseDmxAddress(int address);
    void setTitleBar(const QString& title);

private:
    MapModel* m_model;
    QList<Light*> m_presetLights;
    unsigned long long m_presetController = 0;
    bool m_controllerPreset = false;
    int m_presetDmxAddress = 1;
    bool m_dmxAddressPreset = false;
};
