#pragma once

#include "sparkleform.h"

#include <QColor>

class Effect;
class Ui_SparkleGroupWidget;

// The parameter form of a "Sparkle Group" effect: decay, density and time
// constant, and the sparkle and background colours chosen live in Qt's
// standard colour dialog, each with its transparent box. The decay, density
// and transparent boxes and the setters are the shared SparkleForm's.
class SparkleGroupWidget : public SparkleForm
{
    Q_OBJECT

public:
    explicit SparkleGroupWidget(Effect* effect, QWidget* parent = nullptr);
    ~SparkleGroupWidget() override;

    // The swatches show the colour itself; the effect is not written.
    void setSparkleColor(QColor color);
    void setBgColor(QColor color);
    QColor sparkleColor() const { return m_sparkleColor; }
    QColor bgColor() const { return m_bgColor; }

public slots:
    void chooseSparkleColorClicked();
    void handleGotNewSparkleColor(QColor color);
    void chooseBgColorClicked();
    void handleGotNewBgColor(QColor color);
    void handleTimeChanged(QString text);

private:
    // The standard colour dialog from saved; every colour passed through
    // goes to live, and a dialog not accepted gives live saved again.
    void runColourDialog(const QColor& saved, void (SparkleGroupWidget::*live)(QColor));

    QColor m_sparkleColor;
    QColor m_bgColor;
    Ui_SparkleGroupWidget* m_ui;
};
