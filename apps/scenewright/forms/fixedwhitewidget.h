#pragma once

#include "spinboxedits.h"

#include <QWidget>

class Effect;
class Ui_FixedWhiteWidget;

// The parameter form of a "White Fixed Color" effect: the white-levels box,
// whose input type turns between the colour temperature and intensity page
// and the warm and cool levels page. Each page keeps its values while
// hidden; the input type only chooses which pair the effect plays.
class FixedWhiteWidget : public QWidget
{
    Q_OBJECT

public:
    explicit FixedWhiteWidget(Effect* effect, QWidget* parent = nullptr);
    ~FixedWhiteWidget() override;

    // The sliders pass a change on to the effect through their change
    // signals; the level setters block their controls' signals and the
    // input type is written on a user's choice only, so those three change
    // the controls alone (and setInputType turns no page).
    void setTemperature(int value);
    void setIntensity(int value);
    void setCool(int value);
    void setWarm(int value);
    void setInputType(int index);

signals:
    void valueChanged(QString, QString);

public slots:
    void handleTemperatureChanged(int value);
    void handleIntensityChanged(int value);
    void handleCoolChanged(int value);
    void handleWarmChanged(int value);
    void handleInputTypeChanged(int index);

private:
    Ui_FixedWhiteWidget* m_ui;
    // The user's edits of the spin boxes; goes before the boxes.
    SpinBoxEdits m_spinEdits;
    Effect* m_effect = nullptr;
};
