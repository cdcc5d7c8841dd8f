#pragma once

#include "spinboxedits.h"
#include "vtcolor.h"

#include <QWidget>

class Effect;
class MapModel;
class QFrame;
class Ui_RandomColorWidget;

// The parameter form of a "Random Color" effect: time per colour, fade time,
// the number of colours in a cycle, the light-to-light offset and the start
// colour chosen live in the "Select Color" dialog.
class RandomColorWidget : public QWidget
{
    Q_OBJECT

public:
    RandomColorWidget(Effect* effect, MapModel* model, QWidget* parent = nullptr);
    ~RandomColorWidget() override;

    // The swatch shows the colour; the effect is not written.
    void setColor(VtColor color);
    VtColor color() const { return m_startColor; }
    QFrame* swatch() const;

    // Put a value into a control; its change signal writes the effect.
    void setCycleTime(QString text);
    void setFadeTime(QString text);
    void setCycleCount(int count);
    void setOffset(QString text);

signals:
    void valueChanged(QString, QString);

public slots:
    void chooseStartColorClicked();
    void handleGotNewColor(VtColor color);
    void handleTimeChanged(QString text);
    void handleFadeTimeChanged(QString text);
    void handleCycleCountChanged(int count);
    void handleOffsetChanged(QString text);

private:
    VtColor m_startColor;
    Ui_RandomColorWidget* m_ui;
    // The user's edits of the spin boxes; goes before the boxes.
    SpinBoxEdits m_spinEdits;
    Effect* m_effect = nullptr;
    MapModel* m_model = nullptr;
};
