/*
 * Keeps a channel's slider and spin box at the same value. A change in either control is copied
 * into the other while both controls' signals are blocked, so the copy cannot bounce back, and
 * valueChanged is then emitted once. setSliderValue makes the same copy without emitting. The spin
 * box supplies the value that getValue reads and acts as the focus proxy.
 */
#include "dmxsliderwidget.h"

#include "ui_dmxsliderwidget.h"

namespace VtColorPickerLib {

DmxSliderWidget::DmxSliderWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(new ::Ui::DmxSliderWidget)
{
    m_ui->setupUi(this);
    connect(m_ui->dmxSlider, &QSlider::valueChanged, this, &DmxSliderWidget::onSliderChanged);
    connect(m_ui->dmxSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &DmxSliderWidget::onSpinBoxChanged);
    setFocusProxy(m_ui->dmxSpinBox);
}

DmxSliderWidget::~DmxSliderWidget()
{
    // The uic-generated Ui object is not a child QObject, so it has to be freed here.
    delete m_ui;
}

void DmxSliderWidget::setSliderName(const QString& name)
{
    m_ui->dmxSliderLabel->setText(name);
}

QString DmxSliderWidget::sliderName() const
{
    return m_ui->dmxSliderLabel->text();
}

void DmxSliderWidget::setSliderValue(int value)
{
    blockInternalSignals(true);
    m_ui->dmxSpinBox->setValue(value);
    m_ui->dmxSlider->setValue(value);
    blockInternalSignals(false);
}

int DmxSliderWidget::getValue() const
{
    return m_ui->dmxSpinBox->value();
}

void DmxSliderWidget::blockInternalSignals(bool block)
{
    m_ui->dmxSlider->blockSignals(block);
    m_ui->dmxSpinBox->blockSignals(block);
}

void DmxSliderWidget::onSliderChanged(int value)
{
    blockInternalSignals(true);
    m_ui->dmxSpinBox->setValue(value);
    m_ui->dmxSlider->setValue(value);
    blockInternalSignals(false);
    emit valueChanged(value);
}

void DmxSliderWidget::onSpinBoxChanged(int value)
{
    blockInternalSignals(true);
    m_ui->dmxSlider->setValue(value);
    blockInternalSignals(false);
    emit valueChanged(value);
}

} // namespace VtColorPickerLib
