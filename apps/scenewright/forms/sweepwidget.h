#pragma once

#include "twocolorchasewidget.h"

class Ui_SweepWidget;

// The parameter form of a "Sweep" effect: the cycle time in whole seconds,
// Reverse, and the sweep and background colours chosen live in the "Select
// Color" dialog, each with its transparent box.
class SweepWidget : public TwoColorChaseWidget
{
    Q_OBJECT

public:
    SweepWidget(Effect* effect, MapModel* model, QWidget* parent = nullptr);
    ~SweepWidget() override;

    // The text passes a change on to the effect through its change signal.
    void setTime(QString text);

private:
    Ui_SweepWidget* m_ui;
};
