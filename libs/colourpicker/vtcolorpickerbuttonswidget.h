#pragma once

#include "vtcolor.h"

#include <QWidget>

namespace Ui {
class VtColorPickerButtonsWidget;
}

namespace VtColorPickerLib {

class VtColorPicker;

// The four buttons of a picker's button row, as single values and as bits
// of a mask.
enum ColorPickerButton {
    ShowRgbPickerButton = 1,
    ShowWhitePickerButton = 2,
    ShowNChannelPickerButton = 4,
    AddToFavoritesButton = 8,
};

// A row of tool buttons that drives a bound picker from outside: RGB page,
// white page, channel pages shown or not, and add to swatches. Follows the
// page the picker chooses for a colour. Its checked states are kept in the
// application's default settings, written only by saveSettings.
class VtColorPickerButtonsWidget : public QWidget
{
    Q_OBJECT

public:
    static const QString RgbPickerDisplayedKey;      // "colorPickerRGBPickerDisplayed"
    static const QString WhitePickerDisplayedKey;    // "colorPickerWhitePickerDisplayed"
    static const QString NChannelPickerDisplayedKey; // "colorPickerNChannelPickerDisplayed"

    explicit VtColorPickerButtonsWidget(QWidget* parent = nullptr);
    ~VtColorPickerButtonsWidget() override;

    void setColorPicker(VtColorPicker* picker);
    void setButtonEnabled(ColorPickerButton button, bool enabled);
    void setEnabledButtons(int mask);
    void updateButtonVisibility();
    void loadSettings();
    void saveSettings();
    void reset();
    void updateButtonControlledDisplays();
    void setButtonsForColor(const VtColor& color);

signals:
    void clearPreviousSelection();

public slots:
    void updateColorPickerDisplay();
    void updateNChannelWidgetDisplay();
    void addToFavoritesButtonClicked();
    void updatePickerButtons(int selectedPickerIndex, bool enableSliders);

private:
    void setupButtonIcons();
    void setupButtonConnections();
    bool channelButtonChecked() const;

    ::Ui::VtColorPickerButtonsWidget* m_ui;
    VtColorPicker* m_picker = nullptr;
    bool m_showRgb = true;
    bool m_showWhite = true;
    bool m_showNChannel = true;
    bool m_showAddToFavorites = true;
};

} // namespace VtColorPickerLib
