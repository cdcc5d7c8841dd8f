/*
 * Binds the "Chasing Rainbow" form to its effect. The constructor fills every control from the
 * effect, then connects the controls, so each later edit is written straight to the effect through
 * its slot. The start colour goes through the shared colour dialog, whose callback repaints the
 * swatch and writes the effect. Every slot checks m_effect, which the destructor clears.
 */
#include "chasingrainbowwidget.h"

#include "chasingrainboweffect.h"
#include "effectform.h"

#include "ui_chasingrainbowwidget.h"

namespace {

// An unchecked cast: the effect handed in must be a ChasingRainbowEffect.
ChasingRainbowEffect* rainbow(Effect* effect)
{
    return static_cast<ChasingRainbowEffect*>(effect);
}

} // namespace

ChasingRainbowWidget::ChasingRainbowWidget(Effect* effect, MapModel* model, QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui_ChasingRainbowWidget)
{
    m_ui->setupUi(this);
    // Q_CHECK_PTR stops on a null effect or model, so later code reads both without further
    // checks.
    Q_CHECK_PTR(effect);
    m_effect = effect;
    Q_CHECK_PTR(model);
    m_model = model;

    // Load first, then connect: loading writes nothing back.
    ChasingRainbowEffect* e = rainbow(m_effect);
    // The cycle time is shown in whole seconds.
    m_ui->m_cycleTimeEdit->setText(EffectForm::formatWholeSeconds(e->getCycleTime()));
    m_ui->m_groupOffsetEdit->setText(EffectForm::formatNumber(e->getGroupOffset()));
    m_ui->m_reverseDirCheckBox->setChecked(e->getReverseDir());
    m_ui->m_reverseColorCheckBox->setChecked(e->getReverseColor());
    // setColor touches only the swatch and m_startColor, so loading writes nothing to the effect.
    setColor(e->getStartColor());

    connect(m_ui->m_colorButton, &QPushButton::clicked, this, &ChasingRainbowWidget::chooseColorClicked);
    connect(m_ui->m_cycleTimeEdit, &QLineEdit::textChanged, this, &ChasingRainbowWidget::cycleTimeChanged);
    connect(m_ui->m_groupOffsetEdit, &QLineEdit::textChanged, this, &ChasingRainbowWidget::groupOffsetChanged);
    connect(m_ui->m_reverseDirCheckBox, &QCheckBox::toggled, this, &ChasingRainbowWidget::reverseDirToggled);
    connect(m_ui->m_reverseColorCheckBox, &QCheckBox::toggled, this, &ChasingRainbowWidget::reverseColorToggled);
}

ChasingRainbowWidget::~ChasingRainbowWidget()
{
    // Cleared so a slot reached during teardown skips the effect.
    m_effect = nullptr;
    delete m_ui;
}

QFrame* ChasingRainbowWidget::swatch() const
{
    return m_ui->m_colorFrame;
}

void ChasingRainbowWidget::setColor(VtColor color)
{
    m_startColor = color;
    EffectForm::updateSwatch(m_ui->m_colorFrame, m_startColor);
}

void ChasingRainbowWidget::chooseColorClicked()
{
    const EffectForm::ColourDialogOptions options = EffectForm::mapDialogOptions(m_startColor, m_model, m_effect);
    // The dialog calls the lambda with each colour it hands back, and handleGotNewColor applies it
    // live.
    EffectForm::runColourDialog(options, [this](const VtColor& c) { handleGotNewColor(c); });
}

void ChasingRainbowWidget::handleGotNewColor(VtColor color)
{
    // The swatch and m_startColor change first, then the effect, so the form shows the colour even
    // without an effect.
    setColor(color);
    if (m_effect)
        rainbow(m_effect)->setStartColor(color);
}

void ChasingRainbowWidget::cycleTimeChanged(QString text)
{
    if (m_effect)
        rainbow(m_effect)->setCycleTime(EffectForm::readDouble(text));
}

void ChasingRainbowWidget::groupOffsetChanged(QString text)
{
    if (m_effect)
        rainbow(m_effect)->setGroupOffset(EffectForm::readDouble(text));
}

void ChasingRainbowWidget::reverseDirToggled(bool reverse)
{
    if (m_effect)
        rainbow(m_effect)->setReverseDir(reverse);
}

void ChasingRainbowWidget::reverseColorToggled(bool reverse)
{
    if (m_effect)
        rainbow(m_effect)->setReverseColor(reverse);
}
