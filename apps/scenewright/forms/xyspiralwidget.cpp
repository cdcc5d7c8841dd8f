/*
 * Shows an XYSpiral effect's values in a form and writes the user's changes back. The constructor
 * groups the two rotation buttons and copies each value into its control, passing each number box
 * its own limits. Only then does it connect the controls, so filling the form writes nothing.
 * Afterwards, each edit calls a handler that casts m_effect and calls one setter. Only the
 * Clockwise button is connected: its toggled(false) carries a choice of Counterclockwise.
 * Output-size reports from the effect come the other way, into the label.
 */
#include "xyspiralwidget.h"

#include "effectform.h"
#include "xyspiraleffect.h"

#include "ui_xyspiralwidget.h"

#include <algorithm>

namespace {

// The cast checks nothing, so the form must only ever be built for an XYSpiralEffect.
XYSpiralEffect* spiral(Effect* effect)
{
    return static_cast<XYSpiralEffect*>(effect);
}

} // namespace

XYSpiralWidget::XYSpiralWidget(Effect* effect, QWidget* parent)
    : QWidget(parent, Qt::WindowStaysOnTopHint)
    , m_ui(new Ui_XYSpiralWidget)
{
    m_ui->setupUi(this);
    Q_CHECK_PTR(effect);
    m_effect = effect;
    // The group is exclusive, so checking one button below unchecks the other.
    m_rotationGroup.addButton(m_ui->m_cwRadioButton);
    m_rotationGroup.addButton(m_ui->m_ccwRadioButton);

    // Load first, then connect: loading writes nothing back.
    XYSpiralEffect* target = spiral(m_effect);
    m_ui->m_cycleTimeEdit->setText(EffectForm::formatWholeSeconds(target->getCycleTime()));
    m_ui->m_twistSpinBox->setValue(EffectForm::truncateToRange(target->getTwist(), m_ui->m_twistSpinBox->minimum(),
                                                               m_ui->m_twistSpinBox->maximum()));
    // The count is clamped while still unsigned and then cast to int. An arm count above the box's
    // maximum shows as that maximum, and the effect keeps its own count until the box is edited.
    m_ui->m_numberSpinBox->setValue(int(qMin(target->getNumber(), uint(m_ui->m_numberSpinBox->maximum()))));
    if (target->getClockwise())
        m_ui->m_cwRadioButton->setChecked(true);
    else
        m_ui->m_ccwRadioButton->setChecked(true);
    m_ui->m_centerXSpinBox->setValue(EffectForm::truncateToRange(
        target->getCenterX(), m_ui->m_centerXSpinBox->minimum(), m_ui->m_centerXSpinBox->maximum()));
    m_ui->m_centerYSpinBox->setValue(EffectForm::truncateToRange(
        target->getCenterY(), m_ui->m_centerYSpinBox->minimum(), m_ui->m_centerYSpinBox->maximum()));
    setOutputSizeLabel(target->getOutputSize());

    connect(m_ui->m_cycleTimeEdit, &QLineEdit::textChanged, this, &XYSpiralWidget::handleCycleTimeEditChanged);
    // The value, not its text, which is in the user's locale.
    m_spinEdits.follow(m_ui->m_twistSpinBox, [this](int twist) { handleTwistSpinBoxChanged(twist); });
    m_spinEdits.follow(m_ui->m_numberSpinBox, [this](int arms) { handleNumberSpinBoxChanged(arms); });
    // Choosing "Counterclockwise" unchecks "Clockwise", which writes.
    connect(m_ui->m_cwRadioButton, &QRadioButton::toggled, this,
            &XYSpiralWidget::handleClockWiseRadioButtonChanged);
    m_spinEdits.follow(m_ui->m_centerXSpinBox, [this](int x) { handleCenterXChanged(x); });
    m_spinEdits.follow(m_ui->m_centerYSpinBox, [this](int y) { handleCenterYChanged(y); });
    // The label follows the effect until either object is destroyed, when Qt drops the connection.
    connect(target, &XYSpiralEffect::updateOutputSizeLabel, this, &XYSpiralWidget::handleUpdateOutputSizeLabel);
}

XYSpiralWidget::~XYSpiralWidget()
{
    m_effect = nullptr;
    delete m_ui;
}

void XYSpiralWidget::setCycleTime(QString text)
{
    m_ui->m_cycleTimeEdit->setText(text);
}

void XYSpiralWidget::setTwist(int twist)
{
    m_ui->m_twistSpinBox->setValue(twist);
}

void XYSpiralWidget::setNumber(int arms)
{
    m_ui->m_numberSpinBox->setValue(arms);
}

// Checking a button that is already on emits nothing, so repeating the current rotation writes
// nothing to the effect.
void XYSpiralWidget::setClockWise(bool clockwise)
{
    if (clockwise)
        m_ui->m_cwRadioButton->setChecked(true);
    else
        m_ui->m_ccwRadioButton->setChecked(true);
}

void XYSpiralWidget::setCenterX(int x)
{
    m_ui->m_centerXSpinBox->setValue(x);
}

void XYSpiralWidget::setCenterY(int y)
{
    m_ui->m_centerYSpinBox->setValue(y);
}

void XYSpiralWidget::setOutputSizeLabel(const QString& text)
{
    m_ui->m_outputSizeLabel->setText(text);
}

void XYSpiralWidget::handleCycleTimeEditChanged(QString text)
{
    // A text that is not a whole number writes 0 s; the effect draws
    // nothing for a cycle under 1 ms.
    if (m_effect)
        spiral(m_effect)->setCycleTime(double(EffectForm::readUnsigned(text)));
}

// The twist is passed without clamping, sign and all, unlike the arm count below.
void XYSpiralWidget::handleTwistSpinBoxChanged(int value)
{
    if (m_effect)
        spiral(m_effect)->setTwist(double(value));
}

void XYSpiralWidget::handleNumberSpinBoxChanged(int value)
{
    // Negative values become 0 before the unsigned cast, so -1 writes 0 arms rather than
    // 4294967295.
    if (m_effect)
        spiral(m_effect)->setNumber(unsigned(std::max(0, value)));
}

void XYSpiralWidget::handleClockWiseRadioButtonChanged(bool clockwise)
{
    if (m_effect)
        spiral(m_effect)->setClockwise(clockwise);
}

void XYSpiralWidget::handleCenterXChanged(int value)
{
    if (m_effect)
        spiral(m_effect)->setCenterX(double(value));
}

void XYSpiralWidget::handleCenterYChanged(int value)
{
    if (m_effect)
        spiral(m_effect)->setCenterY(double(value));
}

void XYSpiralWidget::handleUpdateOutputSizeLabel(QString text)
{
    m_ui->m_outputSizeLabel->setText(text);
}
