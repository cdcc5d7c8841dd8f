#pragma once

#include "fixturedata.h"
#include "vtcolor.h"

#include <QList>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>

class QDragEnterEvent;
class QDropEvent;
class QMessageBox;

namespace Ui {
class NChannelPickerWidget;
}

namespace VtColorPickerLib {

// Shows a colour as the DMX values one fixture colour profile would get,
// one slider per channel, and turns slider moves into a channel colour
// (spec NChannel) of the profile chosen in the combo box, with the Tintlock
// flag of the "+ Tintlock" box. The picker holds one under the RGB page
// (channel colours shown as colours) and one under the white page (shown
// as whites). setColor emits nothing itself; a box state it changes does.
class NChannelPickerWidget : public QWidget
{
    Q_OBJECT

public:
    // Shows the information box; the default runs it modally. Tests replace
    // it; an empty runner restores the default.
    using InfoBoxRunner = std::function<void(QMessageBox& box)>;
    static void setInfoBoxRunner(InfoBoxRunner runner);

    explicit NChannelPickerWidget(QWidget* parent = nullptr);
    ~NChannelPickerWidget() override;

    void setColor(VtColor& color, QString& id, bool isNChannel);
    void setFixtureDataList(QList<FixtureData> list);
    QList<FixtureData> fixtureDataList() const { return m_fixtureList; }
    void setSelectedProfile(ColorUtils::TintlockProfileID id, bool tintlock);
    void setDisplayedColorSpec(VtColor::Spec spec);
    // True when channel colours are shown as whites.
    bool getRenderType() const;
    VtColor channelColor() const { return m_channelColor; }

    static bool checkIsTintlockForced(ColorUtils::TintlockProfileID id);
    void setupCheckBox(ColorUtils::TintlockProfileID id);
    void setTintlockProfile(VtColor& color);
    void setSliderNames(VtColor& color);
    void setSlidersToColor(VtColor& color);
    void setupSliders(VtColor& color);
    void updateColor(VtColor& color, ColorUtils::ChannelConfiguration configuration,
                     ColorUtils::TintlockProfileID profile, bool tintlock);
    QVector<int> getDmxFromColor(VtColor& color);
    QVector<int> getDmxFromNChannelColor(VtColor& color);
    QVector<int> getDmxFromNonNChannelColor(VtColor& color);
    void getnChannelFromColor(VtColor& color, unsigned short* values, ColorUtils::ChannelConfiguration configuration,
                              ColorUtils::TintlockProfileID profile);
    static QVector<int> getDmxFromNChannel(const unsigned short* values, int count);
    VtColor getColorFromDmx(const QVector<int>& values);
    VtColor getColorFromNChannel(const QVector<double>& values, ColorUtils::ChannelConfiguration configuration,
                                 ColorUtils::TintlockProfileID profile, bool tintlock);

signals:
    void colorChanged(VtColor& color, QString& uid);

public slots:
    void onTintlockProfileChanged(ColorUtils::TintlockProfileID id);
    void onTintlockCheckBoxStateChanged(int state);
    void onDmxChanged(QVector<int> values);
    void onInfoButton();
    void on_tintlockCheckBox_clicked();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    ColorUtils::TintlockProfileID currentProfile() const;
    quint32 displayFlag() const;
    void setTabOrderComboBeforeSliders();
    void announce();
    void acceptDrag(QDropEvent* event);

    ::Ui::NChannelPickerWidget* m_ui;
    VtColor::Spec m_displayedColorSpec = VtColor::Rgb;
    VtColor m_channelColor;
    bool m_hasFixtureList = false;
    QList<FixtureData> m_fixtureList;
    bool m_userTintlockChoice = false;
};

} // namespace VtColorPickerLib
