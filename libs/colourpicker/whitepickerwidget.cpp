/*
 * Runs the white page. Each of the three controls (the black-body curve, the colour temperature
 * slider and the tint slider) feeds a slot that copies the new position into the other two,
 * re-forms the Yxy colour and emits colorChanged with an empty library id. Colours arriving from
 * outside, through setColor or a drop, are moved to the closest valid white, with Y clamped,
 * before any control sees them, while m_color keeps what the caller gave. The intensity lives in
 * m_intensity and is laid onto every colour the controls form, so the curve and sliders set
 * chromaticity alone.
 */
#include "whitepickerwidget.h"

#include "blackbodycurvewidget.h"
#include "cctutils.h"
#include "colordrag.h"
#include "colorscreenrepresentation.h"
#include "colortempsliderwidget.h"
#include "colortintsliderwidget.h"
#include "unitfraction.h"
#include "ui_whitepickerwidget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QShortcut>

namespace VtColorPickerLib {

namespace {

// The white page's tint slider works in 101 steps.
constexpr int TintSliderMinimum = -50;
constexpr int TintSliderMaximum = 50;

} // namespace

WhitePickerWidget::WhitePickerWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(new ::Ui::WhitePickerWidget)
{
    m_ui->setupUi(this);
    setAcceptDrops(true);
    // Set before the first setColor below, which places the default white's tint on this slider.
    m_ui->tintSliderWidget->setTintRange(TintSliderMinimum, TintSliderMaximum);
    initializeConnections();
    initializeShortcuts();
    // Shows the default white with inWhiteRange true; setColor emits nothing, so construction
    // sends no signal.
    setColor(ColorScreenRepresentation::getDefaultxySwatchColor(), true);
}

WhitePickerWidget::~WhitePickerWidget()
{
    delete m_ui;
}

void WhitePickerWidget::initializeConnections()
{
    connect(m_ui->blackBodyCurveWidget, &BlackBodyCurveWidget::colorChanged, this,
            &WhitePickerWidget::onBlackBodyCurveColorChanged);
    connect(m_ui->cctSliderWidget, &ColorTempSliderWidget::colorTempChanged, this,
            &WhitePickerWidget::onColorTempChanged);
    connect(m_ui->tintSliderWidget, &ColorTintSliderWidget::colorTintChanged, this,
            &WhitePickerWidget::onColorTintChanged);
}

QShortcut* WhitePickerWidget::addShortcut(const char* keys, void (WhitePickerWidget::*slot)())
{
    // The callers mark the key texts with QT_TRANSLATE_NOOP under the QWidget context, which is
    // where QWidget::tr looks them up; PortableText reads the Ctrl+ form the same on every
    // platform.
    auto* shortcut = new QShortcut(QKeySequence(QWidget::tr(keys), QKeySequence::PortableText), this);
    // WindowShortcut lets the keys work anywhere in the page's window, not only while the page has
    // focus.
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, slot);
    return shortcut;
}

void WhitePickerWidget::initializeShortcuts()
{
    // Six shortcuts fill all six slots of m_shortcuts, in increase/decrease pairs for each
    // primary; the curve widget does the actual nudging.
    m_shortcuts[0] = addShortcut(QT_TRANSLATE_NOOP("QWidget", "Ctrl+R"), &WhitePickerWidget::onIncreaseRed);
    m_shortcuts[1] = addShortcut(QT_TRANSLATE_NOOP("QWidget", "Ctrl+Shift+R"), &WhitePickerWidget::onDecreaseRed);
    m_shortcuts[2] = addShortcut(QT_TRANSLATE_NOOP("QWidget", "Ctrl+G"), &WhitePickerWidget::onIncreaseGreen);
    m_shortcuts[3] = addShortcut(QT_TRANSLATE_NOOP("QWidget", "Ctrl+Shift+G"), &WhitePickerWidget::onDecreaseGreen);
    m_shortcuts[4] = addShortcut(QT_TRANSLATE_NOOP("QWidget", "Ctrl+B"), &WhitePickerWidget::onIncreaseBlue);
    m_shortcuts[5] = addShortcut(QT_TRANSLATE_NOOP("QWidget", "Ctrl+Shift+B"), &WhitePickerWidget::onDecreaseBlue);
}

void WhitePickerWidget::setColor(VtColor color, bool inWhiteRange)
{
    m_color = color;
    // m_color keeps the colour as given, while m_validColor is the nearest valid white, the one
    // every control is set from.
    m_validColor = ColorScreenRepresentation::instance()->getClosestValidxyColor(color);
    // The controls show luminances of 0 to 1 only; a colour's own Y may lie
    // beyond (an N-channel colour brighter than its white) or be no number.
    m_intensity = unitFraction(color.getY());
    // The clamped value also becomes the page intensity, which is laid onto colours the controls
    // form later.
    m_validColor.setY(m_intensity);
    updateCCTAndTintSliders(m_validColor);
    setBlackBodyCurveWidgetColor(m_validColor, inWhiteRange);
}

void WhitePickerWidget::updateCCTAndTintSliders(VtColor color)
{
    // Slider positions come from the colour's x and y; Y is passed to both sliders unchanged.
    int cct = 0;
    int tint = 0;
    CCTUtils::getCCTAndTintFromxy(color.getx(), color.gety(), cct, tint);
    const double Y = color.getY();
    m_ui->cctSliderWidget->setColorTemp(cct);
    m_ui->cctSliderWidget->setIntensity(Y);
    m_ui->tintSliderWidget->setColorTint(tint);
    m_ui->tintSliderWidget->setColorTempAndIntensity(cct, Y);
}

