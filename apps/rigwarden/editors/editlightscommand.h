#pragma once

#include <QHash>
#include <QSet>
#include <QUndoCommand>

class DeviceView;
class EditLightsData;
class Light;

// One step of the light editor's history: a pending form edit (id 2004),
// which changes only the editor's pending records, or an apply (id 2003),
// which writes records into the lights. Never merged; no text.
class EditLightsCommand : public QUndoCommand
{
public:
    enum Kind : quint32 { ApplyToLights = 2003, PendingEdit = 2004 };

    // Takes the before and after records; copies the pending ones.
    EditLightsCommand(quint32 id, QSet<Light*> lights, DeviceView* view, QSet<Light*>* changedLights,
                      QHash<quint64, EditLightsData*> pending, QHash<quint64, EditLightsData*> before,
                      QHash<quint64, EditLightsData*> after);
    ~EditLightsCommand() override;

    void undo() override;
    void redo() override;
    void setLightValues(bool undo);

    quint32 kind() const { return m_id; }
    // Lights whose output settings go back to their defaults right before
    // an apply writes them (a serial change).
    void setResetLights(const QSet<quint64>& uids) { m_resetLights = uids; }

private:
    void markLight(Light* light, bool changed);
    QList<Light*> lightsInOrder() const;

    quint32 m_id;
    QSet<Light*> m_lights;
    DeviceView* m_view;
    QSet<Light*>* m_changedLights;
    QHash<quint64, EditLightsData*> m_pending;
    QHash<quint64, EditLightsData*> m_before;
    QHash<quint64, EditLightsData*> m_after;
    QHash<quint64, EditLightsData*> m_pendingCopies;
    QSet<quint64> m_resetLights;
};
