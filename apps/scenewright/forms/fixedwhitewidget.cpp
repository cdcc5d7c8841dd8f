/*
 * Edits a "White Fixed Color" effect through sliders, spin boxes and an input-type combo box,
 * writing each change straight into the effect with its setter. The constructor fills every
 * control from the effect before connecting anything, so loading writes nothing back. After that,
 * the sliders, the spin boxes followed by m_spinEdits, and a user's choice in the combo box each
 * lead to a handler. Each handler updates the controls first and then the effect.
 */
#include "fixedwhitewidget.h"

#include "effectform.h"
#include "fixedwhiteeffect.h"

#include "ui_fixedwhitewidget.h"

namespace {

// Precondition: the effect is a FixedWhiteEffect; the cast is unchecked.
FixedWhiteEffect* white(Effect* effect)
{
    return static_cast<FixedWhiteEffect*>(effect);
}

} // namespace

FixedWhiteWidget::FixedWhiteWidget(Effect* effect, QWidget* parent)
    : QWidget(parent, Qt::WindowStaysOnTopHint)
    , m_ui(new Ui_FixedWhiteWidget)
{
    m_ui->setupUi(this);
    Q_CHECK_PTR(effect);
    m_effect = effect;

    // Load first, then connect: loading writes nothing back.
    FixedWhiteEffect* e = white(m_effect);
    // controlValue caps the stored unsigned values at INT_MAX, and the controls then hold them to
    // their own ranges.
    m_ui->m_sliderColorTemp->setValue(EffectForm::controlValue(e->getTemperature()));
    m_ui->m_sliderIntensity->setValue(EffectForm::controlValue(e->getIntensity()));
    EffectForm::showLevel(m_ui->m_sliderCool, m_ui->m_spinBoxCool, EffectForm::controlValue(e->getCool()));
    EffectForm::showLevel(m_ui->m_sliderWarm, m_ui->m_spinBoxWarm, EffectForm::controlValue(e->getWarm()));
    // An input type other than 0 or 1 shows no choice and the first page.
    m_ui->m_comboBoxInputType->setCurrentIndex(EffectForm::controlValue(e->getInputType()));
    m_ui->m_widgetStack->setCurrentIndex(EffectForm::controlValue(e->getInputType()));

    // activated is emitted only for a user's choice, so setInputType and the constructor's
    // setCurrentIndex write nothing and turn no page.
    connect(m_ui->m_comboBoxInputType, QOverload<int>::of(&QComboBox::activated), this,
            &FixedWhiteWidget::handleInputTypeChanged);
    connect(m_ui->m_comboBoxInputType, QOverload<int>::of(&QComboBox::activated), m_ui->m_widgetStack,
            &QStackedWidget::setCurrentIndex);
    // valueChanged also fires on setTemperature and setIntensity, so those two programmatic
    // setters do reach the effect.
    connect(m_ui->m_sliderColorTemp, &QSlider::valueChanged, this, &FixedWhiteWidget::handleTemperatureChanged);
    connect(m_ui->m_sliderIntensity, &QSlider::valueChanged, this, &FixedWhiteWidget::handleIntensityChanged);
    connect(m_ui->m_sliderWarm, &QSlider::valueChanged, this, &FixedWhiteWidget::handleWarmChanged);
    m_spinEdits.follow(m_ui->m_spinBoxWarm, [this](int value) { handleWarmChanged(value); });
    connect(m_ui->m_sliderCool, &QSlider::valueChanged, this, &FixedWhiteWidget::handleCoolChanged);
    m_spinEdits.follow(m_ui->m_spinBoxCool, [this](int value) { handleCoolChanged(value); });
}

FixedWhiteWidget::~FixedWhiteWidget()
{
    m_effect = nullptr;
    delete m_ui;
}

void FixedWhiteWidget::setTemperature(int value)
{
    m_ui->m_sliderColorTemp->setValue(value);
}

void FixedWhiteWidget::setIntensity(int value)
{
    m_ui->m_sliderIntensity->setValue(value);
}

void FixedWhiteWidget::setCool(int value)
{
    EffectForm::showLevel(m_ui->m_sliderCool, m_ui->m_spinBoxCool, value);
}

void FixedWhiteWidget::setWarm(int value)
{
    EffectForm::showLevel(m_ui->m_sliderWarm, m_ui->m_spinBoxWarm, value);
}

void FixedWhiteWidget::setInputType(int index)
{
    m_ui->m_comboBoxInputType->setCurrentIndex(index);
}

void FixedWhiteWidget::handleTemperatureChanged(int value)
{
    // Setting the slider to the value it already holds emits nothing, so a call that comes from
    // the slider's own signal does not loop.
    m_ui->m_sliderColorTemp->setValue(value);
    if (m_effect)
        white(m_effect)->setTemperature(uint(value));
}

void FixedWhiteWidget::handleIntensityChanged(int value)
{
    m_ui->m_sliderIntensity->setValue(value);
    if (m_effect)
        white(m_effect)->setIntensity(uint(value));
}

void FixedWhiteWidget::handleCoolChanged(int value)
{
    // showLevel blocks both controls' signals, so bringing the other control in line does not call
    // back into this handler.
    EffectForm::showLevel(m_ui->m_sliderCool, m_ui->m_spinBoxCool, value);
    if (m_effect)
        white(m_effect)->setCool(uint(value));
}

void FixedWhiteWidget::handleWarmChanged(int value)
{
    EffectForm::showLevel(m_ui->m_sliderWarm, m_ui->m_spinBoxWarm, value);
    if (m_effect)
        white(m_effect)->setWarm(uint(value));
}

void FixedWhiteWidget::handleInputTypeChanged(int index)
{
    m_ui->m_comboBoxInputType->setCurrentIndex(index);
    if (m_effect)
        white(m_effect)->setInputType(uint(index));
}
