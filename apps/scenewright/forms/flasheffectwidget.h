#pragma once

#include "spinboxedits.h"
#include "vtcolor.h"

#include <QWidget>

class Effect;
class MapModel;
class QFrame;
class QProgressDialog;
class Ui_FlashEffectWidget;

// The parameter form of an "Animation" effect: the frame folder with Load
// and Preload, the frame rate, the picture's offsets, scale and smoothing,
// and a transparent colour. Three labels and a progress dialog follow the
// effect's own reports while it reads its frames.
class FlashEffectWidget : public QWidget
{
    Q_OBJECT

public:
    FlashEffectWidget(Effect* effect, MapModel* model, QWidget* parent = nullptr);
    ~FlashEffectWidget() override;

    // The swatch shows the colour; the field keeps only its 8-bit red,
    // green and blue. The effect is not written.
    void setColor(VtColor color);
    VtColor color() const { return m_transColor; }
    QFrame* swatch() const;
    // The dialog open while the effect preloads its frames, or null.
    QProgressDialog* progressDialog() const { return m_progressDialog; }

    // Single controls. Preload, rate, smooth and transparent go on to the
    // effect through their controls' change signals; the folder, offsets
    // and scale wait for Browse, the end of editing or Return.
    void setAnimationDirLineEdit(QString folder);
    void setPreloadCheckBox(bool on);
    void setFpsSpinBox(int fps);
    void setXOffsetSpinBox(int offset);
    void setYOffsetSpinBox(int offset);
    void setScaleFactorEdit(QString scale);
    void setSmoothCheckBox(bool on);
    void setTransparentCheckBox(bool on);

signals:
    void browseClicked();
    void loadClicked();
    // True before and false after the effect reloads for a preload change.
    void flashEffectPreloadToggled(bool preloading);

public slots:
    void setOutputSizeLabel(QString text);
    void setFrameCountLabel(QString text);
    void setImageSizeLabel(QString text);
    void browseButtonClicked();
    void loadButtonClicked();
    void fpsChanged(int fps);
    void chooseTransColorClicked();
    void gotNewTransColor(VtColor color);
    void transparentToggled(bool on);
    void scaleReturnPressed();
    void xOffsetReturnPressed();
    void yOffsetReturnPressed();
    void smoothToggled(bool on);
    void preloadToggled(bool on);
    void handleUpdateProgressDialog(int count);
    void handleInitializeProgressDialog(int total);

private:
    VtColor m_transColor;
    Ui_FlashEffectWidget* m_ui;
    // The user's edits of the spin boxes; goes before the boxes.
    SpinBoxEdits m_spinEdits;
    Effect* m_effect = nullptr;
    QProgressDialog* m_progressDialog = nullptr;
    MapModel* m_model = nullptr;
};
