#pragma once

#include "spinboxedits.h"

#include <QWidget>

class Effect;
class QCheckBox;
class QSpinBox;
class SparkleBase;

// What the two sparkle forms share: the decay and density spin boxes and
// the two transparent boxes, loaded from the effect and written straight
// into it, and the setters of those and of the time spin box. Each form
// keeps its colours and how it reads its time spin box (as a number or as
// text), which differ on purpose.
class SparkleForm : public QWidget
{
    Q_OBJECT

public:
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
    void handleSparkleTransToggled(bool transparent);
    void handleBgTransToggled(bool transparent);

protected:
    struct Controls
    {
        QSpinBox* decay = nullptr;
        QSpinBox* density = nullptr;
        QSpinBox* time = nullptr;
        QCheckBox* sparkleTrans = nullptr;
        QCheckBox* bgTrans = nullptr;
    };

    // Stays on top until the show editor gives it a parent.
    SparkleForm(Effect* effect, QWidget* parent);

    // Both forms' generated classes name the shared controls alike.
    template <class Ui>
    static Controls controlsOf(const Ui* ui)
    {
        return {ui->m_decaySpinBox, ui->m_densitySpinBox, ui->m_timeSpinBox,
                ui->m_sparkleTransparentCheckbox, ui->m_bgTransparentCheckbox};
    }
    // Shows the effect's shared parameters on the controls; writes nothing.
    void loadShared(const Controls& controls);
    // Connects the decay, density and transparent boxes to their handlers.
    void connectShared();
    // Calls the form's time handler with each value the user sets in the
    // time spin box.
    void followTime(SpinBoxEdits::Write write);

    // The effect as the shared kind; null once the form lets go of it.
    SparkleBase* sharedEffect() const;

    Effect* m_effect = nullptr;

private:
    Controls m_controls;
    // The user's edits of the spin boxes; goes before the boxes.
    SpinBoxEdits m_spinEdits;
};
