#pragma once

#include "vtcolor.h"

#include <QWidget>

class Effect;
class MapModel;
class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class TwoColorChaseEffect;

// What the forms of the two-colour chases (streak and sweep) share: the
// foreground and background colours chosen live in the "Select Color"
// dialog with their swatches and transparent boxes, the cycle time in whole
// seconds and Reverse, all written to the chase. Each form adds its own
// controls and its own setter of the cycle-time text.
class TwoColorChaseWidget : public QWidget
{
    Q_OBJECT

public:
    ~TwoColorChaseWidget() override;

    // The swatches show the colour; the effect is not written.
    void setFgColor(VtColor color);
    void setBgColor(VtColor color);
    VtColor fgColor() const { return m_fgColor; }
    VtColor bgColor() const { return m_bgColor; }

    // The colour dialog for the field named by which ("fgColor" or
    // "bgColor"), starting from colour.
    void chooseColorClicked(VtColor colour, QString which);

    // Set a control. The transparent boxes pass a change on to the effect
    // through their change signals; Reverse writes on a click only, so
    // setReversed changes the box alone.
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

protected:
    // The shared controls of the form's own user interface.
    struct Controls
    {
        QFrame* fgSwatch = nullptr;
        QFrame* bgSwatch = nullptr;
        QPushButton* fgButton = nullptr;
        QPushButton* bgButton = nullptr;
        QCheckBox* fgTransparent = nullptr;
        QCheckBox* bgTransparent = nullptr;
        QCheckBox* reverse = nullptr;
        QLineEdit* cycleTime = nullptr;
    };
    // The shared controls of a generated form: both forms name them alike,
    // except the reverse box, which is handed over.
    template <typename Ui>
    static Controls controlsOf(const Ui* ui, QCheckBox* reverse)
    {
        return {ui->m_fgColorFrame, ui->m_bgColorFrame, ui->m_fgColorButton, ui->m_bgColorButton,
                ui->m_fgTransparentCheckbox, ui->m_bgTransparentCheckbox, reverse, ui->m_cycleTimeEdit};
    }

    TwoColorChaseWidget(Effect* effect, MapModel* model, QWidget* parent);

    // Shows the chase on the shared controls, then connects them: loading
    // writes nothing back.
    void attach(const Controls& controls);

    TwoColorChaseEffect* chase() const;

    Effect* m_effect = nullptr;
    MapModel* m_model = nullptr;

private:
    Controls m_controls;
    VtColor m_fgColor;
    VtColor m_bgColor;
};
