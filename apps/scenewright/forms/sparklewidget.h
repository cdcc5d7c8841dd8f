#pragma once

#include "sparkleform.h"
#include "vtcolor.h"

class Effect;
class MapModel;
class Ui_SparkleWidget;

// The parameter form of a "Sparkle" effect: decay, density and time
// constant, and the sparkle and background colours chosen live in the
// "Select Color" dialog, each with its transparent box. The decay, density
// and transparent boxes and the setters are the shared SparkleForm's.
class SparkleWidget : public SparkleForm
{
    Q_OBJECT

public:
    SparkleWidget(Effect* effect, MapModel* model, QWidget* parent = nullptr);
    ~SparkleWidget() override;

    // The swatches show the colour; the effect is not written.
    void setSparkleColor(VtColor color);
    void setBgColor(VtColor color);
    VtColor sparkleColor() const { return m_sparkleColor; }
    VtColor bgColor() const { return m_bgColor; }

    // The colour dialog for the field named by which ("sparkle" or
    // "background"), starting from colour.
    void chooseColorClicked(VtColor colour, QString which);

public slots:
    void chooseSparkleColorClicked();
    void handleGotNewSparkleColor(VtColor color);
    void chooseBgColorClicked();
    void handleGotNewBgColor(VtColor color);
    void handleTimeChanged(int seconds);

private:
    VtColor m_sparkleColor;
    VtColor m_bgColor;
    Ui_SparkleWidget* m_ui;
    MapModel* m_model = nullptr;
};
