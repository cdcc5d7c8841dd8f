#pragma once

#include "geometry.h"

#include <QList>
#include <QtGlobal>

// One change of a committed layout edit; kept by the undo manager. A plain
// record without virtual operations: deleteUndoAction frees it by its type.
struct UndoAction
{
    enum Kind { Move = 0 };
    explicit UndoAction(int kind) : type(kind) {}
    int type;
};

// A light's geometry before a move; after an undo or redo, the geometry it
// had before that step.
struct UndoMoveAction : UndoAction
{
    UndoMoveAction(quint64 lightUid, const Geometry& before)
        : UndoAction(Move), uid(lightUid), geometry(before)
    {
    }
    quint64 uid;
    Geometry geometry;
};

// One committed layout change, one entry per light; undone and redone as one step.
using UndoActionList = QList<UndoAction*>;

// The record is deleted as what it was made as: the base has no virtual
// destructor.
inline void deleteUndoAction(UndoAction* action)
{
    if (action && action->type == UndoAction::Move)
        delete static_cast<UndoMoveAction*>(action);
    else
        delete action;
}

// Frees a step with its records.
inline void deleteUndoActionList(UndoActionList* list)
{
    if (!list)
        return;
    for (UndoAction* action : qAsConst(*list))
        deleteUndoAction(action);
    delete list;
}
