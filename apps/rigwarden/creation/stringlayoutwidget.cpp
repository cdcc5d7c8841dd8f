/*
 * Lets the user pick where a 4 x 4 tile's numbering starts and in which of four orders it runs. A
 * click picks a corner, and repeat clicks on it step a counter through the four pictures.
 * refreshWidget draws the chosen picture, turned to the corner, as the background and emits the
 * order and raster flag. restoreState sets the same state from a saved order.
 */
#include "stringlayoutwidget.h"

#include "stringlayoutpictures.h"
#include "ui_stringlayoutwidget.h"

#include <QMouseEvent>

StringLayoutWidget::StringLayoutWidget(QWidget* parent)
    : QWidget(parent), m_ui(new Ui_StringLayoutWidget)
{
    // Listeners that queue or record the signal need the type by name.
    qRegisterMetaType<StringLayoutWidget::LayoutOrder>("StringLayoutWidget::LayoutOrder");
    m_ui->setupUi(this);
    // Removes the title bar's help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    for (int i = 0; i < 4; ++i)
        m_pictures[i] = StringLayoutPictures::picture(StringLayoutPictures::Picture(i));
}

StringLayoutWidget::~StringLayoutWidget()
{
    delete m_ui;
}

void StringLayoutWidget::restoreState(StringLayoutWidget::LayoutOrder layoutOrder, bool raster)
{
    const int order = int(layoutOrder);
    // Rebuilds the click counter from a saved order. Example: order 5 with raster gives 1 + 2 = 3,
    // so corner 2 shows picture 3 (columns raster) turned twice. An order outside 0..7 keeps the
    // current corner.
    m_clickCount = (order & 1) + (raster ? 2 : 0);
    m_raster = raster;
    if (order >= 0 && order <= 7)
        m_corner = order / 2;
    refreshWidget();
}

void StringLayoutWidget::refreshWidget()
{
    // The raster flag always follows the phase, so phases 2 and 3 are raster, even after
    // restoreState.
    m_raster = clickPhase() >= 2;
    m_shown = StringLayoutPictures::turned(m_pictures[clickPhase()], m_corner);
    QPalette shownPalette = palette();
    // The turned picture becomes the background brush, tiled over the widget, so no paint handler
    // is needed.
    shownPalette.setBrush(QPalette::All, backgroundRole(), QBrush(m_shown));
    setPalette(shownPalette);
    setAutoFillBackground(true);
    emit layoutChanged(LayoutOrder(2 * m_corner + (m_clickCount & 1)), m_raster);
}

void StringLayoutWidget::polish()
{
    refreshWidget();
}

void StringLayoutWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->localPos().toPoint();
    const int cx = width() / 2;
    const int cy = height() / 2;
    int clicked = 0;
    // Corners run clockwise from the top left (0, 1, 2, 3). A click exactly on a centre line
    // counts as the top left. Example: in a 51 x 51 widget a click at (10, 40) has x < 25 and y >=
    // 25, giving corner 3.
    if (at.x() == cx || at.y() == cy)
        clicked = 0;
    else if (at.x() < cx)
        clicked = at.y() < cy ? 0 : 3;
    else
        clicked = at.y() < cy ? 1 : 2;
    // Only a repeat click on the shown corner advances the phase, wrapping after 3. A click on a
    // new corner keeps the phase.
    if (clicked == m_corner)
        m_clickCount = (m_clickCount + 1) & 3;
    m_corner = clicked;
    refreshWidget();
}
