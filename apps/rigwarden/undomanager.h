#pragma once

#include "undoaction.h"

#include <QList>
#include <QObject>

class LayoutView;
class MapModel;

// Keeps the committed layout moves on an undo and a redo stack for the main
// window's Undo and Redo commands. The steps are applied once the layout's
// editing exists; until then a step handed in is dropped.
class UndoManager : public QObject
{
    Q_OBJECT

public:
    explicit UndoManager(MapModel* model);
    ~UndoManager() override;

    void setLayoutView(LayoutView* view) { m_layoutView = view; }
    LayoutView* layoutView() const { return m_layoutView; }

    void undo();
    void redo();

public slots:
    void addUndoActionList(UndoActionList* list);

signals:
    void undoEnabled(bool enabled);
    void redoEnabled(bool enabled);

private:
    static void deleteList(UndoActionList* list);

    LayoutView* m_layoutView = nullptr;
    MapModel* m_model;
    QList<UndoActionList*> m_undoStack;
    QList<UndoActionList*> m_redoStack;
};
