#include "sparklegroupwidget.h"

#include "effectform.h"
#include "sparklegroupeffect.h"

#include "ui_sparklegroupwidget.h"

#include <QColorDialog>

namespace {

SparkleGroupEffect* sparkle(Effect* effect)
{
    return static_cast<SparkleGroupEffect*>(effect);
}

void paintSwatch(QFrame* swatch, const QColor& color)
{
    QPalette palette = swatch->palette();
    palette.setBrush(QPalette::All, swatch->backgroundRole(), QBrush(color));
    swatch->setPalette(palette);
    swatch->setAutoFillBackground(true);
}

} // namespace

SparkleGroupWidget::SparkleGroupWidget(Effect* effect, QWidget* parent)
    : QWidget(parent, Qt::WindowStaysOnTopHint)
    , m_ui(new Ui_SparkleGroupWidget)
{
    m_ui->setupUi(this);
    Q_CHECK_PTR(effect);
    m_effect = effect;

    // Load first, then connect: loading writes nothing back.
    SparkleGroupEffect* e = sparkle(m_effect);
    m_ui->m_decaySpinBox->setValue(EffectForm::controlValue(e->getDecayRate(), 100u));
    m_ui->m_densitySpinBox->setValue(EffectForm::controlValue(e->getDensity(), 100u));
    m_ui->m_timeSpinBox->setValue(EffectForm::controlValue(e->getCycleTime() / 1000, 100u));
    setSparkleColor(e->getSparkleColor());
    setBgColor(e->getBgColor());
    m_ui->m_sparkleTransparentCheckbox->setChecked(e->getSparkleTransparency());
    m_ui->m_bgTransparentCheckbox->setChecked(e->getBgTransparency());

    connect(m_ui->m_decaySpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SparkleGroupWidget::handleDecayChanged);
    connect(m_ui->m_densitySpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SparkleGroupWidget::handleDensityChanged);
    connect(m_ui->m_timeSpinBox, &QSpinBox::textChanged, this, &SparkleGroupWidget::handleTimeChanged);
    connect(m_ui->m_fgColorButton, &QPushButton::clicked, this, &SparkleGroupWidget::chooseSparkleColorClicked);
    connect(m_ui->m_sparkleTransparentCheckbox, &QCheckBox::toggled, this,
            &SparkleGroupWidget::handleSparkleTransToggled);
    connect(m_ui->m_bgColorButton, &QPushButton::clicked, this, &SparkleGroupWidget::chooseBgColorClicked);
    connect(m_ui->m_bgTransparentCheckbox, &QCheckBox::toggled, this,
            &SparkleGroupWidget::handleBgTransToggled);
}

SparkleGroupWidget::~SparkleGroupWidget()
{
    m_effect = nullptr;
    delete m_ui;
}

void SparkleGroupWidget::setSparkleColor(QColor color)
{
    m_sparkleColor = color;
    paintSwatch(m_ui->m_sparkleColorFrame, m_sparkleColor);
}

void SparkleGroupWidget::setBgColor(QColor color)
{
    m_bgColor = color;
    paintSwatch(m_ui->m_bgColorFrame, m_bgColor);
}

void SparkleGroupWidget::setDecay(int value)
{
    m_ui->m_decaySpinBox->setValue(value);
}

void SparkleGroupWidget::setDensity(int value)
{
    m_ui->m_densitySpinBox->setValue(value);
}

void SparkleGroupWidget::setTime(int seconds)
{
    m_ui->m_timeSpinBox->setValue(seconds);
}

void SparkleGroupWidget::setSparkleTrans(bool transparent)
{
    m_ui->m_sparkleTransparentCheckbox->setChecked(transparent);
}

void SparkleGroupWidget::setBgTrans(bool transparent)
{
    m_ui->m_bgTransparentCheckbox->setChecked(transparent);
}

void SparkleGroupWidget::handleDecayChanged(int value)
{
    if (m_effect)
        sparkle(m_effect)->setDecayRate(uint(value));
}

void SparkleGroupWidget::handleDensityChanged(int value)
{
    if (m_effect)
        sparkle(m_effect)->setDensity(uint(value));
}

void SparkleGroupWidget::handleTimeChanged(QString text)
{
    if (m_effect)
        sparkle(m_effect)->setCycleTime(double(EffectForm::readUnsigned(text)));
}

void SparkleGroupWidget::handleSparkleTransToggled(bool transparent)
{
    if (m_effect)
        sparkle(m_effect)->setSparkleTransparency(transparent);
}

void SparkleGroupWidget::handleBgTransToggled(bool transparent)
{
    if (m_effect)
        sparkle(m_effect)->setBgTransparency(transparent);
}

void SparkleGroupWidget::handleGotNewSparkleColor(QColor color)
{
    setSparkleColor(color);
    if (m_effect)
        sparkle(m_effect)->setSparkleColor(color);
}

void SparkleGroupWidget::handleGotNewBgColor(QColor color)
{
    setBgColor(color);
    if (m_effect)
        sparkle(m_effect)->setBgColor(color);
}

void SparkleGroupWidget::chooseSparkleColorClicked()
{
    runColourDialog(m_sparkleColor, &SparkleGroupWidget::handleGotNewSparkleColor);
}

void SparkleGroupWidget::chooseBgColorClicked()
{
    runColourDialog(m_bgColor, &SparkleGroupWidget::handleGotNewBgColor);
}

void SparkleGroupWidget::runColourDialog(const QColor& saved, void (SparkleGroupWidget::*live)(QColor))
{
    const QColor restore = saved;
    auto* dialog = new QColorDialog(restore, this);
    const QMetaObject::Connection connection = connect(dialog, &QColorDialog::currentColorChanged, this, live);
    if (dialog->exec() != QDialog::Accepted)
        (this->*live)(restore);
    // On OK the last colour passed through is already written.
    disconnect(connection);
    delete dialog;
}
