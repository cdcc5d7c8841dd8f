/*
 * Moves committed steps between the front of an undo list and the front of a redo list. Undo and
 * redo both pass each record of the front step to undoAction, which swaps the light's geometry
 * with the stored one, so a step moved to the other list replays the opposite way. Adding a new
 * step frees every redo step, because those records hold geometry from a branch that no longer
 * applies. After each change the manager emits whether each list is non-empty.
 */
#include "undomanager.h"

#include "layoutview.h"
#include "light.h"
#include "mapmodel.h"

UndoManager::UndoManager(MapModel* model) : m_model(model)
{
    if (m_model)
        connect(this, &UndoManager::updatedLight, m_model, &MapModel::updatedLight);
}

UndoManager::~UndoManager()
{
    clearStack(m_undoStack);
    clearStack(m_redoStack);
}

void UndoManager::addUndoActionList(UndoActionList* ual)
{
    if (!ual)
        return;
    if (ual->isEmpty()) {
        delete ual;
        return;
    }
    // A new edit makes the redo steps unreachable, so they are freed here rather than kept.
    clearStack(m_redoStack);
    m_undoStack.prepend(ual);
    emitEnabled();
}

void UndoManager::undo()
{
    if (!m_undoStack.isEmpty()) {
        UndoActionList* step = m_undoStack.takeFirst();
        for (UndoAction* action : qAsConst(*step))
            undoAction(action);
        m_redoStack.prepend(step);
    }
    emitEnabled();
}

void UndoManager::redo()
{
    if (!m_redoStack.isEmpty()) {
        UndoActionList* step = m_redoStack.takeFirst();
        for (UndoAction* action : qAsConst(*step))
            undoAction(action);
        m_undoStack.prepend(step);
    }
    emitEnabled();
}

void UndoManager::undoAction(UndoAction* ua)
{
    if (!ua || ua->type != UndoAction::Move || !m_layoutView || !m_model)
        return;
    auto* move = static_cast<UndoMoveAction*>(ua);
    Light* light = m_model->getLight(move->uid);
    if (!light)
        return;
    const Geometry current = light->geometry();
    light->setGeometry(move->geometry);
    m_layoutView->updateLightPosition(move->uid, move->geometry);
    // Storing the geometry just replaced readies the record for the opposite direction.
    move->geometry = current;
}

void UndoManager::clear()
{
    clearStack(m_undoStack);
    clearStack(m_redoStack);
    emit undoEnabled(false);
    emit redoEnabled(false);
}

void UndoManager::emitEnabled()
{
    emit undoEnabled(!m_undoStack.isEmpty());
    emit redoEnabled(!m_redoStack.isEmpty());
}

void UndoManager::clearStack(QList<UndoActionList*>& stack)
{
    for (UndoActionList* step : qAsConst(stack))
        deleteUndoActionList(step);
    stack.clear();
}
