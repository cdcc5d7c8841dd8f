#pragma once

#include <QPointer>
#include <QTreeWidgetItem>

class Controller;

// A top-level row of the interface and light tree: one interface of the
// map, not owned. It cannot be selected or dragged. The model drops an
// interface without a signal, so the row holds a guarded pointer and keeps
// the uid it was bound to: a dropped interface reads as no record, with its
// old uid.
class LightViewInterface : public QTreeWidgetItem
{
public:
    explicit LightViewInterface(Controller* controller);
    ~LightViewInterface() override;

    void updateIcon();
    void updateState();
    void setController(Controller* controller);
    Controller* controller() const { return m_controller; }

    void setName(const QString& name);
    // The record's name when there is one.
    QString getName() const;
    bool getIdentified() const;
    // Redraws the icon from the controller; the argument is not used.
    void setIdentified(bool identified);
    quint64 getUID() const;

    bool operator<(const QTreeWidgetItem& other) const override;

private:
    QPointer<Controller> m_controller;
    quint64 m_uid = 0;
};
