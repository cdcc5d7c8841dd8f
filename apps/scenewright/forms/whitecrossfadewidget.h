#pragma once

#include "spinboxedits.h"

#include <QWidget>

class Effect;
class Ui_WhiteCrossFadeWidget;

// The parameter form of a "White Cross Fade" effect: the fade time in
// seconds and two white-levels boxes, the starting and the ending white,
// each with its input type, its two pages and its transparent box.
class WhiteCrossFadeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit WhiteCrossFadeWidget(Effect* effect, QWidget* parent = nullptr);
    ~WhiteCrossFadeWidget() override;

    // Set a control. A temperature or intensity slider, a transparent box or
    // the time text passes a change on to the effect through its change
    // signal; the level setters block their controls' signals and the input
    // types are written on a user's choice only, so those change the
    // controls alone and turn no page.
    void setTemperatureStart(int value);
    void setIntensityStart(int value);
    void setInputTypeStart(int index);
    void setWarmStart(int value);
    void setCoolStart(int value);
    void setStartTransparency(bool transparent);
    void setTemperatureEnd(int value);
    void setIntensityEnd(int value);
    void setInputTypeEnd(int index);
    void setWarmEnd(int value);
    void setCoolEnd(int value);
    void setEndTransparency(bool transparent);
    void setCycleTime(const QString& text);

signals:
    void valueChanged(QString key, QString value);

public slots:
    void handleCycleTimeChanged(QString text);
    void handleStartTransparencyChanged(bool transparent);
    void handleEndTransparencyChanged(bool transparent);
    void handleSetTemperatureValueStart(int value);
    void handleSetTemperatureValueEnd(int value);
    void handleSetIntensityValueStart(int value);
    void handleSetIntensityValueEnd(int value);
    void handleSetCoolStart(int value);
    void handleSetCoolEnd(int value);
    void handleSetWarmEnd(int value);
    void handleSetWarmStart(int value);
    void handleSetInputTypeStart(int index);
    void handleSetInputTypeEnd(int index);

private:
    Ui_WhiteCrossFadeWidget* m_ui;
    // The user's edits of the spin boxes; goes before the boxes.
    SpinBoxEdits m_spinEdits;
    Effect* m_effect = nullptr;
};
