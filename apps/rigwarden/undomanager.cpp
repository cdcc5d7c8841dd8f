/*
 * Holds undo and redo stacks of action lists; each list and the actions in it belong to the
 * manager, and the destructor frees both stacks.
 */
#include "undomanager.h"

UndoManager::UndoManager(MapModel* model) : m_model(model) {}

UndoManager::~UndoManager()
{
    for (UndoActionList* list : m_undoStack)
        deleteList(list);
    for (UndoActionList* list : m_redoStack)
        deleteList(list);
}

void UndoManager::undo() {}

void UndoManager::redo() {}

void UndoManager::addUndoActionList(UndoActionList* list)
{
    deleteList(list);
}

void UndoManager::deleteList(UndoActionList* list)
{
    // A null list is passed over.
    if (!list)
        return;
    qDeleteAll(*list);
    delete list;
}
