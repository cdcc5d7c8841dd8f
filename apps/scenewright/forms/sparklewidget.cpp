/*
 * Shows a Sparkle effect on its generated form and writes each change back. The shared controls go
 * through SparkleForm, and the time box goes on as a number of seconds. The two colours come from
 * EffectForm's keyed colour dialog, built with the map model. Both colour buttons lead to
 * chooseColorClicked, whose key picks which colour handler receives the dialog's colours.
 */
#include "sparklewidget.h"

#include "effectform.h"
#include "sparkleeffect.h"

#include "ui_sparklewidget.h"

namespace {

// These keys tie each button to its handler in chooseColorClicked; a caller of that public method
// passes one of these strings.
const QString SparkleKey = QStringLiteral("sparkle");
const QString BackgroundKey = QStringLiteral("background");

SparkleEffect* sparkle(Effect* effect)
{
    return static_cast<SparkleEffect*>(effect);
}

} // namespace

SparkleWidget::SparkleWidget(Effect* effect, MapModel* model, QWidget* parent)
    : SparkleForm(effect, parent)
    , m_ui(new Ui_SparkleWidget)
{
    m_ui->setupUi(this);
    Q_CHECK_PTR(model);
    m_model = model;

    // Load first, then connect: loading writes nothing back.
    SparkleEffect* e = sparkle(m_effect);
    loadShared(controlsOf(m_ui));
    setSparkleColor(e->getSparkleColor());
    setBgColor(e->getBgColor());

    connectShared();
    // Unlike the group form, this form passes on the time box's value itself, as whole seconds.
    followTime([this](int seconds) { handleTimeChanged(seconds); });
    connect(m_ui->m_fgColorButton, &QPushButton::clicked, this, &SparkleWidget::chooseSparkleColorClicked);
    connect(m_ui->m_bgColorButton, &QPushButton::clicked, this, &SparkleWidget::chooseBgColorClicked);
}

SparkleWidget::~SparkleWidget()
{
    // Cleared so that handlers reached while the controls are taken down write nothing.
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

void SparkleWidget::handleTimeChanged(int seconds)
{
    if (m_effect)
        sparkle(m_effect)->setCycleTime(double(seconds));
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
    // The options come from the starting colour, the map model and the effect. The map below holds
    // both keyed handlers, and which picks the one that gets the dialog's colours.
    const EffectForm::ColourDialogOptions options = EffectForm::mapDialogOptions(colour, m_model, m_effect);
    EffectForm::runKeyedColourDialog(
        options, which,
        {{SparkleKey, [this](const VtColor& c) { handleGotNewSparkleColor(c); }},
         {BackgroundKey, [this](const VtColor& c) { handleGotNewBgColor(c); }}});
}
