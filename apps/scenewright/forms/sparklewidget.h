#pragma once

#include "vtcolor.h"

#include <QWidget>

class Effect;
class MapModel;
class QFrame;
class Ui_SparkleWidget;

// The parameter form of a "Sparkle" effect: decay, density and time
// constant, and the sparkle and background colours chosen live in the
// "Select Color" dialog, each with its transparent box.
class SparkleWidget : public QWidget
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

    // Set a control; a value that differs reaches the effect through the
    // control's own change signal.
    void setDecay(int value);
    void setDensity(int value);
    void setTime(int seconds);
    void setSparkleTrans(bool transparent);
    void setBgTrans(bool transparent);

signals:
    void valueChanged(QString, QString);

public slots:
    void handleDecayChanged(int value);
    void handleDensityChanged(int value);
    void chooseSparkleColorClicked();
    void handleGotNewSparkleColor(VtColor color);
    void chooseBgColorClicked();
    void handleGotNewBgColor(VtColor color);
    void handleSparkleTransToggled(bool transparent);
    void handleBgTransToggled(bool transparent);
    void handleTimeChanged(int seconds);

private:
    VtColor m_sparkleColor;
    VtColor m_bgColor;
    Ui_SparkleWidget* m_ui;
    Effect* m_effect = nullptr;
    MapModel* m_model = nullptr;
};
