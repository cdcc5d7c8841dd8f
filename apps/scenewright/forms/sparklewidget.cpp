#include "sparklewidget.h"

#include "effectform.h"
#include "sparkleeffect.h"

#include "ui_sparklewidget.h"

namespace {

const QString SparkleKey = QStringLiteral("sparkle");
const QString BackgroundKey = QStringLiteral("background");

SparkleEffect* sparkle(Effect* effect)
{
    return static_cast<SparkleEffect*>(effect);
}

} // namespace

SparkleWidget::SparkleWidget(Effect* effect, MapModel* model, QWidget* parent)
    : QWidget(parent, Qt::WindowStaysOnTopHint)
    , m_ui(new Ui_SparkleWidget)
{
    m_ui->setupUi(this);
    Q_CHECK_PTR(effect);
    m_effect = effect;
    Q_CHECK_PTR(model);
    m_model = model;

    // Load first, then connect: loading writes nothing back.
    SparkleEffect* e = sparkle(m_effect);
    m_ui->m_decaySpinBox->setValue(EffectForm::controlValue(e->getDecayRate(), 100u));
    m_ui->m_densitySpinBox->setValue(EffectForm::controlValue(e->getDensity(), 100u));
    m_ui->m_timeSpinBox->setValue(EffectForm::controlValue(e->getCycleTime() / 1000, 100u));
    setSparkleColor(e->getSparkleColor());
    setBgColor(e->getBgColor());
    m_ui->m_sparkleTransparentCheckbox->setChecked(e->getSparkleTransparency());
    m_ui->m_bgTransparentCheckbox->setChecked(e->getBgTransparency());

    connect(m_ui->m_decaySpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SparkleWidget::handleDecayChanged);
    connect(m_ui->m_densitySpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SparkleWidget::handleDensityChanged);
    connect(m_ui->m_timeSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SparkleWidget::handleTimeChanged);
    connect(m_ui->m_fgColorButton, &QPushButton::clicked, this, &SparkleWidget::chooseSparkleColorClicked);
    connect(m_ui->m_sparkleTransparentCheckbox, &QCheckBox::toggled, this,
            &SparkleWidget::handleSparkleTransToggled);
    connect(m_ui->m_bgColorButton, &QPushButton::clicked, this, &SparkleWidget::chooseBgColorClicked);
    connect(m_ui->m_bgTransparentCheckbox, &QCheckBox::toggled, this, &SparkleWidget::handleBgTransToggled);
}

SparkleWidget::~SparkleWidget()
{
    m_effect = nullptr;
    delete m_ui;
}

void SparkleWidget::setSparkleColor(VtColor color)
{
    m_sparkleColor = color;
    EffectForm::updateSwatch(m_ui->m_sparkleColorFrame, m_sparkleColor);
}

void SparkleWidget::setBgColor(VtColor color)
{
    m_bgColor = color;
    EffectForm::updateSwatch(m_ui->m_bgColorFrame, m_bgColor);
}

void SparkleWidget::setDecay(int value)
{
    m_ui->m_decaySpinBox->setValue(value);
}

void SparkleWidget::setDensity(int value)
{
    m_ui->m_densitySpinBox->setValue(value);
}

void SparkleWidget::setTime(int seconds)
{
    m_ui->m_timeSpinBox->setValue(seconds);
}

void SparkleWidget::setSparkleTrans(bool transparent)
{
    m_ui->m_sparkleTransparentCheckbox->setChecked(transparent);
}

void SparkleWidget::setBgTrans(bool transparent)
{
    m_ui->m_bgTransparentCheckbox->setChecked(transparent);
}

void SparkleWidget::handleDecayChanged(int value)
{
    if (m_effect)
        sparkle(m_effect)->setDecayRate(uint(value));
}

void SparkleWidget::handleDensityChanged(int value)
{
    if (m_effect)
        sparkle(m_effect)->setDensity(uint(value));
}

void SparkleWidget::handleTimeChanged(int seconds)
{
    if (m_effect)
        sparkle(m_effect)->setCycleTime(double(seconds));
}

void SparkleWidget::handleSparkleTransToggled(bool transparent)
{
    if (m_effect)
        sparkle(m_effect)->setSparkleTransparency(transparent);
}

void SparkleWidget::handleBgTransToggled(bool transparent)
{
    if (m_effect)
        sparkle(m_effect)->setBgTransparency(transparent);
}

void SparkleWidget::chooseSparkleColorClicked()
{
    chooseColorClicked(m_sparkleColor, SparkleKey);
}

void SparkleWidget::chooseBgColorClicked()
{
    chooseColorClicked(m_bgColor, BackgroundKey);
}

void SparkleWidget::handleGotNewSparkleColor(VtColor color)
{
    setSparkleColor(color);
    if (m_effect)
        sparkle(m_effect)->setSparkleColor(color);
}

void SparkleWidget::handleGotNewBgColor(VtColor color)
{
    setBgColor(color);
    if (m_effect)
        sparkle(m_effect)->setBgColor(color);
}

void SparkleWidget::chooseColorClicked(VtColor colour, QString which)
{
    const EffectForm::ColourDialogOptions options = EffectForm::mapDialogOptions(colour, m_model, m_effect);
    EffectForm::runKeyedColourDialog(
        options, which,
        {{SparkleKey, [this](const VtColor& c) { handleGotNewSparkleColor(c); }},
         {BackgroundKey, [this](const VtColor& c) { handleGotNewBgColor(c); }}});
}
