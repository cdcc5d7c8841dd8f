/*
 * Shows a white cross-fade effect on its generated form and writes each change to the effect. The
 * start and the end each have colour temperature, intensity, an input type that chooses a page of
 * a stacked widget, warm and cool levels, and transparency; the form also holds the fade time. The
 * constructor loads every control before connecting any, so loading writes nothing. Warm and cool
 * each pair a slider with a spin box, and only the spin box, through SpinBoxEdits, reaches a
 * handler. Each handler shows the value on its control again and writes it, unless the destructor
 * has cleared m_effect.
 */
#include "whitecrossfadewidget.h"

#include "effectform.h"
#include "whitecrossfadeeffect.h"

#include "ui_whitecrossfadewidget.h"

namespace {

// The effect counts the elapsed time modulo the fade time in whole
// milliseconds held in 32 bits: it can play nothing outside this span.
constexpr double LongestFade = 4294967.295;

// The cast takes the effect to be a WhiteCrossFadeEffect without checking.
WhiteCrossFadeEffect* fade(Effect* effect)
{
    return static_cast<WhiteCrossFadeEffect*>(effect);
}

// A slider and its spin box follow each other; only the spin box writes.
void pair(QSlider* slider, QSpinBox* spin)
{
    // Example: dragging the warm start slider to 40 sets its spin box to 40. The box's change goes
    // through SpinBoxEdits to handleSetWarmStart, which writes 40. pairBack then sets the slider
    // to 40, which emits nothing because the slider holds 40 already.
    QObject::connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
}

void pairBack(QSpinBox* spin, QSlider* slider)
{
    // Keeps the slider on the spin box's value when the user types or steps in the box.
    QObject::connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), slider, &QSlider::setValue);
}

} // namespace

