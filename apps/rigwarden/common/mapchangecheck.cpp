/*
 * Snapshots the map's save bytes when constructed and reports any later difference from them.
 */
#include "mapchangecheck.h"

#include "mapmodel.h"

MapChangeCheck::MapChangeCheck(MapModel* model) : m_model(model), m_before(model->mapFileBytes())
{
}

bool MapChangeCheck::changed() const
{
    return m_model->mapFileBytes() != m_before;
}
