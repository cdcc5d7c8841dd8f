#pragma once

#include "unbuiltdialog.h"

class MapModel;

// Stands in for the dialog of this name until it is built: it shows that
// it is not available and changes nothing. Tests read its arguments back.
class CloneInterface : public UnbuiltDialog
{
    Q_OBJECT

public:
    CloneInterface(quint64 controllerUid, MapModel* model, QWidget* parent);

    quint64 controllerUid() const { return m_controllerUid; }
    MapModel* model() const { return m_model; }

signals:
    void pauseUpdate(bool paused);
    void updateNow();

private:
    quint64 m_controllerUid;
    MapModel* m_model;
};
