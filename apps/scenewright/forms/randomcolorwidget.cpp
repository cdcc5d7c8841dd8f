/*
 * Shows a RandomColorEffect's time, fade time, cycle count, offset and start colour in the form's
 * controls, then connects the controls. Every change is written straight to the effect. The time
 * is written only when it reads as playable, and the count is taken from the spin box after its
 * own clamping. The start colour goes through a colour dialog built from the map model, and the
 * dialog's result is not checked.
 */
#include "randomcolorwidget.h"

#include "effectform.h"
#include "randomcoloreffect.h"

#include "ui_randomcolorwidget.h"

namespace {

RandomColorEffect* randomColour(Effect* effect)
{
    return static_cast<RandomColorEffect*>(effect);
}

} // namespace

RandomColorWidget::RandomColorWidget(Effect* effect, MapModel* model, QWidget* parent)
    : QWidget(parent, Qt::WindowStaysOnTopHint)
    , m_ui(new Ui_RandomColorWidget)
{
    m_ui->setupUi(this);
    Q_CHECK_PTR(effect);
    m_effect = effect;
    Q_CHECK_PTR(model);
    m_model = model;

    // Load first, then connect: loading writes nothing back. A count beyond
    // the spin box's range shows at the nearest bound; the effect keeps its
    // own until the box is changed.
    RandomColorEffect* e = randomColour(m_effect);
    // The number fields use EffectForm's formatting, and the text handlers below read them back
    // with readDouble.
    m_ui->m_timeEdit->setText(EffectForm::formatNumber(e->getTime()));
    m_ui->m_fadeTimeEdit->setText(EffectForm::formatNumber(e->getFadeTime()));
    m_ui->m_cycleCountSpinBox->setValue(EffectForm::controlValue(e->getCycleCount(), 1000u));
    m_ui->m_offsetEdit->setText(EffectForm::formatNumber(e->getOffset()));
    setColor(e->getStartColor());

    connect(m_ui->m_startColorButton, &QPushButton::clicked, this, &RandomColorWidget::chooseStartColorClicked);
    connect(m_ui->m_timeEdit, &QLineEdit::textChanged, this, &RandomColorWidget::handleTimeChanged);
    connect(m_ui->m_fadeTimeEdit, &QLineEdit::textChanged, this, &RandomColorWidget::handleFadeTimeChanged);
    m_spinEdits.follow(m_ui->m_cycleCountSpinBox, [this](int count) { handleCycleCountChanged(count); });
    connect(m_ui->m_offsetEdit, &QLineEdit::textChanged, this, &RandomColorWidget::handleOffsetChanged);
}

RandomColorWidget::~RandomColorWidget()
{
    m_effect = nullptr;
    delete m_ui;
}

QFrame* RandomColorWidget::swatch() const
{
    return m_ui->m_startColorFrame;
}

void RandomColorWidget::setColor(VtColor color)
{
    m_startColor = color;
    EffectForm::updateSwatch(m_ui->m_startColorFrame, m_startColor);
}

void RandomColorWidget::setCycleTime(QString text)
{
    m_ui->m_timeEdit->setText(text);
}

void RandomColorWidget::setFadeTime(QString text)
{
    m_ui->m_fadeTimeEdit->setText(text);
}

void RandomColorWidget::setCycleCount(int count)
{
    m_ui->m_cycleCountSpinBox->setValue(count);
}

void RandomColorWidget::setOffset(QString text)
{
    m_ui->m_offsetEdit->setText(text);
}

void RandomColorWidget::chooseStartColorClicked()
{
    EffectForm::ColourDialogOptions options = EffectForm::mapDialogOptions(m_startColor, m_model, m_effect);
    // Unlike the animation and image forms, this dialog keeps its context-help button.
    options.keepContextHelp = true;
    // The result is ignored, so nothing is restored after Cancel and any colour passed to the
    // handler stays in the effect.
    EffectForm::runColourDialog(options, [this](const VtColor& c) { handleGotNewColor(c); });
}

void RandomColorWidget::handleGotNewColor(VtColor color)
{
    setColor(color);
    if (m_effect)
        randomColour(m_effect)->setStartColor(color);
}

void RandomColorWidget::handleTimeChanged(QString text)
{
    // The handler writes the same text back into the field before reading it.
    m_ui->m_timeEdit->setText(text);
    if (!m_effect)
        return;
    // 0 is taken (the effect then draws nothing); a time below a millisecond
    // or not finite is not, and the effect keeps its last one.
    const double seconds = EffectForm::readDouble(text);
    // For example, "0.5" sets 0.5 seconds, while a text that reads below a millisecond leaves the
    // effect's time unchanged.
    if (EffectForm::isPlayableSeconds(seconds, true))
        randomColour(m_effect)->setTime(seconds);
}

void RandomColorWidget::handleFadeTimeChanged(QString text)
{
    m_ui->m_fadeTimeEdit->setText(text);
    // The fade time is written on every change, with no check on its value.
    if (m_effect)
        randomColour(m_effect)->setFadeTime(EffectForm::readDouble(text));
}

void RandomColorWidget::handleCycleCountChanged(int count)
{
    m_ui->m_cycleCountSpinBox->setValue(count);
    // The effect gets the box's value after setValue, so a count outside the box's range arrives
    // at the nearest bound.
    if (m_effect)
        randomColour(m_effect)->setCycleCount(uint(m_ui->m_cycleCountSpinBox->value()));
}

void RandomColorWidget::handleOffsetChanged(QString text)
{
    m_ui->m_offsetEdit->setText(text);
    // The offset is written on every change, with no check on its value.
    if (m_effect)
        randomColour(m_effect)->setOffset(EffectForm::readDouble(text));
}
