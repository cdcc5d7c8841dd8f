#pragma once

#include "fixturedata.h"
#include "vtcolor.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace VtColorPickerLib {

class VtColorPickerWidget;

// The colour picker other code embeds: a thin face over the picker body that
// forwards every call and relays its signals. The first picker of a process
// seeds the colour library with the default favourites, then loads the
// preset lists and the user's colour file.
class VtColorPicker : public QWidget
{
    Q_OBJECT

public:
    explicit VtColorPicker(QWidget* parent = nullptr);
    ~VtColorPicker() override;

    VtColor getColor() const;
    void saveSettings();
    void reset();
    void activateRgbPicker();
    void activateWhitePicker();
    void setRgbPickerSpectrumEnabled(bool enabled);
    void setRgbPickerTintsAndShadesEnabled(bool enabled);
    void setRgbPickerSpectrumZoomEnabled(bool enabled);
    void setColorSelectorHighlightEnabled(bool enabled);
    void setColorComparisonsEnabled(bool enabled);
    void setOpacitySelectorEnabled(bool enabled);
    void setNChannnelPickerDisplayed(bool displayed);
    void addCurrentColorToFavorites();
    void setColorDraggingEnabled(bool enabled);
    void setFixtureDataList(QList<FixtureData> list);
    void setSelectedProfile(ColorUtils::TintlockProfileID id, bool flag);

    VtColorPickerWidget* body() const { return m_body; }

    static void addDefaultRgbFavorites();
    static void addDefaultWhiteFavorites();
    static void createDefaultColorWithName(const VtColor& color, const QString& name);
    static QString getNominalCCTFavoriteName(int cct);

signals:
    void mainColorChanged(VtColor color, const QString& uid);
    void comparisonColorChanged(VtColor color, const QString& uid);
    void colorAddedToFavorites(VtColor color);
    void pickerSetOnSetColor(int index, bool isNChannel);
    void clearPreviousSelection();

public slots:
    void setColor(const VtColor& color, const QString& uid);
    void setColorAndSelectMainPreview(const VtColor& color, const QString& uid);

private:
    VtColorPickerWidget* m_body = nullptr;
};

} // namespace VtColorPickerLib