WhiteCrossFadeWidget::WhiteCrossFadeWidget(Effect* effect, QWidget* parent)
    : QWidget(parent, Qt::WindowStaysOnTopHint)
    , m_ui(new Ui_WhiteCrossFadeWidget)
{
    m_ui->setupUi(this);
    Q_CHECK_PTR(effect);
    m_effect = effect;

    // Load first, then connect: loading writes nothing back.
    WhiteCrossFadeEffect* e = fade(m_effect);
    m_ui->m_sliderColorTempStart->setValue(EffectForm::controlValue(e->getTemperatureStart()));
    m_ui->m_sliderIntensityStart->setValue(EffectForm::controlValue(e->getIntensityStart()));
    // Loaded with setCurrentIndex, which emits no activated, so neither the page nor the effect
    // follows from this line; the page is set further down.
    m_ui->m_comboBoxInputTypeStart->setCurrentIndex(EffectForm::controlValue(e->getInputTypeStart()));
    EffectForm::showLevel(m_ui->m_sliderWarmStart, m_ui->m_spinBoxWarmStart, EffectForm::controlValue(e->getWarmStart()));
    EffectForm::showLevel(m_ui->m_sliderCoolStart, m_ui->m_spinBoxCoolStart, EffectForm::controlValue(e->getCoolStart()));
    m_ui->m_startTransCheckbox->setChecked(e->getStartTransparency());
    m_ui->m_sliderColorTempEnd->setValue(EffectForm::controlValue(e->getTemperatureEnd()));
    m_ui->m_sliderIntensityEnd->setValue(EffectForm::controlValue(e->getIntensityEnd()));
    m_ui->m_comboBoxInputTypeEnd->setCurrentIndex(EffectForm::controlValue(e->getInputTypeEnd()));
    EffectForm::showLevel(m_ui->m_sliderWarmEnd, m_ui->m_spinBoxWarmEnd, EffectForm::controlValue(e->getWarmEnd()));
    EffectForm::showLevel(m_ui->m_sliderCoolEnd, m_ui->m_spinBoxCoolEnd, EffectForm::controlValue(e->getCoolEnd()));
    m_ui->m_endTransCheckbox->setChecked(e->getEndTransparency());
    m_ui->m_timeEdit->setText(EffectForm::formatNumber(e->getTime()));
    // An input type other than 0 or 1 shows no choice and the first page.
    m_ui->m_widgetStackStart->setCurrentIndex(EffectForm::controlValue(e->getInputTypeStart()));
    m_ui->m_widgetStackEnd->setCurrentIndex(EffectForm::controlValue(e->getInputTypeEnd()));

    // activated is emitted for user choices only, so setInputTypeStart and setInputTypeEnd change
    // the combo box but not the page or the effect.
    connect(m_ui->m_comboBoxInputTypeStart, QOverload<int>::of(&QComboBox::activated), m_ui->m_widgetStackStart,
            &QStackedWidget::setCurrentIndex);
    connect(m_ui->m_comboBoxInputTypeEnd, QOverload<int>::of(&QComboBox::activated), m_ui->m_widgetStackEnd,
            &QStackedWidget::setCurrentIndex);
    pair(m_ui->m_sliderWarmStart, m_ui->m_spinBoxWarmStart);
    pair(m_ui->m_sliderCoolStart, m_ui->m_spinBoxCoolStart);
    pairBack(m_ui->m_spinBoxWarmStart, m_ui->m_sliderWarmStart);
    pairBack(m_ui->m_spinBoxCoolStart, m_ui->m_sliderCoolStart);
    pair(m_ui->m_sliderWarmEnd, m_ui->m_spinBoxWarmEnd);
    pair(m_ui->m_sliderCoolEnd, m_ui->m_spinBoxCoolEnd);
    pairBack(m_ui->m_spinBoxWarmEnd, m_ui->m_sliderWarmEnd);
    pairBack(m_ui->m_spinBoxCoolEnd, m_ui->m_sliderCoolEnd);
    // textChanged also follows setText, so setCycleTime writes through handleCycleTimeChanged just
    // as typing does; the text loaded above came before this connection, so it wrote nothing.
    connect(m_ui->m_timeEdit, &QLineEdit::textChanged, this, &WhiteCrossFadeWidget::handleCycleTimeChanged);
    // valueChanged also follows setValue, so setTemperatureStart and the other slider setters
    // write to the effect when the value differs.
    connect(m_ui->m_sliderColorTempStart, &QSlider::valueChanged, this,
            &WhiteCrossFadeWidget::handleSetTemperatureValueStart);
    connect(m_ui->m_sliderColorTempEnd, &QSlider::valueChanged, this,
            &WhiteCrossFadeWidget::handleSetTemperatureValueEnd);
    connect(m_ui->m_sliderIntensityStart, &QSlider::valueChanged, this,
            &WhiteCrossFadeWidget::handleSetIntensityValueStart);
    connect(m_ui->m_sliderIntensityEnd, &QSlider::valueChanged, this,
            &WhiteCrossFadeWidget::handleSetIntensityValueEnd);
    // Followed with the default moment: each value a spin box takes writes, whether it is typed,
    // stepped or set by the paired slider.
    m_spinEdits.follow(m_ui->m_spinBoxWarmStart, [this](int value) { handleSetWarmStart(value); });
    m_spinEdits.follow(m_ui->m_spinBoxWarmEnd, [this](int value) { handleSetWarmEnd(value); });
    m_spinEdits.follow(m_ui->m_spinBoxCoolStart, [this](int value) { handleSetCoolStart(value); });
    m_spinEdits.follow(m_ui->m_spinBoxCoolEnd, [this](int value) { handleSetCoolEnd(value); });
    // Connected after the stack's own activated link, so the page changes before the handler
    // writes the type.
    connect(m_ui->m_comboBoxInputTypeStart, QOverload<int>::of(&QComboBox::activated), this,
            &WhiteCrossFadeWidget::handleSetInputTypeStart);
    connect(m_ui->m_comboBoxInputTypeEnd, QOverload<int>::of(&QComboBox::activated), this,
            &WhiteCrossFadeWidget::handleSetInputTypeEnd);
    // toggled also follows setChecked, so the transparency setters write when the state differs.
    connect(m_ui->m_startTransCheckbox, &QCheckBox::toggled, this,
            &WhiteCrossFadeWidget::handleStartTransparencyChanged);
    connect(m_ui->m_endTransCheckbox, &QCheckBox::toggled, this,
            &WhiteCrossFadeWidget::handleEndTransparencyChanged);
}

WhiteCrossFadeWidget::~WhiteCrossFadeWidget()
{
    // Handlers check m_effect; clearing it here keeps late signals from the controls away from the
    // effect.
    m_effect = nullptr;
    delete m_ui;
}

void WhiteCrossFadeWidget::setTemperatureStart(int value)
{
    m_ui->m_sliderColorTempStart->setValue(value);
}

void WhiteCrossFadeWidget::setIntensityStart(int value)
{
    m_ui->m_sliderIntensityStart->setValue(value);
}

void WhiteCrossFadeWidget::setInputTypeStart(int index)
{
    m_ui->m_comboBoxInputTypeStart->setCurrentIndex(index);
}

void WhiteCrossFadeWidget::setWarmStart(int value)
{
    EffectForm::showLevel(m_ui->m_sliderWarmStart, m_ui->m_spinBoxWarmStart, value);
}

void WhiteCrossFadeWidget::setCoolStart(int value)
{
    EffectForm::showLevel(m_ui->m_sliderCoolStart, m_ui->m_spinBoxCoolStart, value);
}

void WhiteCrossFadeWidget::setStartTransparency(bool transparent)
{
    m_ui->m_startTransCheckbox->setChecked(transparent);
}

void WhiteCrossFadeWidget::setTemperatureEnd(int value)
{
    m_ui->m_sliderColorTempEnd->setValue(value);
}

void WhiteCrossFadeWidget::setIntensityEnd(int value)
{
    m_ui->m_sliderIntensityEnd->setValue(value);
}

void WhiteCrossFadeWidget::setInputTypeEnd(int index)
{
    m_ui->m_comboBoxInputTypeEnd->setCurrentIndex(index);
}

