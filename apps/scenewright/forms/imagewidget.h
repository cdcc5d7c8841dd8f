#pragma once

#include "spinboxedits.h"
#include "vtcolor.h"

#include <QWidget>

class Effect;
class MapModel;
class QFrame;
class Ui_ImageWidget;

// The parameter form of an "Image Scroll" effect: the image file with
// Browse and Load, the cycle time in whole seconds, start and end positions
// and scales, smoothing, and transparent and background colours that share
// one colour-dialog flow. The two size labels follow the effect's reports.
class ImageWidget : public QWidget
{
    Q_OBJECT

public:
    ImageWidget(Effect* effect, MapModel* model, QWidget* parent = nullptr);
    ~ImageWidget() override;

    // The swatch shows the colour; the transparent field keeps only its
    // 8-bit red, green and blue. The effect is not written.
    void setTrColor(VtColor color);
    void setBgColor(VtColor color);
    VtColor trColor() const { return m_trColor; }
    VtColor bgColor() const { return m_bgColor; }
    QFrame* trSwatch() const;
    QFrame* bgSwatch() const;

    // The shared colour-dialog flow: colour is the field's colour, which
    // ("trColor" or "bgColor") the field that gets the picked colours.
    void chooseColorClicked(VtColor colour, QString which);

    // Single controls. All but the file text and the labels go on to the
    // effect through their controls' change signals.
    void setCycleTime(QString text);
    // A decimal integer (0 when the text is not one) becomes the value.
    void setStartX(QString text);
    void setStartY(QString text);
    void setEndX(QString text);
    void setEndY(QString text);
    void setStartScale(QString text);
    void setEndScale(QString text);
    void setSmooth(bool on);
    void setTransparent(bool on);
    void setImageFile(QString path);
    void setImageSizeLabel(const QString& text);
    void setOutputSizeLabel(const QString& text);

signals:
    void valueChanged(QString name, QString value);

public slots:
    void handleBrowseButtonClicked();
    void handleLoadButtonClicked();
    void chooseTransColorClicked();
    void handleGotNewTransColor(VtColor color);
    void handleTransparentToggled(bool on);
    void handleCycleTimeChanged(QString text);
    void handleStartXChanged(int value);
    void handleStartYChanged(int value);
    void handleStartScaleChanged(QString text);
    void handleEndXChanged(int value);
    void handleEndYChanged(int value);
    void handleEndScaleChanged(QString text);
    void chooseBgColorClicked();
    void handleGotNewBgColor(VtColor color);
    void handleSmoothToggled(bool on);
    void handleUpdateImageSizeLabel(QString text);
    void handleUpdateOutputSizeLabel(QString text);

private:
    VtColor m_trColor;
    VtColor m_bgColor;
    Ui_ImageWidget* m_ui;
    // The user's edits of the spin boxes; goes before the boxes.
    SpinBoxEdits m_spinEdits;
    Effect* m_effect = nullptr;
    MapModel* m_model = nullptr;
};
