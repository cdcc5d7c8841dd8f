/*
 * A swatch widget that holds a VtColor, an optional library uid and the spec it displays. Painting
 * runs paintEvent, then swatchRect, then the checkerboard, then the colour converted by
 * getScreenColor, then the white and channel markers from ColorThumbnail. A left press records a
 * point. Moving past the start-drag distance starts a colour drag whose text carries the uid when
 * the library still holds it, and releasing after a left press emits selected. Drags and drops are
 * accepted only for colours whose spec the swatch can show. A dropped colour replaces the current
 * one without emitting colorChanged. The context menu goes through a static, replaceable runner.
 */
#include "colorviewwidget.h"

#include "colordrag.h"
#include "colorscreenrepresentation.h"
#include "colorthumbnail.h"
#include "vtcolorlibrary.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace VtColorPickerLib {

namespace {

// One runner for every swatch; it starts empty, so contextMenuEvent runs the menu itself.
ColorViewWidget::MenuRunner& menuRunner()
{
    static ColorViewWidget::MenuRunner runner;
    return runner;
}

int alpha8(const VtColor& colour)
{
    // The 8-bit opacity is taken from bits 24 and up of alpha.
    return int(colour.alpha >> 24);
}

} // namespace

void ColorViewWidget::setMenuRunner(MenuRunner runner)
{
    menuRunner() = std::move(runner);
}

ColorViewWidget::ColorViewWidget(QWidget* parent)
    : QWidget(parent)
    , m_background(QStringLiteral(":/images/TransparentBackground.png"))
{
    // Drops still reach dropEvent only after dragEnterEvent has checked them.
    setAcceptDrops(true);
    // m_displayedSpec is still Rgb here, so a new swatch starts with the default RGB swatch
    // colour.
    m_color = getResetColor();
}

ColorViewWidget::~ColorViewWidget() = default;

// The colour is kept as given, whatever form the swatch shows: the main
// swatch is the picker's preview of the very colour its host receives and
// OK returns, so it must not move a colour into the whites or round it to
// RGB. Painting converts to the shown form.
void ColorViewWidget::setColor(VtColor color, const QString& uid)
{
    m_color = color;
    // An id the library does not hold is cleared, so drags and copies never carry it.
    m_uid = VtColorLibrary::Instance()->containsUid(uid) ? uid : QString();
    update();
}

void ColorViewWidget::setOpacity(int opacity)
{
    m_opacity = opacity;
    // Changing the alpha changes the colour itself, so the id below replaces any library id it
    // had.
    m_color.setAlpha8(opacity);
    // The text form is how the library knows a colour without an id.
    m_uid = m_color.aName();
    update();
}

void ColorViewWidget::setDisplayedColorSpec(VtColor::Spec spec)
{
    // Only the display changes; m_color is not converted, but getResetColor now follows the new
    // spec.
    m_displayedSpec = spec;
    update();
}

void ColorViewWidget::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void ColorViewWidget::setSelectionIndicationDisplayed(bool displayed)
{
    // Stored only, with no repaint; drawSelectedDecoration draws nothing.
    m_selectionIndication = displayed;
}

void ColorViewWidget::viewClicked()
{
    // Unlike a mouse release, this also marks the swatch selected, without a repaint.
    m_selected = true;
    emit selected();
}

void ColorViewWidget::setIsMainColor(bool main)
{
    m_mainColor = main;
    update();
}

VtColor ColorViewWidget::getResetColor() const
{
    // White pages reset to the default xy swatch colour; every other spec resets to the RGB
    // default.
    return m_displayedSpec == VtColor::Yxy ? ColorScreenRepresentation::getDefaultxySwatchColor()
                                           : ColorScreenRepresentation::getDefaultRGBSwatchColor();
}

