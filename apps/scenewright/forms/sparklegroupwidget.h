#pragma once

#include <QColor>
#include <QWidget>

class Effect;
class QFrame;
class Ui_SparkleGroupWidget;

// The parameter form of a "Sparkle Group" effect: decay, density and time
// constant, and the sparkle and background colours chosen live in Qt's
// standard colour dialog, each with its transparent box.
class SparkleGroupWidget : public QWidget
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
    void handleGotNewSparkleColor(QColor color);
    void chooseBgColorClicked();
    void handleGotNewBgColor(QColor color);
    void handleSparkleTransToggled(bool transparent);
    void handleBgTransToggled(bool transparent);
    void handleTimeChanged(QString text);

private:
    // The standard colour dialog from saved; every colour passed through
    // goes to live, and a dialog not accepted gives live saved again.
    void runColourDialog(const QColor& saved, void (SparkleGroupWidget::*live)(QColor));

    QColor m_sparkleColor;
    QColor m_bgColor;
    Ui_SparkleGroupWidget* m_ui;
    Effect* m_effect = nullptr;
};
