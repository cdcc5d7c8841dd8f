#pragma once

#include "vtcolor.h"

#include <QWidget>

class Effect;
class MapModel;
class QFrame;
class Ui_ChasingRainbowWidget;

// The parameter form of a "Chasing Rainbow" effect: cycle time in whole
// seconds, the light-to-light offset in degrees, the two direction boxes and
// the start colour chosen live in the "Select Color" dialog.
class ChasingRainbowWidget : public QWidget
{
    Q_OBJECT

public:
    ChasingRainbowWidget(Effect* effect, MapModel* model, QWidget* parent = nullptr);
    ~ChasingRainbowWidget() override;

    // The swatch shows the colour; the effect is not written.
    void setColor(VtColor color);
    VtColor color() const { return m_startColor; }
    QFrame* swatch() const;

public slots:
    void chooseColorClicked();
    void handleGotNewColor(VtColor color);
    void cycleTimeChanged(QString text);
    void groupOffsetChanged(QString text);
    void reverseDirToggled(bool reverse);
    void reverseColorToggled(bool reverse);

private:
    VtColor m_startColor;
    Ui_ChasingRainbowWidget* m_ui;
    Effect* m_effect = nullptr;
    MapModel* m_model = nullptr;
};
