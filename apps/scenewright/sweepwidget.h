#pragma once

#include "vtcolor.h"

#include <QWidget>

class Effect;
class MapModel;
class Ui_SweepWidget;

// The parameter form of a "Sweep" effect: the cycle time in whole seconds,
// Reverse, and the sweep and background colours chosen live in the "Select
// Color" dialog, each with its transparent box.
class SweepWidget : public QWidget
{
    Q_OBJECT

public:
    SweepWidget(Effect* effect, MapModel* model, QWidget* parent = nullptr);
    ~SweepWidget() override;

    // The swatches show the colour; the effect is not written.
    void setFgColor(VtColor color);
    void setBgColor(VtColor color);
    VtColor fgColor() const { return m_fgColor; }
    VtColor bgColor() const { return m_bgColor; }

    // The colour dialog for the field named by which ("fgColor" or
    // "bgColor"), starting from colour.
    void chooseColorClicked(VtColor colour, QString which);

    // Set a control. The text and the transparent boxes pass a change on to
    // the effect through their change signals; Reverse writes on a click
    // only, so setReversed changes the box alone.
    void setTime(QString text);
    void setFgTrans(bool transparent);
    void setBgTrans(bool transparent);
    void setReversed(bool reversed);

signals:
    void valueChanged(QString, QString);

public slots:
    void chooseFgColorClicked();
    void handleGotNewFgColor(VtColor color);
    void chooseBgColorClicked();
    void handleGotNewBgColor(VtColor color);
    void handleCycleTimeChanged(QString text);
    void handleFgTransToggled(bool transparent);
    void handleBgTransToggled(bool transparent);
    void handleReverseChanged(bool reversed);

private:
    VtColor m_fgColor;
    VtColor m_bgColor;
    Ui_SweepWidget* m_ui;
    Effect* m_effect = nullptr;
    MapModel* m_model = nullptr;
};
