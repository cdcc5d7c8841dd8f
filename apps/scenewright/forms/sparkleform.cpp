/*
 * Loads a sparkle effect's decay, density, time and two transparency settings into a derived
 * form's controls, and writes the user's changes back to the effect. A derived form calls
 * loadShared with its controls first, then connectShared and followTime, so loading reaches no
 * handler. After that, each setter changes a control, and the control's change signal carries the
 * value on.
 */
#include "sparkleform.h"

#include "effectform.h"
#include "sparklebase.h"

#include <QCheckBox>
#include <QSpinBox>

#include <utility>

SparkleForm::SparkleForm(Effect* effect, QWidget* parent)
    : QWidget(parent, Qt::WindowStaysOnTopHint)
    , m_effect(effect)
{
    Q_CHECK_PTR(effect);
}

SparkleBase* SparkleForm::sharedEffect() const
{
    // Null when m_effect is null; otherwise the cast takes the effect to be a SparkleBase without
    // checking.
    return static_cast<SparkleBase*>(m_effect);
}

void SparkleForm::loadShared(const Controls& controls)
{
    // Stored first, because connectShared, followTime and every setter reach the controls only
    // through this copy.
    m_controls = controls;
    const SparkleBase* e = sharedEffect();
    m_controls.decay->setValue(EffectForm::controlValue(e->getDecayRate(), 100u));
    m_controls.density->setValue(EffectForm::controlValue(e->getDensity(), 100u));
    // The time box shows the cycle time divided by 1000, so a cycle time of 5000 reaches
    // controlValue as 5.
    m_controls.time->setValue(EffectForm::controlValue(e->getCycleTime() / 1000, 100u));
    m_controls.sparkleTrans->setChecked(e->getSparkleTransparency());
    m_controls.bgTrans->setChecked(e->getBgTransparency());
}

void SparkleForm::connectShared()
{
    // With the default moment, each value the box takes writes at once, whether it comes from a
    // step, typed text or a setter.
    m_spinEdits.follow(m_controls.decay, [this](int value) { handleDecayChanged(value); });
    m_spinEdits.follow(m_controls.density, [this](int value) { handleDensityChanged(value); });
    connect(m_controls.sparkleTrans, &QCheckBox::toggled, this, &SparkleForm::handleSparkleTransToggled);
    connect(m_controls.bgTrans, &QCheckBox::toggled, this, &SparkleForm::handleBgTransToggled);
}

void SparkleForm::followTime(SpinBoxEdits::Write write)
{
    m_spinEdits.follow(m_controls.time, std::move(write));
}

void SparkleForm::setDecay(int value)
{
    m_controls.decay->setValue(value);
}

void SparkleForm::setDensity(int value)
{
    m_controls.density->setValue(value);
}

void SparkleForm::setTime(int seconds)
{
    m_controls.time->setValue(seconds);
}

void SparkleForm::setSparkleTrans(bool transparent)
{
    m_controls.sparkleTrans->setChecked(transparent);
}

void SparkleForm::setBgTrans(bool transparent)
{
    m_controls.bgTrans->setChecked(transparent);
}

void SparkleForm::handleDecayChanged(int value)
{
    // Derived destructors clear m_effect, so a control that changes during teardown writes
    // nothing.
    if (m_effect)
        sharedEffect()->setDecayRate(uint(value));
}

void SparkleForm::handleDensityChanged(int value)
{
    if (m_effect)
        sharedEffect()->setDensity(uint(value));
}

void SparkleForm::handleSparkleTransToggled(bool transparent)
{
    if (m_effect)
        sharedEffect()->setSparkleTransparency(transparent);
}

void SparkleForm::handleBgTransToggled(bool transparent)
{
    if (m_effect)
        sharedEffect()->setBgTransparency(transparent);
}