void WhitePickerWidget::updateColor(int cct, int tint, double Y)
{
    // Only an upper limit applies. For example, if the highest valid tint at a CCT of 2700 were
    // 20, a tint of 35 is formed as 20, while a negative tint passes unchanged.
    tint = qMin(tint, ColorScreenRepresentation::instance()->getMaxValidTintForCCT(cct));
    double x = 0.0;
    double y = 0.0;
    CCTUtils::getxyFromCCTAndTint(cct, tint, x, y);
    m_color.setY(Y);
    m_color.setx(x);
    m_color.sety(y);
    // The formed colour counts as valid as it stands: only the tint was limited, and no
    // nearest-valid search is made here.
    m_validColor = m_color;
    // Emitted with an empty uid, because colours formed on this page carry no library id.
    eventColorChanged(m_validColor, QString());
}

void WhitePickerWidget::setBlackBodyCurveWidgetColor(VtColor color, bool inWhiteRange)
{
    m_ui->blackBodyCurveWidget->setColor(color, inWhiteRange);
    m_ui->blackBodyCurveWidget->setIntensity(color.getY());
}

void WhitePickerWidget::setDefaultColor()
{
    setColor(ColorScreenRepresentation::getDefaultxySwatchColor(), true);
}

void WhitePickerWidget::eventColorChanged(VtColor color, const QString& uid)
{
    emit colorChanged(color, uid);
}

void WhitePickerWidget::eventIntensityChanged(double intensity)
{
    // Recorded before emitting, so a listener that calls back into the page reads the new value.
    m_intensity = intensity;
    emit intensityChanged(intensity);
}

void WhitePickerWidget::reset()
{
}

void WhitePickerWidget::loadSettings()
{
}

void WhitePickerWidget::saveSettings()
{
}

void WhitePickerWidget::onIntensityChanged(double intensity)
{
    // Pushes the new intensity into all three controls, then re-forms the colour from the sliders'
    // current CCT and tint. That emits colorChanged, but not intensityChanged.
    m_intensity = intensity;
    m_ui->cctSliderWidget->setIntensity(intensity);
    m_ui->tintSliderWidget->setIntensity(intensity);
    m_ui->blackBodyCurveWidget->setIntensity(intensity);
    updateColor(m_ui->cctSliderWidget->getColorTemp(), m_ui->tintSliderWidget->getColorTint(), intensity);
}

void WhitePickerWidget::onBlackBodyCurveColorChanged(VtColor color)
{
    // The curve's colour takes the page intensity as Y, so picking on the curve changes
    // chromaticity only.
    color.setY(m_intensity);
    m_color = color;
    m_validColor = color;
    // The sliders follow the curve; the curve itself is not set again here.
    updateCCTAndTintSliders(m_validColor);
    eventColorChanged(m_validColor, QString());
}

void WhitePickerWidget::onColorTempChanged(int cct)
{
    const int tint = m_ui->tintSliderWidget->getColorTint();
    // Keeps the curve and the tint slider on the new CCT; the colour keeps the current tint and
    // intensity.
    m_ui->blackBodyCurveWidget->setCCTAndTint(cct, tint);
    m_ui->tintSliderWidget->setColorTemp(cct);
    updateColor(cct, tint, m_intensity);
}

void WhitePickerWidget::onColorTintChanged(int tint)
{
    const int cct = m_ui->cctSliderWidget->getColorTemp();
    m_ui->blackBodyCurveWidget->setCCTAndTint(cct, tint);
    updateColor(cct, tint, m_intensity);
}

void WhitePickerWidget::onIncreaseRed()
{
    m_ui->blackBodyCurveWidget->increaseRed();
}

void WhitePickerWidget::onDecreaseRed()
{
    m_ui->blackBodyCurveWidget->decreaseRed();
}

void WhitePickerWidget::onIncreaseGreen()
{
    m_ui->blackBodyCurveWidget->increaseGreen();
}

void WhitePickerWidget::onDecreaseGreen()
{
    m_ui->blackBodyCurveWidget->decreaseGreen();
}

void WhitePickerWidget::onIncreaseBlue()
{
    m_ui->blackBodyCurveWidget->increaseBlue();
}

void WhitePickerWidget::onDecreaseBlue()
{
    m_ui->blackBodyCurveWidget->decreaseBlue();
}

bool WhitePickerWidget::acceptsColour(const VtColor& color)
{
    // Takes Yxy colours and N-channel colours whose nChannelDisplay is 1; every other colour is
    // refused, both on drag enter and on drop.
    return color.spec == VtColor::Yxy || (color.spec == VtColor::NChannel && color.ct.nch.nChannelDisplay == 1);
}

void WhitePickerWidget::acceptDrag(QDropEvent* event)
{
    // A drag started on this page becomes a move; drags from elsewhere keep the action the source
    // proposed.
    if (event->source() == this) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

void WhitePickerWidget::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    // Testing the colour already at enter lets the cursor show a refused drop before the mouse is
    // released.
    if (ColorDrag::mimeDataHasColor(data) && acceptsColour(ColorDrag::getColorFromMimeData(data)))
        acceptDrag(event);
    else
        event->ignore();
}

void WhitePickerWidget::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    // Both tests run again on drop; an ignored drop leaves the page unchanged.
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
    // The controls show the nearest valid white; setColor emits nothing, so the two signals below
    // announce the drop.
    setColor(ColorScreenRepresentation::instance()->getClosestValidxyColor(color), true);
    // Intensity goes out first, clamped to 0 to 1. colorChanged then carries the dropped colour as
    // it came, with its own Y and library id rather than the valid one.
    eventIntensityChanged(unitFraction(color.getY()));
    eventColorChanged(color, uid);
}

} // namespace VtColorPickerLib
