/*
 * Builds the Sweep form from its designer layout and hands its colour swatches, colour buttons,
 * transparent boxes, Reverse box and cycle-time edit to attach as one Controls set; the destructor
 * frees the layout object it owns.
 */
#include "sweepwidget.h"

#include "ui_sweepwidget.h"

SweepWidget::SweepWidget(Effect* effect, MapModel* model, QWidget* parent)
    : TwoColorChaseWidget(effect, model, parent)
    , m_ui(new Ui_SweepWidget)
{
    // setupUi must run first: until it does, the m_ui control pointers read below are not set.
    m_ui->setupUi(this);
    Controls controls;
    controls.fgSwatch = m_ui->m_fgColorFrame;
    controls.bgSwatch = m_ui->m_bgColorFrame;
    controls.fgButton = m_ui->m_fgColorButton;
    controls.bgButton = m_ui->m_bgColorButton;
    controls.fgTransparent = m_ui->m_fgTransparentCheckbox;
    controls.bgTransparent = m_ui->m_bgTransparentCheckbox;
    controls.reverse = m_ui->m_reverseCheckbox;
    controls.cycleTime = m_ui->m_cycleTimeEdit;
    attach(controls);
}

SweepWidget::~SweepWidget()
{
    delete m_ui;
}

void SweepWidget::setTime(QString text)
{
    m_ui->m_cycleTimeEdit->setText(text);
}
