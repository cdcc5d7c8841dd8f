/*
 * Builds the Sweep form and hands its controls to the chase base, which loads them and writes
 * their changes to the effect.
 */
#include "sweepwidget.h"

#include "ui_sweepwidget.h"

SweepWidget::SweepWidget(Effect* effect, MapModel* model, QWidget* parent)
    : TwoColorChaseWidget(effect, model, parent)
    , m_ui(new Ui_SweepWidget)
{
    m_ui->setupUi(this);
    attach(controlsOf(m_ui, m_ui->m_reverseCheckbox));
}

SweepWidget::~SweepWidget()
{
    delete m_ui;
}

void SweepWidget::setTime(QString text)
{
    m_ui->m_cycleTimeEdit->setText(text);
}
