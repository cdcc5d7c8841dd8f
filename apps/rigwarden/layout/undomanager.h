#pragma once

#include "undoaction.h"

#include <QList>
#include <QObject>

class LayoutView;
class MapModel;

// Keeps the committed layout moves on an undo and a redo stack for the main
// window's Undo and Redo commands. A step's records swap a light's geometry
// with the stored one, so one record serves both directions. The manager
// owns every step handed to it, until it drops it.
class UndoManager : public QObject
{
    Q_OBJECT

public:
    explicit UndoManager(MapModel* model);
    ~UndoManager() override;

    void setLayoutView(LayoutView* view) { m_layoutView = view; }
    LayoutView* layoutView() const { return m_layoutView; }

    int undoCount() const { return m_undoStack.size(); }
    int redoCount() const { return m_redoStack.size(); }

public slots:
    // An empty step is freed and changes nothing; any other drops the redo
    // steps.
    void addUndoActionList(UndoActionList* ual);
    void undo();
    void redo();
    // Swaps the light's geometry with the record's; nothing when the light
    // or the layout view is missing.
    void undoAction(UndoAction* ua);
    // Frees both stacks: the steps belong to the map that was shown.
    void clear();

signals:
    void undoEnabled(bool b);
    void redoEnabled(bool b);
    // Relayed to the model's updatedLight.
    void updatedLight(quint64 uid);

private:
    void emitEnabled();
    static void clearStack(QList<UndoActionList*>& stack);

    LayoutView* m_layoutView = nullptr;
    MapModel* m_model;
    QList<UndoActionList*> m_undoStack; // most recent first
    QList<UndoActionList*> m_redoStack; // most recent first
};
