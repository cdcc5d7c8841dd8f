/*
 * Tool-button row bound to one VtColorPicker. The RGB and white buttons choose which page the
 * picker shows, the channel button shows or hides its channel pages, and the fourth adds the
 * current colour to favourites. Button checks come from QSettings at construction and on reset,
 * and are written back only through saveSettings. In the other direction, the picker's
 * pickerSetOnSetColor signal and setButtonsForColor move the checks to match the page the picker
 * chose, without emitting this widget's signals. Each button's visibility is set through its own
 * flag or through a bit mask.
 */
#include "vtcolorpickerbuttonswidget.h"

#include "vtcolorpicker.h"

#include "ui_vtcolorpickerbuttonswidget.h"

#include <QSettings>

namespace VtColorPickerLib {

// Keys in the application's default QSettings scope for the three page buttons' checked states.
const QString VtColorPickerButtonsWidget::RgbPickerDisplayedKey = QStringLiteral("colorPickerRGBPickerDisplayed");
const QString VtColorPickerButtonsWidget::WhitePickerDisplayedKey =
    QStringLiteral("colorPickerWhitePickerDisplayed");
const QString VtColorPickerButtonsWidget::NChannelPickerDisplayedKey =
    QStringLiteral("colorPickerNChannelPickerDisplayed");

VtColorPickerButtonsWidget::VtColorPickerButtonsWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(new ::Ui::VtColorPickerButtonsWidget)
{
    // The form must exist before icons, connections and loaded checks touch its buttons; loading
    // the checks last sets the buttons without calling a picker, since none is bound yet.
    m_ui->setupUi(this);
    setupButtonIcons();
    setupButtonConnections();
    loadSettings();
}

VtColorPickerButtonsWidget::~VtColorPickerButtonsWidget()
{
    delete m_ui;
}

void VtColorPickerButtonsWidget::setupButtonIcons()
{
    m_ui->showRgbPickerButton->setIcon(QIcon(QStringLiteral(":/images/SpectrumThumbnail.png")));
    m_ui->showRgbPickerButton->setIconSize(QSize(17, 16));
    m_ui->showWhitePickerButton->setIcon(QIcon(QStringLiteral(":/images/BlackBodyCurveThumbnail.png")));
    m_ui->showWhitePickerButton->setIconSize(QSize(17, 16));
    m_ui->showNChannelPickerButton->setIcon(QIcon(QStringLiteral(":/images/NChannelPickerThumbnail.png")));
    m_ui->showNChannelPickerButton->setIconSize(QSize(17, 16));
    m_ui->addToFavoritesButton->setIcon(QIcon(QStringLiteral(":/images/AddToFavorites.png")));
    m_ui->addToFavoritesButton->setIconSize(QSize(17, 15));
}

void VtColorPickerButtonsWidget::setupButtonConnections()
{
    // Every connection uses clicked, which setChecked does not emit, so the checks set in code
    // elsewhere never reach the picker through these slots.
    connect(m_ui->showRgbPickerButton, &QToolButton::clicked, this,
            &VtColorPickerButtonsWidget::updateColorPickerDisplay);
    connect(m_ui->showWhitePickerButton, &QToolButton::clicked, this,
            &VtColorPickerButtonsWidget::updateColorPickerDisplay);
    connect(m_ui->showNChannelPickerButton, &QToolButton::clicked, this,
            &VtColorPickerButtonsWidget::updateNChannelWidgetDisplay);
    connect(m_ui->addToFavoritesButton, &QToolButton::clicked, this,
            &VtColorPickerButtonsWidget::addToFavoritesButtonClicked);
}

bool VtColorPickerButtonsWidget::channelButtonChecked() const
{
    return m_ui->showNChannelPickerButton->isChecked();
}

void VtColorPickerButtonsWidget::setColorPicker(VtColorPicker* picker)
{
    m_picker = picker;
    // A null picker unbinds: later slot calls see no picker and do nothing.
    if (!m_picker)
        return;
    // UniqueConnection keeps repeated binding of the same picker from connecting
    // updatePickerButtons twice.
    connect(m_picker, &VtColorPicker::pickerSetOnSetColor, this, &VtColorPickerButtonsWidget::updatePickerButtons,
            Qt::UniqueConnection);
    // Pushes the current checks to the newly bound picker so its page and channel pages match the
    // buttons.
    updateColorPickerDisplay();
    m_picker->setNChannnelPickerDisplayed(channelButtonChecked());
}

void VtColorPickerButtonsWidget::setButtonEnabled(ColorPickerButton button, bool enabled)
{
    switch (button) {
    case ShowRgbPickerButton:
        m_showRgb = enabled;
        break;
    case ShowWhitePickerButton:
        m_showWhite = enabled;
        break;
    case ShowNChannelPickerButton:
        m_showNChannel = enabled;
        break;
    case AddToFavoritesButton:
        m_showAddToFavorites = enabled;
        break;
    }
    // Visibility is reapplied after each single-flag change so the divider rule sees the new
    // count.
    updateButtonVisibility();
}

void VtColorPickerButtonsWidget::setEnabledButtons(int mask)
{
    // Each flag tests one bit of the mask; e.g. mask 5 shows the RGB and channel buttons and hides
    // the white and favourites buttons.
    m_showRgb = mask & ShowRgbPickerButton;
    m_showWhite = mask & ShowWhitePickerButton;
    m_showNChannel = mask & ShowNChannelPickerButton;
    m_showAddToFavorites = mask & AddToFavoritesButton;
    updateButtonVisibility();
}

void VtColorPickerButtonsWidget::updateButtonVisibility()
{
    m_ui->showRgbPickerButton->setVisible(m_showRgb);
    m_ui->showWhitePickerButton->setVisible(m_showWhite);
    m_ui->showNChannelPickerButton->setVisible(m_showNChannel);
    m_ui->addToFavoritesButton->setVisible(m_showAddToFavorites);
    // The divider shows only with the favourites button and at least two page buttons: RGB, white
    // and favourites shows it, RGB and favourites alone does not.
    const int pickerButtons = int(m_showRgb) + int(m_showWhite) + int(m_showNChannel);
    m_ui->buttonDivider->setVisible(m_showAddToFavorites && pickerButtons >= 2);
}

void VtColorPickerButtonsWidget::loadSettings()
{
    // A value that is not a boolean reads as the key's default.
    auto readFlag = [](QSettings& settings, const QString& key, bool fallback) {
        const QVariant value = settings.value(key);
        // A missing key yields the given default.
        if (!value.isValid())
            return fallback;
        // Matching ignores case and surrounding spaces, so " TRUE " reads as true and "yes" falls
        // back to the default.
        const QString text = value.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1"))
            return true;
        if (text == QLatin1String("false") || text == QLatin1String("0"))
            return false;
        return fallback;
    };
    QSettings settings;
    // Without saved values the RGB button starts checked and the white and channel buttons
    // unchecked.
    m_ui->showRgbPickerButton->setChecked(readFlag(settings, RgbPickerDisplayedKey, true));
    m_ui->showWhitePickerButton->setChecked(readFlag(settings, WhitePickerDisplayedKey, false));
    m_ui->showNChannelPickerButton->setChecked(readFlag(settings, NChannelPickerDisplayedKey, false));
}

void VtColorPickerButtonsWidget::saveSettings()
{
    QSettings settings;
    settings.setValue(RgbPickerDisplayedKey, m_ui->showRgbPickerButton->isChecked());
    settings.setValue(WhitePickerDisplayedKey, m_ui->showWhitePickerButton->isChecked());
    settings.setValue(NChannelPickerDisplayedKey, channelButtonChecked());
}

void VtColorPickerButtonsWidget::reset()
{
    // Restores the saved checks and then applies them, since loadSettings alone only moves the
    // buttons.
    loadSettings();
    updateButtonControlledDisplays();
}

void VtColorPickerButtonsWidget::updateButtonControlledDisplays()
{
    updateColorPickerDisplay();
    if (m_picker)
        m_picker->setNChannnelPickerDisplayed(channelButtonChecked());
}

void VtColorPickerButtonsWidget::updateColorPickerDisplay()
{
    // Without a picker nothing is cleared or activated.
    if (!m_picker)
        return;
    emit clearPreviousSelection();
    // RGB wins when both are checked; with neither checked the picker keeps its current page.
    if (m_ui->showRgbPickerButton->isChecked())
        m_picker->activateRgbPicker();
    else if (m_ui->showWhitePickerButton->isChecked())
        m_picker->activateWhitePicker();
}

void VtColorPickerButtonsWidget::updateNChannelWidgetDisplay()
{
    if (m_picker)
        m_picker->setNChannnelPickerDisplayed(channelButtonChecked());
}

void VtColorPickerButtonsWidget::addToFavoritesButtonClicked()
{
    if (m_picker)
        m_picker->addCurrentColorToFavorites();
}

void VtColorPickerButtonsWidget::updatePickerButtons(int selectedPickerIndex, bool enableSliders)
{
    // Blocks this widget's own signals for the update and then restores the earlier state, so a
    // call made while already blocked stays blocked.
    const bool wasBlocked = blockSignals(true);
    // Index 0 checks RGB and 1 checks white; any other index leaves both page buttons unchecked.
    if (selectedPickerIndex == 0) {
        m_ui->showRgbPickerButton->setChecked(true);
    } else if (selectedPickerIndex == 1) {
        m_ui->showWhitePickerButton->setChecked(true);
    } else {
        // Auto-exclusive buttons refuse to uncheck the checked one directly.
        m_ui->showRgbPickerButton->setAutoExclusive(false);
        m_ui->showWhitePickerButton->setAutoExclusive(false);
        m_ui->showRgbPickerButton->setChecked(false);
        m_ui->showWhitePickerButton->setChecked(false);
        // Exclusivity is restored once both are off, so later clicks again keep only one page
        // button checked.
        m_ui->showRgbPickerButton->setAutoExclusive(true);
        m_ui->showWhitePickerButton->setAutoExclusive(true);
    }
    // The picker's channel pages are then set from the button, keeping the two in step.
    m_ui->showNChannelPickerButton->setChecked(enableSliders);
    if (m_picker)
        m_picker->setNChannnelPickerDisplayed(channelButtonChecked());
    blockSignals(wasBlocked);
}

void VtColorPickerButtonsWidget::setButtonsForColor(const VtColor& color)
{
    // Acts only when a picker is bound and that picker's signals are blocked; otherwise returns
    // without change.
    if (!m_picker || !m_picker->signalsBlocked())
        return;
    // Yxy colours and channel colours with display 1 choose the white button, all others RGB. The
    // channel button stays checked if it was and is checked for any NChannel colour, e.g. an
    // NChannel colour with display 0 gives index 0 with channels shown.
    const bool white = color.spec == VtColor::Yxy
                       || (color.spec == VtColor::NChannel && color.ct.nch.nChannelDisplay == 1);
    updatePickerButtons(white ? 1 : 0, channelButtonChecked() || color.spec == VtColor::NChannel);
}

} // namespace VtColorPickerLib
