#pragma once

#include "spinboxedits.h"
#include "twocolorchasewidget.h"

class Ui_StreakWidget;

// The parameter form of a "Streak" effect: the cycle time in whole seconds,
// the pulse and its two tails, Reverse and Wrap, and the pulse and
// background colours chosen live in the "Select Color" dialog, each with its
// transparent box.
class StreakWidget : public TwoColorChaseWidget
{
    Q_OBJECT

public:
    StreakWidget(Effect* effect, MapModel* model, QWidget* parent = nullptr);
    ~StreakWidget() override;

    // Set a control. Spin boxes and the text pass a change on to the effect
    // through their change signals; Wrap writes on a click only, so setWrap
    // changes the box alone.
    void setWidth(int nodes);
    void setFwdTail(int nodes);
    void setRevTail(int nodes);
    void setCycleTime(QString text);
    void setWrap(bool wrap);

public slots:
    void handleWidthChanged(int nodes);
    void handleFwdTailChanged(int nodes);
    void handleRevTailChanged(int nodes);
    void handleWrapChanged(bool wrap);

private:
    Ui_StreakWidget* m_ui;
    // The user's edits of the spin boxes; goes before the boxes.
    SpinBoxEdits m_spinEdits;
};
