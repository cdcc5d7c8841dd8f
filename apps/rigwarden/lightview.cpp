/*
 * Sets up the light tree with three columns, multi-selection and a custom context menu, sorted
 * ascending by name, and re-sorts on request.
 */
#include "lightview.h"

#include <QHeaderView>

LightView::LightView(MapModel* model, EffectEngine* engine, QWidget* parent, const char* name,
                     Qt::WindowFlags flags)
    : QTreeWidget(parent), m_model(model), m_engine(engine)
{
    Q_UNUSED(name);
    Q_UNUSED(flags);
    setColumnCount(3);
    setHeaderLabels({tr("Name"), tr("Port #"), tr("DMX Channel")});
    setRootIsDecorated(true);
    sortByColumn(0, Qt::AscendingOrder);
    setSortingEnabled(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

LightView::~LightView() = default;

void LightView::resetSorting(int column)
{
    // After sorting once, keeping sorting on places rows added later in order.
    sortByColumn(column, Qt::AscendingOrder);
    setSortingEnabled(true);
}
