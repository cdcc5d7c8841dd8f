#pragma once

#include "unbuiltdialog.h"

#include <QList>

class MapModel;

// Stands in for the dialog of this name until it is built: it shows that
// it is not available and changes nothing. Tests read its arguments back.
class CreateGroupDialog : public UnbuiltDialog
{
    Q_OBJECT

public:
    CreateGroupDialog(MapModel* model, QList<quint64> lights, bool selectAll, QWidget* parent);

    MapModel* model() const { return m_model; }
    QList<quint64> lights() const { return m_lights; }
    bool selectAll() const { return m_selectAll; }

private:
    MapModel* m_model;
    QList<quint64> m_lights;
    bool m_selectAll;
};
