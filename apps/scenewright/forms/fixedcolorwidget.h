#pragma once

#include "vtcolor.h"

#include <QWidget>

class Effect;
class MapModel;
class QFrame;
class Ui_FixedColorWidget;

// The parameter form of a "Fixed Color" effect: one colour field whose
// colour is chosen live in the "Select Color" dialog.
class FixedColorWidget : public QWidget
{
    Q_OBJECT

public:
    FixedColorWidget(Effect* effect, MapModel* model, QWidget* parent = nullptr);
    ~FixedColorWidget() override;

    // The swatch shows the colour; the effect is not written.
    void setColor(VtColor color);
    VtColor color() const { return m_color; }
    QFrame* swatch() const;

public slots:
    void chooseStartColorClicked();
    void handleGotNewColor(VtColor color);
    // Opens the colour dialog maximised as an ordinary window.
    void enableDemoMode();

private:
    void runDialog(bool demo);

    VtColor m_color;
    Ui_FixedColorWidget* m_ui;
    Effect* m_effect = nullptr;
    MapModel* m_model = nullptr;
};
