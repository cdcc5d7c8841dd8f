#pragma once

#include "fixturedata.h"
#include "fixtureprofile.h"
#include "vtcolor.h"

#include <QList>
#include <QString>
#include <QWidget>

class QHideEvent;
class Ui_ColorPickerWidget;
class QShowEvent;

// The body of the "Select Color" dialog: the colour picker, the library
// panel and the picker buttons above OK and Cancel. Reports every main or
// comparison colour change as mainColorChanged, turns OK and Cancel into
// accepted() and rejected() for the host dialog, and saves the picker's
// settings whenever it is hidden (every way the dialog closes).
class ColorPickerWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ColorPickerWidget(QWidget* parent = nullptr);
    ~ColorPickerWidget() override;

    void setColor(VtColor color);
    void setFixtureProfiles(QList<FixtureProfile> profiles);
    void setSelectedProfile(ColorUtils::TintlockProfileID id, bool tintlockEnabled);

    // One record per profile id; an id seen more than once is kept once,
    // with state 2, where it last occurred.
    static QList<VtColorPickerLib::FixtureData> fixtureDataFromProfiles(const QList<FixtureProfile>& profiles);

signals:
    void mainColorChanged(VtColor color);
    void accepted();
    void rejected();

public slots:
    void on_colorPicker_mainColorChanged(VtColor color);
    void on_colorPicker_comparisonColorChanged(VtColor color);
    void handleAddToFavorites(VtColor color);
    void on_dialogButtonBox_accepted();
    void on_dialogButtonBox_rejected();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString m_initialColorText;
    Ui_ColorPickerWidget* m_ui;
};
