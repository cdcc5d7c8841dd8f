#pragma once

#include "spinboxedits.h"

#include <QWidget>

class Effect;
class Ui_XYBurstWidget;

// The parameter form of an "XYBurst" effect: cycle time in whole seconds,
// ring width, centre point and the two direction boxes. The output-size
// label follows the effect's reports.
class XYBurstWidget : public QWidget
{
    Q_OBJECT

public:
    explicit XYBurstWidget(Effect* effect, QWidget* parent = nullptr);
    ~XYBurstWidget() override;

    // Single controls; all but the label go on to the effect through their
    // controls' change signals.
    void setCycleTime(QString text);
    void setWidth(int width);
    void setCenterX(int x);
    void setCenterY(int y);
    void setDirection(bool reverse);
    void setRainbow(bool reverse);
    void setOutputSizeLabel(const QString& text);

signals:
    void valueChanged(QString name, QString value);

public slots:
    void handleCycleTimeEditChanged(QString text);
    void handleWidthSpinBoxChanged(int value);
    void handleCenterXChanged(int value);
    void handleCenterYChanged(int value);
    void handleCycleDirCheckboxChanged(bool on);
    void handleRainbowDirCheckboxChanged(bool on);
    void handleUpdateOutputSizeLabel(QString text);

private:
    Ui_XYBurstWidget* m_ui;
    // The user's edits of the spin boxes; goes before the boxes.
    SpinBoxEdits m_spinEdits;
    Effect* m_effect = nullptr;
};