QColor ColorViewWidget::getScreenColor(const VtColor& color) const
{
    VtColor shown;
    // HSV shows as 16-bit HSV. White converts to Yxy, except channel colours, which pass through
    // unchanged. Every other spec goes to 16-bit RGB.
    if (m_displayedSpec == VtColor::Hsv)
        shown = color.toHsv16();
    else if (m_displayedSpec == VtColor::Yxy)
        shown = color.spec == VtColor::NChannel ? color : color.toYxy(ColorUtils::ChannelConfiguration(0),
                                                                      ColorUtils::TintlockProfileID(-1), -1);
    else
        shown = color.toRgb16(true);
    return ColorScreenRepresentation::instance()->getScreenRepresentationColor(shown);
}

QBrush ColorViewWidget::getColorBrush(const QColor& screenColor) const
{
    if (isEnabled())
        return QBrush(screenColor);
    const QColor hsv = screenColor.toHsv();
    // A disabled swatch keeps hue and saturation at 40% of the value, fully opaque; for example, a
    // value of 200 becomes 80.
    return QBrush(QColor::fromHsv(hsv.hsvHue(), hsv.hsvSaturation(), int(hsv.value() * 0.4), 255));
}

QRect ColorViewWidget::swatchRect() const
{
    // For example, with W = 20: x = 10 - 8 = 2 and width 15, so right() is 16 and the outline
    // lands at 17.
    const int w = width();
    const int h = height();
    // A rectangle of width n is stroked one pixel past its right(): n = W - 5
    // puts the outline's right edge at W - 3.
    return QRect(w / 2 - (w - 4) / 2, h / 2 - (h - 4) / 2, w - 5, h - 5);
}

void ColorViewWidget::drawBackground(QPainter& painter, const QRect& rect)
{
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.setBrush(QBrush(m_background));
    painter.drawRect(rect);
}

void ColorViewWidget::drawColor(QPainter& painter, const QRect& rect)
{
    drawNormalView(painter, rect);
}

void ColorViewWidget::drawNormalView(QPainter& painter, const QRect& rect)
{
    painter.save();
    // With antialiasing off, the one-pixel outline lands on whole pixels over the background's own
    // outline.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.setBrush(getColorBrush(getScreenColor(m_color)));
    painter.drawRect(rect);
    painter.restore();
}

void ColorViewWidget::drawWhiteColorDecoration(QPainter& painter)
{
    // The main swatch gets a 12-pixel triangle and the others 8, placed against the widget's width
    // with a margin of 2.
    ColorThumbnail::drawColorThumbnailWhiteIndicator(painter, m_mainColor ? 12 : 8, width(), 2);
}

void ColorViewWidget::drawNChannelColorDecoration(QPainter& painter, const QColor& screenColor)
{
    const QSize lines = m_mainColor ? QSize(2, 8) : QSize(1, 5);
    // The marker colour comes from the screen colour wrapped back into a VtColor, not from
    // m_color.
    ColorThumbnail::drawColorThumbnailNChannelIndicator(painter, size(), 3, lines, VtColor(screenColor));
}

void ColorViewWidget::drawColorTypeDecoration(QPainter& painter, const VtColor& color, const QColor& screenColor)
{
    // The white marker follows the displayed spec and the channel marker follows the colour's own
    // spec, so both can appear together.
    if (m_displayedSpec == VtColor::Yxy)
        drawWhiteColorDecoration(painter);
    if (color.spec == VtColor::NChannel)
        drawNChannelColorDecoration(painter, screenColor);
}

void ColorViewWidget::drawSelectedDecoration(QPainter&)
{
}

void ColorViewWidget::paintEvent(QPaintEvent*)
{
    // Too small for the outline and the inset; nothing sensible to draw.
    if (width() < 4 || height() < 4)
        return;
    QPainter painter(this);
    const QRect rect = swatchRect();
    drawBackground(painter, rect);
    drawColor(painter, rect);
    // The screen colour is computed again here for the channel marker.
    drawColorTypeDecoration(painter, m_color, getScreenColor(m_color));
    drawSelectedDecoration(painter);
}

void ColorViewWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // Menu requests from outside the widget's rectangle are ignored.
    if (!rect().contains(event->pos()))
        return;
    QMenu menu(this);
    QAction* add = menu.addAction(tr("Add to Project Swatches"));
    connect(add, &QAction::triggered, this, &ColorViewWidget::onAddToFavorites);
    // The main swatch offers no Reset.
    if (!m_mainColor) {
        QAction* reset = menu.addAction(tr("Reset"));
        connect(reset, &QAction::triggered, this, &ColorViewWidget::onReset);
    }
    if (menuRunner()) {
        // The runner only chooses; a chosen action runs as if clicked.
        if (QAction* chosen = menuRunner()(menu, event->globalPos()))
            chosen->trigger();
    } else {
        menu.exec(event->globalPos());
    }
}

void ColorViewWidget::mousePressEvent(QMouseEvent* event)
{
    // All buttons held at the press are kept; the release checks them rather than its own buttons.
    m_pressButtons = event->buttons();
    // Only a left press sets the drag origin.
    if (event->button() == Qt::LeftButton)
        m_pressPoint = event->localPos().toPoint();
}

void ColorViewWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // A move shorter than QApplication::startDragDistance, measured as Manhattan length, stays a
    // click.
    if ((event->pos() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    QString text = m_color.aName();
    // The uid is checked again because the library may have dropped it since setColor.
    if (!m_uid.isEmpty() && VtColorLibrary::Instance()->containsUid(m_uid))
        text = m_uid + text;
    ColorDrag::startColorDrag(this, text, m_color.spec);
}

void ColorViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // After emitting, m_pressButtons takes the buttons still held, so a second release without a
    // new left press does not emit again.
    if (m_pressButtons & Qt::LeftButton)
        emit selected();
    m_pressButtons = event->buttons();
}

bool ColorViewWidget::acceptsColour(const VtColor& color) const
{
    // The same spec is always accepted. A channel colour is accepted when its nChannelDisplay
    // matches the page: 0 for RGB, 1 for white.
    if (color.spec == m_displayedSpec)
        return true;
    if (color.spec != VtColor::NChannel)
        return false;
    return (m_displayedSpec == VtColor::Rgb && color.ct.nch.nChannelDisplay == 0)
           || (m_displayedSpec == VtColor::Yxy && color.ct.nch.nChannelDisplay == 1);
}

void ColorViewWidget::acceptDrag(QDropEvent* event)
{
    // A drag from this same swatch is treated as a move; any other source gets its proposed
    // action.
    if (event->source() == this) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

void ColorViewWidget::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (ColorDrag::mimeDataHasColor(data) && acceptsColour(ColorDrag::getColorFromMimeData(data)))
        acceptDrag(event);
    else
        event->ignore();
}

void ColorViewWidget::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!ColorDrag::mimeDataHasColor(data)) {
        event->ignore();
        return;
    }
    const VtColor colour = ColorDrag::getColorFromMimeData(data);
    if (!acceptsColour(colour)) {
        event->ignore();
        return;
    }
    acceptDrag(event);
    // setColor clears the dropped uid if the library does not hold it.
    setColor(colour, ColorDrag::getColorUidFromMimeData(data));
    if (m_mainColor)
        emit selected();
    // The opacity is set directly from the colour's alpha rather than through setOpacity, so the
    // uid from the drop is kept.
    m_opacity = alpha8(colour);
}

void ColorViewWidget::onAddToFavorites()
{
    emit addToFavorites(m_color);
}

void ColorViewWidget::onCopyToMainColor()
{
    emit copyToMainColor(m_color, m_uid);
}

void ColorViewWidget::onReset()
{
    // A reset is the only path that emits colorChanged, and it always sends an empty uid.
    m_color = getResetColor();
    m_uid.clear();
    emit colorChanged(m_color, QString());
    update();
}

} // namespace VtColorPickerLib
