#pragma once

#include <QTreeWidget>

class MapModel;
class SelectionEffect;

// The tree of the map's groups; selecting rows selects the groups' lights
// through the selection effect.
class GroupView : public QTreeWidget
{
    Q_OBJECT

public:
    GroupView(MapModel* model, SelectionEffect* selectionEffect, QWidget* parent);
    ~GroupView() override;

signals:
    void statusMsg(const QString& message, int timeout);
    void setDirty(bool dirty);

private:
    MapModel* m_model;
    SelectionEffect* m_selectionEffect;
};
