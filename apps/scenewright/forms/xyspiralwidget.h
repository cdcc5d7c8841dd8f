#pragma once

#include "spinboxedits.h"

#include <QButtonGroup>
#include <QWidget>

class Effect;
class Ui_XYSpiralWidget;

// The parameter form of an "XYSpiral" effect: cycle time in whole seconds,
// twist, number of arms, rotation and centre point. The output-size label
// follows the effect's reports.
class XYSpiralWidget : public QWidget
{
    Q_OBJECT

public:
    explicit XYSpiralWidget(Effect* effect, QWidget* parent = nullptr);
    ~XYSpiralWidget() override;

    // Single controls; all but the label go on to the effect through their
    // controls' change signals.
    void setCycleTime(QString text);
    void setTwist(int twist);
    void setNumber(int arms);
    // Selects "Clockwise" when true, "Counterclockwise" when false.
    void setClockWise(bool clockwise);
    void setCenterX(int x);
    void setCenterY(int y);
    void setOutputSizeLabel(const QString& text);

signals:
    void valueChanged(QString name, QString value);

public slots:
    void handleCycleTimeEditChanged(QString text);
    void handleTwistSpinBoxChanged(int value);
    void handleNumberSpinBoxChanged(int value);
    void handleClockWiseRadioButtonChanged(bool clockwise);
    void handleCenterXChanged(int value);
    void handleCenterYChanged(int value);
    void handleUpdateOutputSizeLabel(QString text);

private:
    Ui_XYSpiralWidget* m_ui;
    // The user's edits of the spin boxes; goes before the boxes.
    SpinBoxEdits m_spinEdits;
    Effect* m_effect = nullptr;
    // Makes the two rotation buttons exclusive; built before the controls.
    QButtonGroup m_rotationGroup;
};