void WhiteCrossFadeWidget::setWarmEnd(int value)
{
    EffectForm::showLevel(m_ui->m_sliderWarmEnd, m_ui->m_spinBoxWarmEnd, value);
}

void WhiteCrossFadeWidget::setCoolEnd(int value)
{
    EffectForm::showLevel(m_ui->m_sliderCoolEnd, m_ui->m_spinBoxCoolEnd, value);
}

void WhiteCrossFadeWidget::setEndTransparency(bool transparent)
{
    m_ui->m_endTransCheckbox->setChecked(transparent);
}

void WhiteCrossFadeWidget::setCycleTime(const QString& text)
{
    m_ui->m_timeEdit->setText(text);
}

void WhiteCrossFadeWidget::handleCycleTimeChanged(QString text)
{
    m_ui->m_timeEdit->setText(text);
    if (!m_effect)
        return;
    // Only a fade the effect can play is written; otherwise (a cleared
    // field, 0, a negative or infinite number, text that is no number) the
    // effect keeps its last fade time and the field keeps the text.
    const double seconds = EffectForm::readDouble(text);
    // 4294967.295 s is 4294967295 ms, the largest count 32 unsigned bits hold. Example: "2.5"
    // passes both bounds and is written if isPlayableSeconds agrees; "5000000" is above
    // LongestFade and "0" fails the first test, so neither is written. A NaN fails every
    // comparison here.
    if (seconds > 0.0 && seconds <= LongestFade && EffectForm::isPlayableSeconds(seconds))
        fade(m_effect)->setTime(seconds);
}

void WhiteCrossFadeWidget::handleStartTransparencyChanged(bool transparent)
{
    m_ui->m_startTransCheckbox->setChecked(transparent);
    if (m_effect)
        fade(m_effect)->setStartTransparency(transparent);
}

void WhiteCrossFadeWidget::handleEndTransparencyChanged(bool transparent)
{
    m_ui->m_endTransCheckbox->setChecked(transparent);
    if (m_effect)
        fade(m_effect)->setEndTransparency(transparent);
}

void WhiteCrossFadeWidget::handleSetTemperatureValueStart(int value)
{
    // The slider already holds this value, since it sent it, and a slider emits valueChanged only
    // on a change, so this set starts no loop.
    m_ui->m_sliderColorTempStart->setValue(value);
    if (m_effect)
        fade(m_effect)->setTemperatureStart(uint(value));
}

void WhiteCrossFadeWidget::handleSetTemperatureValueEnd(int value)
{
    m_ui->m_sliderColorTempEnd->setValue(value);
    if (m_effect)
        fade(m_effect)->setTemperatureEnd(uint(value));
}

void WhiteCrossFadeWidget::handleSetIntensityValueStart(int value)
{
    m_ui->m_sliderIntensityStart->setValue(value);
    if (m_effect)
        fade(m_effect)->setIntensityStart(uint(value));
}

void WhiteCrossFadeWidget::handleSetIntensityValueEnd(int value)
{
    m_ui->m_sliderIntensityEnd->setValue(value);
    if (m_effect)
        fade(m_effect)->setIntensityEnd(uint(value));
}

void WhiteCrossFadeWidget::handleSetCoolStart(int value)
{
    // Reached only through the cool start spin box's SpinBoxEdits write, including when its slider
    // moved.
    EffectForm::showLevel(m_ui->m_sliderCoolStart, m_ui->m_spinBoxCoolStart, value);
    if (m_effect)
        fade(m_effect)->setCoolStart(uint(value));
}

void WhiteCrossFadeWidget::handleSetCoolEnd(int value)
{
    EffectForm::showLevel(m_ui->m_sliderCoolEnd, m_ui->m_spinBoxCoolEnd, value);
    if (m_effect)
        fade(m_effect)->setCoolEnd(uint(value));
}

void WhiteCrossFadeWidget::handleSetWarmEnd(int value)
{
    EffectForm::showLevel(m_ui->m_sliderWarmEnd, m_ui->m_spinBoxWarmEnd, value);
    if (m_effect)
        fade(m_effect)->setWarmEnd(uint(value));
}

void WhiteCrossFadeWidget::handleSetWarmStart(int value)
{
    EffectForm::showLevel(m_ui->m_sliderWarmStart, m_ui->m_spinBoxWarmStart, value);
    if (m_effect)
        fade(m_effect)->setWarmStart(uint(value));
}

void WhiteCrossFadeWidget::handleSetInputTypeStart(int index)
{
    // activated carried a user choice, which the combo box already shows; the stack page has
    // already changed through its own link, made earlier.
    m_ui->m_comboBoxInputTypeStart->setCurrentIndex(index);
    if (m_effect)
        fade(m_effect)->setInputTypeStart(uint(index));
}

void WhiteCrossFadeWidget::handleSetInputTypeEnd(int index)
{
    m_ui->m_comboBoxInputTypeEnd->setCurrentIndex(index);
    if (m_effect)
        fade(m_effect)->setInputTypeEnd(uint(index));
}
