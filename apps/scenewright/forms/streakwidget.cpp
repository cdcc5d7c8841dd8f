/*
 * Shows a Streak effect on its generated form. The shared chase controls go to TwoColorChaseWidget
 * through attach. The width and the two tail spin boxes and Wrap are loaded here and write to the
 * effect; the spin boxes do so through SpinBoxEdits, on each value they take.
 */
#include "streakwidget.h"

#include "effectform.h"
#include "streakeffect.h"

#include "ui_streakwidget.h"

namespace {

StreakEffect* streak(Effect* effect)
{
    return static_cast<StreakEffect*>(effect);
}

int spinValue(uint value)
{
    return EffectForm::controlValue(value, 1000u);
}

} // namespace

StreakWidget::StreakWidget(Effect* effect, MapModel* model, QWidget* parent)
    : TwoColorChaseWidget(effect, model, parent)
    , m_ui(new Ui_StreakWidget)
{
    // setupUi comes before attach and the loads, which reach the generated controls through m_ui.
    m_ui->setupUi(this);

    // Load first, then connect: loading writes nothing back.
    StreakEffect* e = streak(m_effect);
    m_ui->m_widthSpinBox->setValue(spinValue(e->getWidth()));
    m_ui->m_fwdSpinBox->setValue(spinValue(e->getFwdTail()));
    m_ui->m_revSpinBox->setValue(spinValue(e->getRevTail()));
    m_ui->m_wrapCheckBox->setChecked(e->getWrap());
    attach(controlsOf(m_ui, m_ui->m_reverseCheckBox));

    // Followed only after the loads above, so loading the boxes writes nothing. From here on, each
    // value a box takes, including one from setWidth or the two tail setters, reaches its handler.
    m_spinEdits.follow(m_ui->m_widthSpinBox, [this](int nodes) { handleWidthChanged(nodes); });
    m_spinEdits.follow(m_ui->m_fwdSpinBox, [this](int nodes) { handleFwdTailChanged(nodes); });
    m_spinEdits.follow(m_ui->m_revSpinBox, [this](int nodes) { handleRevTailChanged(nodes); });
    connect(m_ui->m_wrapCheckBox, &QCheckBox::clicked, this, &StreakWidget::handleWrapChanged);
}

StreakWidget::~StreakWidget()
{
    delete m_ui;
}

void StreakWidget::setWidth(int nodes)
{
    m_ui->m_widthSpinBox->setValue(nodes);
}

void StreakWidget::setFwdTail(int nodes)
{
    m_ui->m_fwdSpinBox->setValue(nodes);
}

void StreakWidget::setRevTail(int nodes)
{
    m_ui->m_revSpinBox->setValue(nodes);
}

void StreakWidget::setCycleTime(QString text)
{
    m_ui->m_cycleTimeEdit->setText(text);
}

void StreakWidget::setWrap(bool wrap)
{
    m_ui->m_wrapCheckBox->setChecked(wrap);
}

void StreakWidget::handleWidthChanged(int nodes)
{
    // Writes nothing once the chase base's destructor has cleared m_effect.
    if (m_effect)
        streak(m_effect)->setWidth(uint(nodes));
}

void StreakWidget::handleFwdTailChanged(int nodes)
{
    if (m_effect)
        streak(m_effect)->setFwdTail(uint(nodes));
}

void StreakWidget::handleRevTailChanged(int nodes)
{
    if (m_effect)
        streak(m_effect)->setRevTail(uint(nodes));
}

void StreakWidget::handleWrapChanged(bool wrap)
{
    if (m_effect)
        streak(m_effect)->setWrap(wrap);
}
