/*
 * Shows a Sparkle Group effect on its generated form and writes each change back. The shared
 * controls go through SparkleForm, and the time box is read as text. The two colours come from a
 * modal standard colour dialog, which writes each colour the user passes through and restores the
 * saved one unless the dialog is accepted. Swatches are painted straight onto their frames.
 */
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
    // The brush is set for all colour groups on the frame's background role, with auto-fill on, so
    // the frame paints the colour whatever its state; without auto-fill the frame draws no
    // background.
    palette.setBrush(QPalette::All, swatch->backgroundRole(), QBrush(color));
    swatch->setPalette(palette);
    swatch->setAutoFillBackground(true);
}

} // namespace

SparkleGroupWidget::SparkleGroupWidget(Effect* effect, QWidget* parent)
    : SparkleForm(effect, parent)
    , m_ui(new Ui_SparkleGroupWidget)
{
    m_ui->setupUi(this);

    // Load first, then connect: loading writes nothing back.
    SparkleGroupEffect* e = sparkle(m_effect);
    loadShared(controlsOf(m_ui));
    setSparkleColor(e->getSparkleColor());
    setBgColor(e->getBgColor());

    connectShared();
    // The group form reads its time as the box's text.
    followTime([this](int) { handleTimeChanged(m_ui->m_timeSpinBox->text()); });
    connect(m_ui->m_fgColorButton, &QPushButton::clicked, this, &SparkleGroupWidget::chooseSparkleColorClicked);
    connect(m_ui->m_bgColorButton, &QPushButton::clicked, this, &SparkleGroupWidget::chooseBgColorClicked);
}

SparkleGroupWidget::~SparkleGroupWidget()
{
    // Cleared before the form's controls go, so handlers reached during teardown leave the effect
    // alone.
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

void SparkleGroupWidget::handleTimeChanged(QString text)
{
    if (m_effect)
        sparkle(m_effect)->setCycleTime(double(EffectForm::readUnsigned(text)));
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
    // Copied first, because saved refers to m_sparkleColor or m_bgColor, and live overwrites that
    // member with each colour the dialog passes.
    const QColor restore = saved;
    auto* dialog = new QColorDialog(restore, this);
    const QMetaObject::Connection connection = connect(dialog, &QColorDialog::currentColorChanged, this, live);
    // exec blocks until the dialog closes. Cancel, or closing the dialog, sends restore through
    // live, so the swatch and the effect return to the saved colour.
    if (dialog->exec() != QDialog::Accepted)
        (this->*live)(restore);
    // On OK the last colour passed through is already written.
    disconnect(connection);
    delete dialog;
}
