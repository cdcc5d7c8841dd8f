/*
 * Keeps five colour selectors showing one colour: spectrum, tints and shades, zoomed spectrum
 * grid, RGB sliders and HSB sliders. setColor emits nothing itself and gives every selector the
 * colour as opaque 16-bit RGB. When the user changes one selector, its handler stores the colour,
 * updates the other four and emits colorChanged with an empty uid. The grid and its zoom control
 * share one zoom level, which is saved in QSettings with the splitter state. The spectrum marks
 * the grid's zoom area. A dropped colour goes through setColor and is emitted with the drag's uid.
 */
#include "rgbpickerwidget.h"

#include "colordrag.h"
#include "hsbsliderswidget.h"
#include "hsbspectrumwidget.h"
#include "hsbspectrumzoomwidget.h"
#include "hsbtintsandshadeswidget.h"
#include "rgbsliderswidget.h"
#include "ui_rgbpickerwidget.h"
#include "zoomcontrolwidget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSettings>
#include <QShortcut>
#include <QWheelEvent>

#include <cstdlib>

namespace VtColorPickerLib {

// QSettings keys. saveSettings writes both; loadSettings and initializeZoom read them back.
const QString RgbPickerWidget::ZoomLevelKey = QStringLiteral("colorPickerZoomLevel");
const QString RgbPickerWidget::SplitterStateKey = QStringLiteral("colorPickerTopSplitterState");

namespace {

// One wheel notch in Qt's angle-delta units of eighths of a degree, so 120 is 15 degrees.
constexpr int WheelNotch = 120;

} // namespace

RgbPickerWidget::RgbPickerWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(new ::Ui::RgbPickerWidget)
{
    m_ui->setupUi(this);
    setAcceptDrops(true);
    // The spectrum and tints flags are set directly. The zoom grid goes through
    // setSpectrumZoomEnabled, so the spectrum and tints step sizes are matched to the grid's
    // squares.
    m_spectrumEnabled = true;
    m_ui->splitter->show();
    m_ui->hsbSpectrumWidget->show();
    updateWidgetVisibilityAndSizing();
    setSpectrumZoomEnabled(true);
    m_tintsAndShadesEnabled = true;
    m_ui->splitter->show();
    m_ui->hsbTintsAndShadesWidget->show();
    updateWidgetVisibilityAndSizing();
    initializeConnections();
    initializeShortcuts();
    // Starts on red; setColor pushes it to every selector.
    setDefaultColor();
}

RgbPickerWidget::~RgbPickerWidget()
{
    delete m_ui;
}

void RgbPickerWidget::initializeConnections()
{
    connect(m_ui->hsbSpectrumWidget, &HsbSpectrumWidget::colorChanged, this,
            &RgbPickerWidget::onSpectrumColorChanged);
    connect(m_ui->hsbTintsAndShadesWidget, &HsbTintsAndShadesWidget::colorChanged, this,
            &RgbPickerWidget::onTintsAndShadesColorChanged);
    connect(m_ui->hsbSpectrumZoomWidget, &HsbSpectrumZoomWidget::colorChanged, this,
            &RgbPickerWidget::onSpectrumZoomColorChanged);
    connect(m_ui->zoomControlWidget, &ZoomControlWidget::zoomLevelChanged, this,
            &RgbPickerWidget::onSpectrumZoomLevelChanged);
    connect(m_ui->rgbSlidersWidget, &RgbSlidersWidget::colorChanged, this, &RgbPickerWidget::onRgbSlidersChanged);
    connect(m_ui->hsbSlidersWidget, &HsbSlidersWidget::colorChanged, this, &RgbPickerWidget::onHsbSlidersChanged);
    connect(m_ui->hsbSpectrumZoomWidget, &HsbSpectrumZoomWidget::zoomAreaChanged, m_ui->hsbSpectrumWidget,
            &HsbSpectrumWidget::setZoomArea);
}

void RgbPickerWidget::initializeShortcuts()
{
    // Two key sequences zoom in. Each sequence text passes through tr, so a translation can change
    // it.
    m_zoomInShortcut = new QShortcut(QKeySequence(tr("CTRL+=")), this);
    m_zoomInPlusShortcut = new QShortcut(QKeySequence(tr("CTRL++")), this);
    m_zoomOutShortcut = new QShortcut(QKeySequence(tr("CTRL+-")), this);
    connect(m_zoomInShortcut, &QShortcut::activated, this, &RgbPickerWidget::zoomIn);
    connect(m_zoomInPlusShortcut, &QShortcut::activated, this, &RgbPickerWidget::zoomIn);
    connect(m_zoomOutShortcut, &QShortcut::activated, this, &RgbPickerWidget::zoomOut);
}

void RgbPickerWidget::setColor(VtColor color)
{
    // m_color keeps the caller's spec with alpha forced to 255. The selectors get the 16-bit RGB
    // form, whose alpha is set to 255 again after conversion.
    color.setAlpha8(255);
    m_color = color;
    VtColor display = color.toRgb16(true);
    display.setAlpha8(255);
    m_displayColor = display;
    setHsbSpectrumWidgetColor(display);
    setHsbTintsAndShadesWidgetColor(display);
    // true re-centres the grid on the colour. The spectrum's zoom area is then refreshed at the
    // end to match the new centre.
    setHsbSpectrumZoomWidgetColor(display, true);
    setRGBSlidersWidgetColor(display);
    setHSBSlidersWidgetColor(display);
    updateHsbSpectrumWidgetZoomArea();
}

void RgbPickerWidget::setDefaultColor()
{
    setColor(VtColor(QColor(Qt::red)));
}

void RgbPickerWidget::reset()
{
    // Restores the splitter and the zoom level from the settings, then reapplies the grid-matched
    // step sizes to the spectrum and tints.
    loadSettings();
    initializeSpectrumSizing();
}

void RgbPickerWidget::loadSettings()
{
    QSettings settings;
    const QVariant state = settings.value(SplitterStateKey);
    // With no stored state, the splitter keeps the layout from the form.
    if (state.isValid())
        m_ui->splitter->restoreState(state.toByteArray());
    initializeZoom();
}

void RgbPickerWidget::initializeZoom()
{
    HsbSpectrumZoomWidget* grid = m_ui->hsbSpectrumZoomWidget;
    ZoomControlWidget* control = m_ui->zoomControlWidget;
    grid->setZoomControlWidget(control);
    const int lowest = grid->minNumZoomLevel();
    const int highest = grid->maxNumZoomLevel();
    control->setZoomBoundaries(lowest, highest);
    // A stored level outside the grid's range, or no number at all, would
    // leave the control and the grid disagreeing; it is brought into range.
    bool ok = false;
    // Example with grid levels 1 to 5: a stored non-number gives ok false and level 1; a stored 9
    // is bounded to 5; no stored key gives 1.
    int level = QSettings().value(ZoomLevelKey, lowest).toInt(&ok);
    if (!ok)
        level = lowest;
    level = qBound(lowest, level, highest);
    // Both the control and the grid get the level, then the spectrum's zoom area follows the grid.
    control->setZoomLevel(level);
    grid->setZoomLevel(level);
    updateHsbSpectrumWidgetZoomArea();
}

void RgbPickerWidget::saveSettings()
{
    QSettings settings;
    // The level saved is the grid's, not the control's.
    settings.setValue(ZoomLevelKey, m_ui->hsbSpectrumZoomWidget->getZoomLevel());
    settings.setValue(SplitterStateKey, m_ui->splitter->saveState());
}

void RgbPickerWidget::setSpectrumEnabled(bool enabled)
{
    m_spectrumEnabled = enabled;
    // The splitter is shown first; updateWidgetVisibilityAndSizing hides it again when no selector
    // is left.
    m_ui->splitter->show();
    m_ui->hsbSpectrumWidget->setVisible(enabled);
    updateWidgetVisibilityAndSizing();
}

void RgbPickerWidget::setTintsAndShadesEnabled(bool enabled)
{
    m_tintsAndShadesEnabled = enabled;
    m_ui->splitter->show();
    m_ui->hsbTintsAndShadesWidget->setVisible(enabled);
    updateWidgetVisibilityAndSizing();
}

void RgbPickerWidget::setSpectrumZoomEnabled(bool enabled)
{
    m_spectrumZoomEnabled = enabled;
    m_ui->splitter->show();
    m_ui->hsbSpectrumZoomWidget->setVisible(enabled);
    m_ui->zoomControlWidget->setVisible(enabled);
    // The spectrum marks the zoom area only while the grid is visible.
    m_ui->hsbSpectrumWidget->setZoomAreaIndicationEnabled(enabled);
    // When enabled, the spectrum and tints step and border sizes follow the grid's square size.
    // When disabled, they go back to their own defaults.
    if (enabled)
        initializeSpectrumSizing();
    else
        resetSpectrumSizing();
    updateWidgetVisibilityAndSizing();
}

void RgbPickerWidget::setColorSelectorHighlightEnabled(bool enabled)
{
    m_ui->hsbSpectrumWidget->setHighlightEnabled(enabled);
    m_ui->hsbTintsAndShadesWidget->setHighlightEnabled(enabled);
    m_ui->hsbSpectrumZoomWidget->setHighlightEnabled(enabled);
}

void RgbPickerWidget::setRgbSlidersEnabled(bool enabled)
{
    // The RGB sliders are not counted by shownSelectors, so hiding them leaves the splitter and
    // the highlights unchanged.
    m_ui->rgbSlidersWidget->setVisible(enabled);
}

int RgbPickerWidget::shownSelectors() const
{
    // Ranges from 0 to 3. Only the spectrum, the tints and the grid are counted.
    return int(m_spectrumEnabled) + int(m_tintsAndShadesEnabled) + int(m_spectrumZoomEnabled);
}

void RgbPickerWidget::updateWidgetVisibilityAndSizing()
{
    // Example: with all three selectors disabled the count is 0, the splitter is hidden, and the
    // highlight settings stay as they were.
    if (shownSelectors() == 0) {
        m_ui->splitter->hide();
        return;
    }
    updateWidgetHighlightVisibility();
}

void RgbPickerWidget::updateWidgetHighlightVisibility()
{
    // A selector alone on the page needs no highlight to show it is chosen.
    setColorSelectorHighlightEnabled(shownSelectors() >= 2);
}

void RgbPickerWidget::initializeSpectrumSizing()
{
    const int step = HsbSpectrumZoomWidget::getSquareSize();
    const int border = HsbSpectrumZoomWidget::getHighlightBorderSize();
    m_ui->hsbSpectrumWidget->setStepSize(step);
    m_ui->hsbSpectrumWidget->setHighlightBorderSize(border);
    m_ui->hsbTintsAndShadesWidget->setStepSize(step);
    m_ui->hsbTintsAndShadesWidget->setHighlightBorderSize(border);
}

void RgbPickerWidget::resetSpectrumSizing()
{
    m_ui->hsbSpectrumWidget->resetStepSize();
    m_ui->hsbSpectrumWidget->resetHighlightBorderSize();
    m_ui->hsbTintsAndShadesWidget->resetStepSize();
    m_ui->hsbTintsAndShadesWidget->resetHighlightBorderSize();
}

void RgbPickerWidget::zoomIn()
{
    // Zooming goes through the control. Any zoomLevelChanged it emits reaches the grid through
    // onSpectrumZoomLevelChanged.
    m_ui->zoomControlWidget->zoomIn();
}

void RgbPickerWidget::zoomOut()
{
    m_ui->zoomControlWidget->zoomOut();
}

void RgbPickerWidget::eventColorChanged(VtColor color, const QString& uid)
{
    // uid is empty for edits made in this widget and comes from the mime data on a drop.
    emit colorChanged(color, uid);
}

void RgbPickerWidget::setHsbSpectrumWidgetColor(VtColor color)
{
    m_ui->hsbSpectrumWidget->setColor(color);
}

void RgbPickerWidget::setHsbTintsAndShadesWidgetColor(VtColor color)
{
    m_ui->hsbTintsAndShadesWidget->setColor(color);
}

void RgbPickerWidget::setRGBSlidersWidgetColor(VtColor color)
{
    m_ui->rgbSlidersWidget->setColor(color);
}

void RgbPickerWidget::setHSBSlidersWidgetColor(VtColor color)
{
    m_ui->hsbSlidersWidget->setColor(color);
}

void RgbPickerWidget::setHsbSpectrumZoomWidgetColor(VtColor color, bool centre)
{
    if (centre)
        m_ui->hsbSpectrumZoomWidget->setCenterColor(color);
    else
        m_ui->hsbSpectrumZoomWidget->setColor(color);
}

void RgbPickerWidget::updateHsbSpectrumWidgetZoomArea()
{
    m_ui->hsbSpectrumWidget->setZoomArea(m_ui->hsbSpectrumZoomWidget->getZoomArea());
}

void RgbPickerWidget::takeUserColour(VtColor color)
{
    // A user's colour is stored as received, without setColor's alpha forcing or RGB conversion.
    m_color = color;
    m_displayColor = color;
}

void RgbPickerWidget::onSpectrumColorChanged(VtColor color)
{
    // Each user handler updates every selector except the one the colour came from, so the source
    // is not overwritten with its own colour. Each then refreshes the zoom area and emits.
    takeUserColour(color);
    setHsbTintsAndShadesWidgetColor(color);
    setHsbSpectrumZoomWidgetColor(color, true);
    setRGBSlidersWidgetColor(color);
    setHSBSlidersWidgetColor(color);
    updateHsbSpectrumWidgetZoomArea();
    eventColorChanged(color, QString());
}

void RgbPickerWidget::onTintsAndShadesColorChanged(VtColor color)
{
    takeUserColour(color);
    setHsbSpectrumWidgetColor(color);
    setHsbSpectrumZoomWidgetColor(color, true);
    setRGBSlidersWidgetColor(color);
    setHSBSlidersWidgetColor(color);
    updateHsbSpectrumWidgetZoomArea();
    eventColorChanged(color, QString());
}

void RgbPickerWidget::onSpectrumZoomColorChanged(VtColor color)
{
    // The grid keeps its centre and its selected square.
    takeUserColour(color);
    setHsbSpectrumWidgetColor(color);
    setHsbTintsAndShadesWidgetColor(color);
    setRGBSlidersWidgetColor(color);
    setHSBSlidersWidgetColor(color);
    updateHsbSpectrumWidgetZoomArea();
    eventColorChanged(color, QString());
}

void RgbPickerWidget::onRgbSlidersChanged(VtColor color)
{
    takeUserColour(color);
    setHsbSpectrumWidgetColor(color);
    setHsbTintsAndShadesWidgetColor(color);
    setHsbSpectrumZoomWidgetColor(color, true);
    setHSBSlidersWidgetColor(color);
    updateHsbSpectrumWidgetZoomArea();
    eventColorChanged(color, QString());
}

void RgbPickerWidget::onHsbSlidersChanged(VtColor color)
{
    takeUserColour(color);
    setHsbSpectrumWidgetColor(color);
    setHsbTintsAndShadesWidgetColor(color);
    setHsbSpectrumZoomWidgetColor(color, true);
    setRGBSlidersWidgetColor(color);
    updateHsbSpectrumWidgetZoomArea();
    eventColorChanged(color, QString());
}

void RgbPickerWidget::onSpectrumZoomLevelChanged(int level)
{
    // The level goes from the control to the grid, then the spectrum's zoom area follows the grid.
    m_ui->hsbSpectrumZoomWidget->setZoomLevel(level);
    updateHsbSpectrumWidgetZoomArea();
}

void RgbPickerWidget::wheelEvent(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    // The vertical wheel is used; the horizontal delta counts only when the vertical one is 0.
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    // Whole notches only. 240 gives two zoomIn calls, -120 one zoomOut, and a fine 60 from a
    // touchpad gives none. Remainders are dropped, not added to the next event.
    const int steps = std::abs(delta) / WheelNotch;
    for (int i = 0; i < steps; ++i) {
        if (delta > 0)
            zoomIn();
        else
            zoomOut();
    }
    // Accepted even when no step was taken, so the wheel never reaches the parent.
    event->accept();
}

bool RgbPickerWidget::acceptsColour(const VtColor& color)
{
    // Rgb and Hsv are accepted, and NChannel only when nChannelDisplay is 0. Every other spec is
    // refused for both drag and drop.
    return color.spec == VtColor::Rgb || color.spec == VtColor::Hsv ||
           (color.spec == VtColor::NChannel && color.ct.nch.nChannelDisplay == 0);
}

void RgbPickerWidget::acceptDrag(QDropEvent* event)
{
    // A drag from this widget itself becomes a move. Any other source gets the action it proposed.
    if (event->source() == this) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

void RgbPickerWidget::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!ColorDrag::mimeDataHasColor(data) || !acceptsColour(ColorDrag::getColorFromMimeData(data))) {
        event->ignore();
        return;
    }
    acceptDrag(event);
}

void RgbPickerWidget::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    // The drop checks the mime data and the colour again rather than relying on dragEnterEvent.
    if (!ColorDrag::mimeDataHasColor(data)) {
        event->ignore();
        return;
    }
    const VtColor color = ColorDrag::getColorFromMimeData(data);
    if (!acceptsColour(color)) {
        event->ignore();
        return;
    }
    acceptDrag(event);
    const QString uid = ColorDrag::getColorUidFromMimeData(data);
    // setColor forces alpha to 255 on its own copy only. The emitted colour is the dropped one,
    // with whatever alpha it carried.
    setColor(color);
    eventColorChanged(color, uid);
}

} // namespace VtColorPickerLib
