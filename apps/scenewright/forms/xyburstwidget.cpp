/*
 * Shows an XYBurst effect's values in a form and writes the user's changes back. The constructor
 * first copies each value into its control, passing each number box its own limits, and only then
 * connects the controls, so filling them writes nothing to the effect. After that, the cycle-time
 * text, the spin boxes and the two checkboxes each call a handler that casts m_effect and calls
 * one setter. The effect's output-size reports come the other way, into the label.
 */
#include "xyburstwidget.h"

#include "effectform.h"
#include "xybursteffect.h"

#include "ui_xyburstwidget.h"

#include <algorithm>

namespace {

// The cast checks nothing, so the form must only ever be built for an XYBurstEffect.
XYBurstEffect* burst(Effect* effect)
{
    return static_cast<XYBurstEffect*>(effect);
}


} // namespace

XYBurstWidget::XYBurstWidget(Effect* effect, QWidget* parent)
    : QWidget(parent, Qt::WindowStaysOnTopHint)
    , m_ui(new Ui_XYBurstWidget)
{
    m_ui->setupUi(this);
    Q_CHECK_PTR(effect);
    m_effect = effect;

    // Load first, then connect: loading writes nothing back.
    XYBurstEffect* target = burst(m_effect);
    m_ui->m_cycleTimeEdit->setText(EffectForm::formatWholeSeconds(target->getCycleTime()));
    // The width is clamped while still unsigned and only then cast to int, so a huge width cannot
    // wrap to a negative number. With a box maximum of 100, a width of 250 shows as 100, and the
    // effect keeps 250 until the box is edited.
    m_ui->m_widthSpinBox->setValue(int(qMin(target->getWidth(), uint(m_ui->m_widthSpinBox->maximum()))));
    m_ui->m_centerXSpinBox->setValue(EffectForm::truncateToRange(
        target->getCenterX(), m_ui->m_centerXSpinBox->minimum(), m_ui->m_centerXSpinBox->maximum()));
    m_ui->m_centerYSpinBox->setValue(EffectForm::truncateToRange(
        target->getCenterY(), m_ui->m_centerYSpinBox->minimum(), m_ui->m_centerYSpinBox->maximum()));
    m_ui->m_cycleDirCheckbox->setChecked(target->getCycleDir());
    m_ui->m_rainbowDirCheckbox->setChecked(target->getRainbowDir());
    setOutputSizeLabel(target->getOutputSize());

    connect(m_ui->m_cycleTimeEdit, &QLineEdit::textChanged, this, &XYBurstWidget::handleCycleTimeEditChanged);
    // The value, not its text, which is in the user's locale.
    m_spinEdits.follow(m_ui->m_widthSpinBox, [this](int width) { handleWidthSpinBoxChanged(width); });
    m_spinEdits.follow(m_ui->m_centerXSpinBox, [this](int x) { handleCenterXChanged(x); });
    m_spinEdits.follow(m_ui->m_centerYSpinBox, [this](int y) { handleCenterYChanged(y); });
    connect(m_ui->m_cycleDirCheckbox, &QCheckBox::toggled, this, &XYBurstWidget::handleCycleDirCheckboxChanged);
    connect(m_ui->m_rainbowDirCheckbox, &QCheckBox::toggled, this,
            &XYBurstWidget::handleRainbowDirCheckboxChanged);
    // Qt drops this connection when either the effect or the form is destroyed.
    connect(target, &XYBurstEffect::updateOutputSizeLabel, this, &XYBurstWidget::handleUpdateOutputSizeLabel);
}

XYBurstWidget::~XYBurstWidget()
{
    m_effect = nullptr;
    delete m_ui;
}

void XYBurstWidget::setCycleTime(QString text)
{
    m_ui->m_cycleTimeEdit->setText(text);
}

void XYBurstWidget::setWidth(int width)
{
    m_ui->m_widthSpinBox->setValue(width);
}

void XYBurstWidget::setCenterX(int x)
{
    m_ui->m_centerXSpinBox->setValue(x);
}

void XYBurstWidget::setCenterY(int y)
{
    m_ui->m_centerYSpinBox->setValue(y);
}

// QCheckBox::setChecked emits toggled only when the state changes, so passing the state the box
// already has writes nothing to the effect.
void XYBurstWidget::setDirection(bool reverse)
{
    m_ui->m_cycleDirCheckbox->setChecked(reverse);
}

void XYBurstWidget::setRainbow(bool reverse)
{
    m_ui->m_rainbowDirCheckbox->setChecked(reverse);
}

void XYBurstWidget::setOutputSizeLabel(const QString& text)
{
    m_ui->m_outputSizeLabel->setText(text);
}

void XYBurstWidget::handleCycleTimeEditChanged(QString text)
{
    // A text that is not a whole number writes 0 s; the effect draws
    // nothing for a cycle under 1 ms.
    if (m_effect)
        burst(m_effect)->setCycleTime(double(EffectForm::readUnsigned(text)));
}

// Negative values become 0 before the unsigned cast; otherwise -5 would wrap to 4294967291.
void XYBurstWidget::handleWidthSpinBoxChanged(int value)
{
    if (m_effect)
        burst(m_effect)->setWidth(unsigned(std::max(0, value)));
}

void XYBurstWidget::handleCenterXChanged(int value)
{
    if (m_effect)
        burst(m_effect)->setCenterX(double(value));
}

void XYBurstWidget::handleCenterYChanged(int value)
{
    if (m_effect)
        burst(m_effect)->setCenterY(double(value));
}

void XYBurstWidget::handleCycleDirCheckboxChanged(bool on)
{
    if (m_effect)
        burst(m_effect)->setCycleDir(on);
}

void XYBurstWidget::handleRainbowDirCheckboxChanged(bool on)
{
    if (m_effect)
        burst(m_effect)->setRainbowDir(on);
}

void XYBurstWidget::handleUpdateOutputSizeLabel(QString text)
{
    m_ui->m_outputSizeLabel->setText(text);
}
