#pragma once

#include "fixturedata.h"
#include "vtcolor.h"

#include <QList>
#include <QString>
#include <QWidget>

class QShortcut;

namespace Ui {
class VtColorPickerWidget;
}

namespace VtColorPickerLib {

class ColorViewWidget;
class NChannelPickerWidget;
class RgbPickerWidget;
class WhitePickerWidget;

// The colours of one page's four swatches: main, then comparisons 1 to 3,
// with the library id each came with (empty when none).
struct ColorSwatches
{
    VtColor colors[4];
    QString uids[4];
};

// The body of the colour picker: the RGB and white pages in one stack, the
// two channel pages in another, the opacity and intensity sliders, the main
// swatch and three comparison swatches. Sends every colour to the page its
// form calls for, keeps one swatch set per page, and hands the swatch sets
// to the next picker of the process through class-wide members.
class VtColorPickerWidget : public QWidget
{
    Q_OBJECT

public:
    enum { RgbPage = 0, WhitePage = 1 };

    explicit VtColorPickerWidget(QWidget* parent = nullptr);
    ~VtColorPickerWidget() override;

    VtColor getColor() const { return m_color; }
    QString getColorUid() const { return m_uid; }
    void getSelectedColor(VtColor& color, QString& uid) const;
    void setColorAndSelectMainPreview(const VtColor& color, const QString& uid);
    void saveSettings();
    void reset();

    void activateRgbPicker();
    void activateWhitePicker();
    void activateRgbPickerWithoutNotification();
    void activateWhitePickerWithoutNotification();

    void setRgbPickerSpectrumEnabled(bool enabled);
    void setRgbPickerTintsAndShadesEnabled(bool enabled);
    void setRgbPickerSpectrumZoomEnabled(bool enabled);
    void setColorSelectorHighlightEnabled(bool enabled);
    void setColorComparisonsEnabled(bool enabled);
    void setColorComparisonSpecs(VtColor::Spec spec);
    void setOpacitySelectorEnabled(bool enabled);
    void setNChannnelPickerDisplayed(bool displayed);
    void addCurrentColorToFavorites();
    void setFixtureDataList(QList<FixtureData> list);
    void setSelectedProfile(ColorUtils::TintlockProfileID id, bool flag);

    void setPickerIndex(int index);
    int getPickerIndex() const;
    void setRgbPickerColor(const VtColor& color);
    void setWhitePickerColor(const VtColor& color);
    void setNChannelPickerColor(VtColor color, QString uid, VtColor::Spec spec, bool isNChannel);
    void setSelectedPickerColor(const VtColor& color);
    void setOpacitySliderWidgetOpacity(int opacity);
    bool treatColorAsRgb(const VtColor& color) const;
    bool treatColorAsWhite(const VtColor& color) const;
    bool isNChannelSelectionDisplayed(const VtColor& color) const;
    void loadPersistentColorSwatches();
    void storePersistentColorSwatches();
    void reloadPreviousSwatches();
    static void copyColorSwatches(ColorSwatches* to, const ColorSwatches* from);
    void storeColorSwatchesForPicker(int index);
    void loadColorSwatchesForPicker(int index);
    void initializeColorSwatches();
    void newColorPreviewSelected();
    void initializeNChannelPickers();
    void setPreviewColor(const VtColor& color, const QString& uid);
    void setPreviewOpacity(int opacity);
    void eventColorPreviewChanged();

    // The parts, for the facade's callers and for tests.
    RgbPickerWidget* rgbPage() const;
    WhitePickerWidget* whitePage() const;
    NChannelPickerWidget* rgbChannelPage() const;
    NChannelPickerWidget* whiteChannelPage() const;
    ColorViewWidget* swatch(int index) const;

    // Forgets what earlier pickers of the process left behind, as if none
    // had been built. For tests only.
    static void resetClassStateForTesting();

signals:
    void mainColorChanged(VtColor color, const QString& uid);
    void comparisonColorChanged(VtColor color, const QString& uid);
    void colorAddedToFavorites(VtColor color);
    void pickerSetOnSetColor(int index, bool isNChannel);
    void clearPreviousSelection();

public slots:
    void setColor(const VtColor& color, const QString& uid, bool isLocalColorChange);
    void setColor(const VtColor& color, const QString& uid);
    void setIntensity(double value);
    void onIntensityChanged(int value);
    void onOpacityChanged(int value);
    void onRgbPickerColorChanged(VtColor color, const QString& uid);
    void onWhitePickerColorChanged(VtColor color, const QString& uid);
    void onNChannelPickerColorChanged(VtColor& color, QString& uid);
    void onMainSwatchSelected();
    void onComparisonSwatch1Selected();
    void onComparisonSwatch2Selected();
    void onComparisonSwatch3Selected();
    void onComparisonSwatch1Changed(VtColor color, const QString& uid);
    void onComparisonSwatch2Changed(VtColor color, const QString& uid);
    void onComparisonSwatch3Changed(VtColor color, const QString& uid);
    void onCopyColorToMainSwatch(VtColor color, const QString& uid);
    void onAddColorToFavorites(VtColor color);
    void onColorComparisonColorChanged(VtColor color, const QString& uid);

private:
    void initializeConnections();
    void initializeGeneralComparisonSwatchConnections(ColorViewWidget* swatch);
    void initializeShortcuts();
    void selectCorrectPickerForColor(const VtColor& color, bool setPickerColor);
    void showCurrentColorOnPage();
    void setSwatchSpecs(VtColor::Spec spec);
    // The swatch a new colour or opacity goes to; null when none is selected.
    ColorViewWidget* previewTarget() const;
    void comparisonSwatchChanged(int index, const VtColor& color, const QString& uid);

    static bool m_initialized;
    static ColorSwatches m_persistentColorSwatches[2];

    ::Ui::VtColorPickerWidget* m_ui;
    VtColor m_color;
    QString m_uid;
    ColorSwatches m_swatches[2];
    bool m_comparisonsEnabled = true;
    QShortcut* m_shortcuts[3] = {};
};

} // namespace VtColorPickerLib
