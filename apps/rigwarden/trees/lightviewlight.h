#pragma once

#include <QPointer>
#include <QTreeWidgetItem>

class Light;

// A row under an interface row: one light of the map, not owned. It can be
// selected, not dragged. The pointer is guarded: a light deleted behind
// the tree's back reads as no record.
class LightViewLight : public QTreeWidgetItem
{
public:
    explicit LightViewLight(Light* light);
    ~LightViewLight() override;

    void updateState();
    Light* light() const { return m_light; }

    void setName(const QString& name);
    QString getName() const;
    // A negative port shows an empty cell.
    void setPortNumber(int port);
    int getPortNumber() const;
    void setDMXAddress(unsigned int address);
    unsigned int getDMXAddress() const;
    quint64 getUID() const;

    bool operator<(const QTreeWidgetItem& other) const override;

private:
    QPointer<Light> m_light;
};
