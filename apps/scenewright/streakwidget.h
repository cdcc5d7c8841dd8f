#pragma once

#include "vtcolor.h"

#include <QWidget>

class Effect;
class MapModel;
class Ui_StreakWidget;

// The parameter form of a "Streak" effect: the cycle time in whole seconds,
// the pulse and its two tails, Reverse and Wrap, and the pulse and
// background colours chosen live in the "Select Color" dialog, each with its
// transparent box.
class StreakWidget : public QWidget
{
    Q_OBJECT

public:
    StreakWidget(Effect* effect, MapModel* model, QWidget* parent = nullptr);
    ~StreakWidget() override;

    // The swatches show the colour; the effect is not written.
    void setFgColor(VtColor color);
    void setBgColor(VtColor color);
    VtColor fgColor() const { return m_fgColor; }
    VtColor bgColor() const { return m_bgColor; }

    // The colour dialog for the field named by which ("fgColor" or
    // "bgColor"), starting from colour.
    void chooseColorClicked(VtColor colour, QString which);

    // Set a control. Spin boxes, the text and the transparent boxes pass a
    // change on to the effect through their change signals; Reverse and Wrap
    // write on a click only, so setReversed and setWrap change the box alone.
    void setWidth(int nodes);
    void setFwdTail(int nodes);
    void setRevTail(int nodes);
    void setCycleTime(QString text);
    void setReversed(bool reversed);
    void setWrap(bool wrap);
    void setFgTrans(bool transparent);
    void setBgTrans(bool transparent);

signals:
    void valueChanged(QString, QString);

public slots:
    void chooseFgColorClicked();
    void handleGotNewFgColor(VtColor color);
    void chooseBgColorClicked();
    void handleGotNewBgColor(VtColor color);
    void handleCycleTimeChanged(QString text);
    void handleBgTransToggled(bool transparent);
    void handleFgTransToggled(bool transparent);
    void handleWidthChanged(int nodes);
    void handleFwdTailChanged(int nodes);
    void handleRevTailChanged(int nodes);
    void handleReverseChanged(bool reversed);
    void handleWrapChanged(bool wrap);

private:
    VtColor m_fgColor;
    VtColor m_bgColor;
    Ui_StreakWidget* m_ui;
    Effect* m_effect = nullptr;
    MapModel* m_model = nullptr;
};
