/*
 * Body of the colour picker: a stacked RGB and white page, a matching stack of channel pages,
 * opacity and intensity sliders, and four swatches (one main, three comparisons). Colours enter
 * through setColor, which picks the page from the colour's spec and updates the sliders and the
 * channel page. It then writes the colour into the selected swatch and raises mainColorChanged or
 * comparisonColorChanged. Each page keeps its own set of four swatch colours, swapped in and out
 * on every page switch. reset and saveSettings copy those sets to and from class-wide storage, so
 * a later picker in the same process starts with the swatches the last one saved.
 */
#include "vtcolorpickerwidget.h"

#include "colorscreenrepresentation.h"
#include "colorviewwidget.h"
#include "intensitysliderwidget.h"
#include "nchannelpickerwidget.h"
#include "opacitysliderwidget.h"
#include "rgbpickerwidget.h"
#include "unitfraction.h"
#include "whitepickerwidget.h"

#include "ui_vtcolorpickerwidget.h"

#include <QShortcut>

namespace VtColorPickerLib {

// Class-wide: set by the first reset in the process, after which every reset copies the persistent
// sets instead of building defaults.
bool VtColorPickerWidget::m_initialized = false;
// One ColorSwatches per page, indexed by RgbPage and WhitePage, shared by all instances.
ColorSwatches VtColorPickerWidget::m_persistentColorSwatches[2];

namespace {

// Takes the top eight bits of the alpha field as the 0–255 value the opacity slider uses.
int alpha8(const VtColor& colour)
{
    return int(colour.alpha >> 24);
}

// For a channel colour, nChannelDisplay picks the page it routes to: 0 for RGB, 1 for white.
bool isNChannelWithDisplay(const VtColor& colour, quint32 display)
{
    return colour.spec == VtColor::NChannel && colour.ct.nch.nChannelDisplay == display;
}

} // namespace

VtColorPickerWidget::VtColorPickerWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(new ::Ui::VtColorPickerWidget)
    , m_color(Qt::red)
{
    m_ui->setupUi(this);
    // Both stacks start on the RGB page, and setPickerIndex keeps their indices equal from then
    // on.
    m_ui->stackedWidget->setCurrentIndex(RgbPage);
    m_ui->nChannelPickerStackedWidget->setCurrentIndex(RgbPage);
    // The swatches take drops; the body around them does not.
    setAcceptDrops(false);
    setMouseTracking(true);
    // The 0–255 range matches the 255 steps used by setIntensity and onIntensityChanged.
    m_ui->intensitySliderWidget->setIntensityRange(0, 255);
    m_ui->mainColorView->setIsMainColor(true);
    // Selects the main swatch and shows the comparison frame before signals are connected; with
    // comparisons on it does not call setColor.
    setColorComparisonsEnabled(true);
    initializeConnections();
    initializeShortcuts();
    initializeNChannelPickers();
    // Seeds or restores the per-page swatch sets and puts the saved main colours into both pages.
    reset();
    // The form opens on the RGB page, which has no intensity.
    m_ui->intensitySliderWidget->setVisible(getPickerIndex() == WhitePage);
}

VtColorPickerWidget::~VtColorPickerWidget()
{
    delete m_ui;
}

RgbPickerWidget* VtColorPickerWidget::rgbPage() const
{
    return m_ui->rgbPickerWidget;
}

WhitePickerWidget* VtColorPickerWidget::whitePage() const
{
    return m_ui->whitePickerWidget;
}

NChannelPickerWidget* VtColorPickerWidget::rgbChannelPage() const
{
    return m_ui->rgbNChannelPickerWidget;
}

NChannelPickerWidget* VtColorPickerWidget::whiteChannelPage() const
{
    return m_ui->whiteNChannelPickerWidget;
}

ColorViewWidget* VtColorPickerWidget::swatch(int index) const
{
    // Index 0 is the main swatch and 1–3 the comparisons; anything else gives null, so callers
    // keep to 0–3.
    switch (index) {
    case 0:
        return m_ui->mainColorView;
    case 1:
        return m_ui->colorComparison1;
    case 2:
        return m_ui->colorComparison2;
    case 3:
        return m_ui->colorComparison3;
    default:
        return nullptr;
    }
}

void VtColorPickerWidget::resetClassStateForTesting()
{
    // Clears the class-wide state so the next reset builds defaults again, as for the first picker
    // of a process.
    m_initialized = false;
    for (ColorSwatches& set : m_persistentColorSwatches)
        set = ColorSwatches();
}

void VtColorPickerWidget::initializeConnections()
{
    connect(m_ui->rgbPickerWidget, &RgbPickerWidget::colorChanged, this,
            &VtColorPickerWidget::onRgbPickerColorChanged);
    connect(m_ui->whitePickerWidget, &WhitePickerWidget::colorChanged, this,
            &VtColorPickerWidget::onWhitePickerColorChanged);
    connect(m_ui->whitePickerWidget, &WhitePickerWidget::intensityChanged, this,
            &VtColorPickerWidget::setIntensity);
    connect(m_ui->opacitySliderWidget, &OpacitySliderWidget::opacityChanged, this,
            &VtColorPickerWidget::onOpacityChanged);
    connect(m_ui->intensitySliderWidget, &IntensitySliderWidget::intensityChanged, this,
            &VtColorPickerWidget::onIntensityChanged);
    connect(m_ui->rgbNChannelPickerWidget, &NChannelPickerWidget::colorChanged, this,
            &VtColorPickerWidget::onNChannelPickerColorChanged);
    connect(m_ui->whiteNChannelPickerWidget, &NChannelPickerWidget::colorChanged, this,
            &VtColorPickerWidget::onNChannelPickerColorChanged);

    using TwoArgSetColor = void (VtColorPickerWidget::*)(const VtColor&, const QString&);
    // setColor is overloaded, so the two-argument form is picked through a typed member pointer
    // before connect can take it.
    const TwoArgSetColor twoArgSetColor = &VtColorPickerWidget::setColor;
    ColorViewWidget* main = m_ui->mainColorView;
    connect(main, &ColorViewWidget::selected, this, &VtColorPickerWidget::onMainSwatchSelected);
    connect(main, &ColorViewWidget::addToFavorites, this, &VtColorPickerWidget::onAddColorToFavorites);
    // Both open actions go through the same setColor; the colour's spec, not the signal, decides
    // which page shows it.
    connect(main, &ColorViewWidget::openInRGBPicker, this, twoArgSetColor);
    connect(main, &ColorViewWidget::openInWhitePicker, this, twoArgSetColor);

    // Comparison swatches share the favourites, copy-to-main and open connections; the select and
    // change handlers differ per swatch index.
    initializeGeneralComparisonSwatchConnections(m_ui->colorComparison1);
    connect(m_ui->colorComparison1, &ColorViewWidget::selected, this,
            &VtColorPickerWidget::onComparisonSwatch1Selected);
    connect(m_ui->colorComparison1, &ColorViewWidget::colorChanged, this,
            &VtColorPickerWidget::onComparisonSwatch1Changed);
    initializeGeneralComparisonSwatchConnections(m_ui->colorComparison2);
    connect(m_ui->colorComparison2, &ColorViewWidget::selected, this,
            &VtColorPickerWidget::onComparisonSwatch2Selected);
    connect(m_ui->colorComparison2, &ColorViewWidget::colorChanged, this,
            &VtColorPickerWidget::onComparisonSwatch2Changed);
    initializeGeneralComparisonSwatchConnections(m_ui->colorComparison3);
    connect(m_ui->colorComparison3, &ColorViewWidget::selected, this,
            &VtColorPickerWidget::onComparisonSwatch3Selected);
    connect(m_ui->colorComparison3, &ColorViewWidget::colorChanged, this,
            &VtColorPickerWidget::onComparisonSwatch3Changed);
}

void VtColorPickerWidget::initializeGeneralComparisonSwatchConnections(ColorViewWidget* swatch)
{
    using TwoArgSetColor = void (VtColorPickerWidget::*)(const VtColor&, const QString&);
    const TwoArgSetColor twoArgSetColor = &VtColorPickerWidget::setColor;
    connect(swatch, &ColorViewWidget::addToFavorites, this, &VtColorPickerWidget::onAddColorToFavorites);
    connect(swatch, &ColorViewWidget::copyToMainColor, this, &VtColorPickerWidget::onCopyColorToMainSwatch);
    connect(swatch, &ColorViewWidget::openInRGBPicker, this, twoArgSetColor);
    connect(swatch, &ColorViewWidget::openInWhitePicker, this, twoArgSetColor);
}

void VtColorPickerWidget::initializeShortcuts()
{
    // Marked with QT_TR_NOOP for extraction and translated at run time, so a translation can
    // rebind the keys.
    const char* keys[3] = {QT_TR_NOOP("Ctrl+1"), QT_TR_NOOP("CTRL+2"), QT_TR_NOOP("Ctrl+3")};
    void (VtColorPickerWidget::*handlers[3])() = {&VtColorPickerWidget::onComparisonSwatch1Selected,
                                               &VtColorPickerWidget::onComparisonSwatch2Selected,
                                               &VtColorPickerWidget::onComparisonSwatch3Selected};
    for (int i = 0; i < 3; ++i) {
        m_shortcuts[i] = new QShortcut(QKeySequence(tr(keys[i])), this);
        // WindowShortcut fires while the window holding this widget is active, even when another
        // widget in it has focus.
        m_shortcuts[i]->setContext(Qt::WindowShortcut);
        // Each shortcut loads its comparison swatch's colour into the pickers through setColor.
        connect(m_shortcuts[i], &QShortcut::activated, this, handlers[i]);
    }
}

void VtColorPickerWidget::initializeNChannelPickers()
{
    // The RGB-side channel page shows values as RGB and the white side as Yxy, matching the page
    // each belongs to.
    m_ui->rgbNChannelPickerWidget->setDisplayedColorSpec(VtColor::Rgb);
    m_ui->whiteNChannelPickerWidget->setDisplayedColorSpec(VtColor::Yxy);
}

// ---- Routing ---------------------------------------------------------------

bool VtColorPickerWidget::treatColorAsRgb(const VtColor& color) const
{
    // RGB and HSV colours and channel colours with display 0 belong to the RGB page.
    return color.spec == VtColor::Rgb || color.spec == VtColor::Hsv || isNChannelWithDisplay(color, 0);
}

bool VtColorPickerWidget::treatColorAsWhite(const VtColor& color) const
{
    // Any other spec returns false here too, so a colour may belong to neither page.
    return color.spec == VtColor::Yxy || isNChannelWithDisplay(color, 1);
}

bool VtColorPickerWidget::isNChannelSelectionDisplayed(const VtColor& color) const
{
    const int page = getPickerIndex();
    // True if the current page's channel page is visible or the colour is itself a channel colour;
    // pickerSetOnSetColor carries the result so the channel button can follow.
    return (page == RgbPage && m_ui->rgbNChannelPickerWidget->isVisible())
           || (page == WhitePage && m_ui->whiteNChannelPickerWidget->isVisible())
           || color.spec == VtColor::NChannel;
}

void VtColorPickerWidget::setColor(const VtColor& color, const QString& uid)
{
    // Outside callers and swatch signals count as non-local, so the page is set to the colour.
    setColor(color, uid, false);
}

void VtColorPickerWidget::setColor(const VtColor& color, const QString& uid, bool isLocalColorChange)
{
    // Copies first: the arguments may be references into this picker's own
    // swatches, which the steps below overwrite.
    const VtColor given = color;
    const QString givenUid = uid;
    m_color = given;
    m_uid = givenUid;
    // A local change comes from a page edit, so that page already holds the colour and is not set
    // again; external colours are pushed into the page.
    selectCorrectPickerForColor(m_color, !isLocalColorChange);

    // A page edit without a uid keeps the opacity slider's value as the colour's alpha; otherwise
    // the slider follows the colour's alpha.
    if (isLocalColorChange && m_uid.isEmpty())
        m_color.setAlpha8(m_ui->opacitySliderWidget->getOpacity());
    else
        m_ui->opacitySliderWidget->setOpacity(alpha8(m_color));

    VtColor channelColour = given;
    QString channelUid = givenUid;
    // The given colour picks the channel side: RGB-page colours go to the RGB side, all others to
    // the white side, flagged when the colour is a channel colour.
    NChannelPickerWidget* channelPage =
        treatColorAsRgb(given) ? m_ui->rgbNChannelPickerWidget : m_ui->whiteNChannelPickerWidget;
    channelPage->setColor(channelColour, channelUid, given.spec == VtColor::NChannel);

    // Last, so the swatch and the emitted signal see the alpha settled above.
    setPreviewColor(m_color, m_uid);
}

void VtColorPickerWidget::selectCorrectPickerForColor(const VtColor& color, bool setPickerColor)
{
    // A colour that fits neither page leaves the page unchanged and sends no pickerSetOnSetColor.
    if (treatColorAsRgb(color)) {
        // Switching without notification swaps the swatch sets but does not push the old colour
        // onto the new page, since the new colour follows.
        if (getPickerIndex() != RgbPage)
            activateRgbPickerWithoutNotification();
        if (setPickerColor)
            setRgbPickerColor(color);
        emit pickerSetOnSetColor(RgbPage, isNChannelSelectionDisplayed(color));
    } else if (treatColorAsWhite(color)) {
        if (getPickerIndex() != WhitePage)
            activateWhitePickerWithoutNotification();
        if (setPickerColor)
            setWhitePickerColor(color);
        emit pickerSetOnSetColor(WhitePage, isNChannelSelectionDisplayed(color));
    }
}

void VtColorPickerWidget::setColorAndSelectMainPreview(const VtColor& color, const QString& uid)
{
    // The main swatch is selected and the others cleared first, so setColor's preview lands in the
    // main swatch and emits mainColorChanged.
    m_ui->mainColorView->setSelected(true);
    m_ui->colorComparison1->setSelected(false);
    m_ui->colorComparison2->setSelected(false);
    m_ui->colorComparison3->setSelected(false);
    setColor(color, uid, false);
}

void VtColorPickerWidget::setSwatchSpecs(VtColor::Spec spec)
{
    for (int i = 0; i < 4; ++i)
        swatch(i)->setDisplayedColorSpec(spec);
}

void VtColorPickerWidget::setRgbPickerColor(const VtColor& color)
{
    m_ui->rgbPickerWidget->setColor(color);
    setSwatchSpecs(VtColor::Rgb);
}

void VtColorPickerWidget::setWhitePickerColor(const VtColor& color)
{
    // Whatever the incoming spec, the white page receives a Yxy conversion.
    const VtColor yxy =
        color.toYxy(ColorUtils::ChannelConfiguration(0), ColorUtils::TintlockProfileID(-1), -1);
    // Any colour whose chromaticity lies outside the whites (a colour kept
    // over a page switch, a list's odd white) is marked as shown only
    // approximately.
    const bool inside = ColorScreenRepresentation::instance()->isNChannelColorWithinValidxyArea(color);
    m_ui->whitePickerWidget->setColor(yxy, inside);
    setSwatchSpecs(VtColor::Yxy);
    // The intensity slider follows the converted Y, mapped onto its 255 steps through unitSteps.
    m_ui->intensitySliderWidget->setIntensity(unitSteps(yxy.getY(), 255));
}

void VtColorPickerWidget::setNChannelPickerColor(VtColor color, QString uid, VtColor::Spec spec, bool isNChannel)
{
    // Specs other than Yxy and Rgb are ignored.
    if (spec == VtColor::Yxy)
        m_ui->whiteNChannelPickerWidget->setColor(color, uid, isNChannel);
    else if (spec == VtColor::Rgb)
        m_ui->rgbNChannelPickerWidget->setColor(color, uid, isNChannel);
}

void VtColorPickerWidget::setSelectedPickerColor(const VtColor& color)
{
    // Any index other than the white page goes to the RGB page.
    if (getPickerIndex() == WhitePage)
        setWhitePickerColor(color);
    else
        setRgbPickerColor(color);
}

void VtColorPickerWidget::setOpacitySliderWidgetOpacity(int opacity)
{
    m_ui->opacitySliderWidget->setOpacity(opacity);
}

// ---- Swatches ----------------------------------------------------------------

ColorViewWidget* VtColorPickerWidget::previewTarget() const
{
    // With comparisons off only the main swatch takes previews, whatever the selection flags say.
    if (!m_comparisonsEnabled)
        return m_ui->mainColorView;
    for (int i = 0; i < 4; ++i) {
        if (swatch(i)->isSelected())
            return swatch(i);
    }
    // With none selected there is no target; callers still emit the change signal.
    return nullptr;
}

void VtColorPickerWidget::setPreviewColor(const VtColor& color, const QString& uid)
{
    if (ColorViewWidget* target = previewTarget())
        target->setColor(color, uid);
    // Emitted even when no swatch took the colour.
    eventColorPreviewChanged();
}

void VtColorPickerWidget::setPreviewOpacity(int opacity)
{
    if (ColorViewWidget* target = previewTarget())
        target->setOpacity(opacity);
    eventColorPreviewChanged();
}

void VtColorPickerWidget::getSelectedColor(VtColor& color, QString& uid) const
{
    // Takes the first selected swatch in index order; if none is selected the outputs are left as
    // passed in.
    for (int i = 0; i < 4; ++i) {
        if (swatch(i)->isSelected()) {
            color = swatch(i)->getColor();
            uid = swatch(i)->uid();
            return;
        }
    }
}

void VtColorPickerWidget::eventColorPreviewChanged()
{
    VtColor colour;
    QString uid;
    getSelectedColor(colour, uid);
    // Main selected gives mainColorChanged; anything else, including no selection, gives
    // comparisonColorChanged.
    if (m_ui->mainColorView->isSelected())
        emit mainColorChanged(colour, uid);
    else
        emit comparisonColorChanged(colour, uid);
}

void VtColorPickerWidget::newColorPreviewSelected()
{
    // Loads the stored colour into the current page and the opacity slider before announcing the
    // selection.
    setSelectedPickerColor(m_color);
    m_ui->opacitySliderWidget->setOpacity(alpha8(m_color));
    eventColorPreviewChanged();
}

void VtColorPickerWidget::onMainSwatchSelected()
{
    // Reloads the pages, sliders and preview from the main swatch's own colour and uid.
    setColor(m_ui->mainColorView->getColor(), m_ui->mainColorView->uid(), false);
}

void VtColorPickerWidget::onComparisonSwatch1Selected()
{
    setColor(m_ui->colorComparison1->getColor(), m_ui->colorComparison1->uid(), false);
}

void VtColorPickerWidget::onComparisonSwatch2Selected()
{
    setColor(m_ui->colorComparison2->getColor(), m_ui->colorComparison2->uid(), false);
}

void VtColorPickerWidget::onComparisonSwatch3Selected()
{
    setColor(m_ui->colorComparison3->getColor(), m_ui->colorComparison3->uid(), false);
}

void VtColorPickerWidget::comparisonSwatchChanged(int index, const VtColor& color, const QString& uid)
{
    // A change in an unselected comparison swatch is not loaded into the pickers.
    if (swatch(index)->isSelected())
        setColor(color, uid, false);
}

void VtColorPickerWidget::onComparisonSwatch1Changed(VtColor color, const QString& uid)
{
    comparisonSwatchChanged(1, color, uid);
}

void VtColorPickerWidget::onComparisonSwatch2Changed(VtColor color, const QString& uid)
{
    comparisonSwatchChanged(2, color, uid);
}

void VtColorPickerWidget::onComparisonSwatch3Changed(VtColor color, const QString& uid)
{
    comparisonSwatchChanged(3, color, uid);
}

void VtColorPickerWidget::onCopyColorToMainSwatch(VtColor color, const QString& uid)
{
    const QString id = uid;
    // With main selected, a full setColor also moves the pages; otherwise only the main swatch and
    // its opacity change, and the pages keep showing the selected comparison.
    if (m_ui->mainColorView->isSelected()) {
        setColor(color, id, false);
    } else {
        m_ui->mainColorView->setColor(color, id);
        m_ui->mainColorView->setOpacity(alpha8(color));
    }
    // Emitted in both branches.
    emit mainColorChanged(color, id);
}

void VtColorPickerWidget::onAddColorToFavorites(VtColor color)
{
    emit colorAddedToFavorites(color);
}

void VtColorPickerWidget::onColorComparisonColorChanged(VtColor color, const QString& uid)
{
    setColor(color, uid, false);
}

void VtColorPickerWidget::addCurrentColorToFavorites()
{
    VtColor colour;
    QString uid;
    // With no swatch selected, a default-constructed colour is sent.
    getSelectedColor(colour, uid);
    emit colorAddedToFavorites(colour);
}

// ---- Page edits --------------------------------------------------------------

void VtColorPickerWidget::onRgbPickerColorChanged(VtColor color, const QString& uid)
{
    setColor(color, uid, true);
    // Emitted only after the colour has been applied.
    emit clearPreviousSelection();
}

void VtColorPickerWidget::onWhitePickerColorChanged(VtColor color, const QString& uid)
{
    setColor(color, uid, true);
    emit clearPreviousSelection();
}

void VtColorPickerWidget::onNChannelPickerColorChanged(VtColor& color, QString& uid)
{
    // Unlike setColor, this neither switches the page nor sets the channel page again; only the
    // current page, the opacity slider and the preview follow.
    m_color = color;
    m_ui->opacitySliderWidget->setOpacity(alpha8(m_color));
    m_uid = uid;
    setSelectedPickerColor(m_color);
    setPreviewColor(m_color, m_uid);
    emit clearPreviousSelection();
}

void VtColorPickerWidget::setIntensity(double value)
{
    // Keeps the slider in step with the white page's intensity, mapped onto 255 steps by
    // unitSteps.
    m_ui->intensitySliderWidget->setIntensity(unitSteps(value, 255));
}

void VtColorPickerWidget::onIntensityChanged(int value)
{
    // Only the white page uses intensity; e.g. a slider value of 128 sends 128 / 255.0, about
    // 0.502.
    if (getPickerIndex() == WhitePage)
        m_ui->whitePickerWidget->onIntensityChanged(value / 255.0);
}

void VtColorPickerWidget::onOpacityChanged(int value)
{
    // The current colour follows, or OK would give the old opacity.
    m_color.setAlpha8(value);
    setPreviewOpacity(value);
    // With no target, the stored uid stays as it was.
    if (ColorViewWidget* target = previewTarget())
        m_uid = target->uid();
}

// ---- Pages -------------------------------------------------------------------

void VtColorPickerWidget::setPickerIndex(int index)
{
    // Both stacks change together so the channel stack always shows the side of the current page.
    m_ui->stackedWidget->setCurrentIndex(index);
    m_ui->nChannelPickerStackedWidget->setCurrentIndex(index);
}

int VtColorPickerWidget::getPickerIndex() const
{
    return m_ui->stackedWidget->currentIndex();
}

void VtColorPickerWidget::activateRgbPickerWithoutNotification()
{
    // The outgoing page's four swatches are saved first, or loading the other page's set would
    // lose them.
    storeColorSwatchesForPicker(getPickerIndex());
    setPickerIndex(RgbPage);
    setSwatchSpecs(VtColor::Rgb);
    loadColorSwatchesForPicker(RgbPage);
    // No colour is pushed here; callers either set a new colour or call showCurrentColorOnPage.
    m_ui->intensitySliderWidget->hide();
}

void VtColorPickerWidget::activateWhitePickerWithoutNotification()
{
    storeColorSwatchesForPicker(getPickerIndex());
    setPickerIndex(WhitePage);
    setSwatchSpecs(VtColor::Yxy);
    loadColorSwatchesForPicker(WhitePage);
    m_ui->intensitySliderWidget->show();
}

void VtColorPickerWidget::activateRgbPicker()
{
    // Already on the page: only the intensity slider's visibility is reapplied and the colour is
    // left alone.
    if (getPickerIndex() == RgbPage) {
        m_ui->intensitySliderWidget->hide();
        return;
    }
    activateRgbPickerWithoutNotification();
    showCurrentColorOnPage();
}

void VtColorPickerWidget::activateWhitePicker()
{
    if (getPickerIndex() == WhitePage) {
        m_ui->intensitySliderWidget->show();
        return;
    }
    activateWhitePickerWithoutNotification();
    showCurrentColorOnPage();
}

// A page switch alone never changes the colour: the page now shown takes
// the current colour in its own form (the RGB page its RGB conversion, the
// white page the nearest white, marked as approximate when the colour is
// no white), and the selected swatch goes on holding the colour itself. The
// colour changes only when the user edits on the page.
void VtColorPickerWidget::showCurrentColorOnPage()
{
    const VtColor colour = m_color;
    const QString uid = m_uid;
    setSelectedPickerColor(colour);
    m_ui->opacitySliderWidget->setOpacity(alpha8(colour));
    VtColor channelColour = colour;
    QString channelUid = uid;
    NChannelPickerWidget* channelPage =
        getPickerIndex() == WhitePage ? m_ui->whiteNChannelPickerWidget : m_ui->rgbNChannelPickerWidget;
    // The channel page of the page now shown gets the colour, flagged when the colour is a channel
    // colour.
    channelPage->setColor(channelColour, channelUid, colour.spec == VtColor::NChannel);
    setPreviewColor(colour, uid);
}

void VtColorPickerWidget::storeColorSwatchesForPicker(int index)
{
    // Only indices 0 and 1 have a set; any other value is ignored.
    if (index < 0 || index > 1)
        return;
    for (int i = 0; i < 4; ++i) {
        m_swatches[index].colors[i] = swatch(i)->getColor();
        m_swatches[index].uids[i] = swatch(i)->uid();
    }
}

void VtColorPickerWidget::loadColorSwatchesForPicker(int index)
{
    if (index < 0 || index > 1)
        return;
    for (int i = 0; i < 4; ++i)
        swatch(i)->setColor(m_swatches[index].colors[i], m_swatches[index].uids[i]);
    // The opacity slider takes the alpha of the set's main swatch.
    m_ui->opacitySliderWidget->setOpacity(alpha8(m_swatches[index].colors[0]));
}

// ---- Options -----------------------------------------------------------------

void VtColorPickerWidget::setRgbPickerSpectrumEnabled(bool enabled)
{
    m_ui->rgbPickerWidget->setSpectrumEnabled(enabled);
}

void VtColorPickerWidget::setRgbPickerTintsAndShadesEnabled(bool enabled)
{
    m_ui->rgbPickerWidget->setTintsAndShadesEnabled(enabled);
}

void VtColorPickerWidget::setRgbPickerSpectrumZoomEnabled(bool enabled)
{
    m_ui->rgbPickerWidget->setSpectrumZoomEnabled(enabled);
}

void VtColorPickerWidget::setColorSelectorHighlightEnabled(bool enabled)
{
    m_ui->rgbPickerWidget->setColorSelectorHighlightEnabled(enabled);
}

void VtColorPickerWidget::setColorComparisonsEnabled(bool enabled)
{
    m_comparisonsEnabled = enabled;
    // Either way, the selection goes back to the main swatch.
    m_ui->mainColorView->setSelected(true);
    m_ui->colorComparison1->setSelected(false);
    m_ui->colorComparison2->setSelected(false);
    m_ui->colorComparison3->setSelected(false);
    m_ui->colorComparisonFrame->setVisible(enabled);
    for (int i = 0; i < 4; ++i)
        swatch(i)->setSelectionIndicationDisplayed(enabled);
    // Turning comparisons off reloads the pickers from the main swatch, which becomes the only
    // preview target.
    if (!enabled)
        setColor(m_ui->mainColorView->getColor(), m_ui->mainColorView->uid(), false);
}

void VtColorPickerWidget::setColorComparisonSpecs(VtColor::Spec spec)
{
    setSwatchSpecs(spec);
}

void VtColorPickerWidget::setOpacitySelectorEnabled(bool enabled)
{
    m_ui->opacitySliderWidget->setVisible(enabled);
}

void VtColorPickerWidget::setNChannnelPickerDisplayed(bool displayed)
{
    m_ui->rgbNChannelPickerWidget->setVisible(displayed);
    m_ui->whiteNChannelPickerWidget->setVisible(displayed);
    // RGB sliders are disabled while the channel pages show.
    m_ui->rgbPickerWidget->setRgbSlidersEnabled(!displayed);
    // Only the RGB-side channel page is refreshed, always flagged as a channel colour.
    if (displayed) {
        VtColor colour = m_color;
        QString uid = m_uid;
        m_ui->rgbNChannelPickerWidget->setColor(colour, uid, true);
    }
}

void VtColorPickerWidget::setFixtureDataList(QList<FixtureData> list)
{
    m_ui->rgbNChannelPickerWidget->setFixtureDataList(list);
    m_ui->whiteNChannelPickerWidget->setFixtureDataList(list);
}

void VtColorPickerWidget::setSelectedProfile(ColorUtils::TintlockProfileID id, bool flag)
{
    m_ui->rgbNChannelPickerWidget->setSelectedProfile(id, flag);
    m_ui->whiteNChannelPickerWidget->setSelectedProfile(id, flag);
    // Each channel page first stores the profile and then reacts to it.
    m_ui->rgbNChannelPickerWidget->onTintlockProfileChanged(id);
    m_ui->whiteNChannelPickerWidget->onTintlockProfileChanged(id);
}

// ---- Hand-over between pickers -------------------------------------------------

void VtColorPickerWidget::reset()
{
    // Every reset after the first in the process restores the class-wide sets and puts each set's
    // main colour into its page.
    if (m_initialized) {
        copyColorSwatches(m_swatches, m_persistentColorSwatches);
        loadColorSwatchesForPicker(getPickerIndex());
        m_ui->rgbPickerWidget->setColor(m_swatches[RgbPage].colors[0]);
        m_ui->whitePickerWidget->setColor(m_swatches[WhitePage].colors[0], true);
    } else {
        // First reset in the process: the flag is set, defaults are built in the class-wide sets
        // and then copied to this instance.
        m_initialized = true;
        initializeColorSwatches();
        copyColorSwatches(m_swatches, m_persistentColorSwatches);
        // The RGB set is loaded, matching the page the form opens on.
        loadColorSwatchesForPicker(RgbPage);
    }
    m_ui->mainColorView->setIsMainColor(true);
    m_ui->rgbPickerWidget->reset();
    m_ui->whitePickerWidget->reset();
}

void VtColorPickerWidget::initializeColorSwatches()
{
    ColorSwatches& rgb = m_persistentColorSwatches[RgbPage];
    // Slot 0 of each set takes the page's current colour, slots 1–3 take defaults, and every uid
    // is cleared.
    rgb.colors[0] = m_ui->rgbPickerWidget->getColor();
    ColorSwatches& white = m_persistentColorSwatches[WhitePage];
    white.colors[0] = m_ui->whitePickerWidget->getColor();
    for (int i = 1; i < 4; ++i) {
        rgb.colors[i] = ColorScreenRepresentation::getDefaultRGBSwatchColor();
        white.colors[i] = ColorScreenRepresentation::getDefaultxySwatchColor();
    }
    for (int i = 0; i < 4; ++i) {
        rgb.uids[i].clear();
        white.uids[i].clear();
    }
}

void VtColorPickerWidget::copyColorSwatches(ColorSwatches* to, const ColorSwatches* from)
{
    // Copies both page sets, RgbPage and WhitePage, by value.
    for (int set = 0; set < 2; ++set)
        to[set] = from[set];
}

void VtColorPickerWidget::saveSettings()
{
    m_ui->rgbPickerWidget->saveSettings();
    m_ui->whitePickerWidget->saveSettings();
    // The shown swatches go into their page's set first, so the copy to class-wide storage
    // includes current edits.
    storeColorSwatchesForPicker(getPickerIndex());
    copyColorSwatches(m_persistentColorSwatches, m_swatches);
}

void VtColorPickerWidget::loadPersistentColorSwatches()
{
    copyColorSwatches(m_swatches, m_persistentColorSwatches);
}

void VtColorPickerWidget::storePersistentColorSwatches()
{
    copyColorSwatches(m_persistentColorSwatches, m_swatches);
}

void VtColorPickerWidget::reloadPreviousSwatches()
{
    // Restores the shown swatches from this instance's sets and puts each set's main colour back
    // into its page, leaving the class-wide sets untouched.
    loadColorSwatchesForPicker(getPickerIndex());
    m_ui->rgbPickerWidget->setColor(m_swatches[RgbPage].colors[0]);
    m_ui->whitePickerWidget->setColor(m_swatches[WhitePage].colors[0], true);
}

} // namespace VtColorPickerLib
