#pragma once

#include "vtcolor.h"

#include <QString>
#include <QWidget>

class QDragEnterEvent;
class QDropEvent;
class QShortcut;

namespace Ui {
class WhitePickerWidget;
}

namespace VtColorPickerLib {

// The picker page for whites. A white is a Yxy colour: its chromaticity
// comes from the black-body curve selector or from the colour temperature
// and tint sliders, its Y is the intensity the picker hands in. The page
// keeps the three controls in step, always shows the colour moved into the
// valid white area, nudges it toward a primary with six shortcuts and
// takes dropped whites. It keeps no settings.
class WhitePickerWidget : public QWidget
{
    Q_OBJECT

public:
    explicit WhitePickerWidget(QWidget* parent = nullptr);
    ~WhitePickerWidget() override;

    // Emits nothing; the controls show the nearest valid white.
    void setColor(VtColor color, bool inWhiteRange);
    VtColor getColor() const { return m_color; }
    VtColor validColor() const { return m_validColor; }
    double intensity() const { return m_intensity; }
    void updateCCTAndTintSliders(VtColor color);
    // Forms the colour from a CCT and tint (the tint limited from above to
    // the valid area) and emits it.
    void updateColor(int cct, int tint, double Y);
    void setBlackBodyCurveWidgetColor(VtColor color, bool inWhiteRange);
    void setDefaultColor();
    void eventColorChanged(VtColor color, const QString& uid);
    void eventIntensityChanged(double intensity);
    void reset();
    void loadSettings();
    void saveSettings();

signals:
    void colorChanged(VtColor color, const QString& uid);
    void intensityChanged(qreal intensity);

public slots:
    void onIntensityChanged(double intensity);
    void onBlackBodyCurveColorChanged(VtColor color);
    void onColorTempChanged(int cct);
    void onColorTintChanged(int tint);
    void onIncreaseRed();
    void onDecreaseRed();
    void onIncreaseGreen();
    void onDecreaseGreen();
    void onIncreaseBlue();
    void onDecreaseBlue();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void initializeConnections();
    void initializeShortcuts();
    QShortcut* addShortcut(const char* keys, void (WhitePickerWidget::*slot)());
    static bool acceptsColour(const VtColor& color);
    // The move action for a drag from this page, else the proposed one.
    void acceptDrag(QDropEvent* event);

    ::Ui::WhitePickerWidget* m_ui;
    VtColor m_color;
    VtColor m_validColor;
    double m_intensity = 1.0;
    QShortcut* m_shortcuts[6] = {};
};

} // namespace VtColorPickerLib
