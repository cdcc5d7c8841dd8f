/*
 * Shows a streak effect's settings in the form's controls and writes each edit straight back to
 * the effect. The constructor loads every control first and connects them afterwards, so loading
 * never writes to the effect. The colour buttons open a keyed colour dialog whose answer sets the
 * swatch and the effect's colour. Every handler that writes checks m_effect, which the destructor
 * clears before freeing the form.
 */
#include "streakwidget.h"

#include "effectform.h"
#include "streakeffect.h"

#include "ui_streakwidget.h"

namespace {

const QString FgKey = QStringLiteral("fgColor");
const QString BgKey = QStringLiteral("bgColor");

// The effect is cast without a check: the widget must be given an effect that really is a
// StreakEffect.
StreakEffect* streak(Effect* effect)
{
    return static_cast<StreakEffect*>(effect);
}

// Caps at 1000 before narrowing to int, so an unsigned value such as 4,000,000,000 shows as 1000
// rather than turning negative.
int spinValue(uint value)
{
    return int(qMin(value, 1000u));
}

} // namespace

StreakWidget::StreakWidget(Effect* effect, MapModel* model, QWidget* parent)
    : QWidget(parent, Qt::WindowStaysOnTopHint)
    , m_ui(new Ui_StreakWidget)
{
    m_ui->setupUi(this);
    Q_CHECK_PTR(effect);
    m_effect = effect;
    Q_CHECK_PTR(model);
    m_model = model;

    // Load first, then connect: loading writes nothing back.
    StreakEffect* e = streak(m_effect);
    setFgColor(e->getFgColor());
    setBgColor(e->getBgColor());
    // A value above 1000 shows as 1000, but the effect keeps its larger value until the box is
    // changed, since nothing is connected yet.
    m_ui->m_widthSpinBox->setValue(spinValue(e->getWidth()));
    m_ui->m_fwdSpinBox->setValue(spinValue(e->getFwdTail()));
    m_ui->m_revSpinBox->setValue(spinValue(e->getRevTail()));
    m_ui->m_cycleTimeEdit->setText(EffectForm::formatWholeSeconds(e->getCycleTime()));
    m_ui->m_reverseCheckBox->setChecked(e->getReverse());
    m_ui->m_fgTransparentCheckbox->setChecked(e->getFgTransparency());
    m_ui->m_bgTransparentCheckbox->setChecked(e->getBgTransparency());
    m_ui->m_wrapCheckBox->setChecked(e->getWrap());

    connect(m_ui->m_bgColorButton, &QPushButton::clicked, this, &StreakWidget::chooseBgColorClicked);
    connect(m_ui->m_fgColorButton, &QPushButton::clicked, this, &StreakWidget::chooseFgColorClicked);
    connect(m_ui->m_bgTransparentCheckbox, &QCheckBox::toggled, this, &StreakWidget::handleBgTransToggled);
    connect(m_ui->m_fgTransparentCheckbox, &QCheckBox::toggled, this, &StreakWidget::handleFgTransToggled);
    connect(m_ui->m_cycleTimeEdit, &QLineEdit::textChanged, this, &StreakWidget::handleCycleTimeChanged);
    connect(m_ui->m_widthSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &StreakWidget::handleWidthChanged);
    connect(m_ui->m_fwdSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &StreakWidget::handleFwdTailChanged);
    connect(m_ui->m_revSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &StreakWidget::handleRevTailChanged);
    // A checkbox's clicked comes only from the user, unlike toggled. So setReversed and setWrap
    // change their boxes without writing to the effect, while setFgTrans and setBgTrans reach it
    // through toggled.
    connect(m_ui->m_reverseCheckBox, &QCheckBox::clicked, this, &StreakWidget::handleReverseChanged);
    connect(m_ui->m_wrapCheckBox, &QCheckBox::clicked, this, &StreakWidget::handleWrapChanged);
}

StreakWidget::~StreakWidget()
{
    // The effect is not deleted here; the widget only stops pointing at it.
    m_effect = nullptr;
    delete m_ui;
}

// Sets only the kept colour and its swatch. The effect gets a new colour through
// handleGotNewFgColor.
void StreakWidget::setFgColor(VtColor color)
{
    m_fgColor = color;
    EffectForm::updateSwatch(m_ui->m_fgColorFrame, m_fgColor);
}

void StreakWidget::setBgColor(VtColor color)
{
    m_bgColor = color;
    EffectForm::updateSwatch(m_ui->m_bgColorFrame, m_bgColor);
}

// Goes through the spin box, so a changed value also reaches the effect through
// handleWidthChanged.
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
    // setText emits textChanged, so the text is also written to the effect as a whole number of
    // seconds.
    m_ui->m_cycleTimeEdit->setText(text);
}

void StreakWidget::setReversed(bool reversed)
{
    m_ui->m_reverseCheckBox->setChecked(reversed);
}

void StreakWidget::setWrap(bool wrap)
{
    m_ui->m_wrapCheckBox->setChecked(wrap);
}

void StreakWidget::setFgTrans(bool transparent)
{
    m_ui->m_fgTransparentCheckbox->setChecked(transparent);
}

void StreakWidget::setBgTrans(bool transparent)
{
    m_ui->m_bgTransparentCheckbox->setChecked(transparent);
}

void StreakWidget::handleCycleTimeChanged(QString text)
{
    // Not a whole number gives 0 s, at which the streak holds its pulse at
    // the start.
    if (m_effect)
        streak(m_effect)->setCycleTime(double(EffectForm::readUnsigned(text)));
}

void StreakWidget::handleBgTransToggled(bool transparent)
{
    if (m_effect)
        streak(m_effect)->setBgTransparency(transparent);
}

void StreakWidget::handleFgTransToggled(bool transparent)
{
    if (m_effect)
        streak(m_effect)->setFgTransparency(transparent);
}

void StreakWidget::handleWidthChanged(int nodes)
{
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

void StreakWidget::handleReverseChanged(bool reversed)
{
    if (m_effect)
        streak(m_effect)->setReverse(reversed);
}

void StreakWidget::handleWrapChanged(bool wrap)
{
    if (m_effect)
        streak(m_effect)->setWrap(wrap);
}

void StreakWidget::chooseFgColorClicked()
{
    chooseColorClicked(m_fgColor, FgKey);
}

void StreakWidget::chooseBgColorClicked()
{
    chooseColorClicked(m_bgColor, BgKey);
}

// The answer from the colour dialog: shown in the swatch first, then given to the effect.
void StreakWidget::handleGotNewFgColor(VtColor color)
{
    setFgColor(color);
    if (m_effect)
        streak(m_effect)->setFgColor(color);
}

void StreakWidget::handleGotNewBgColor(VtColor color)
{
    setBgColor(color);
    if (m_effect)
        streak(m_effect)->setBgColor(color);
}

// The dialog starts from colour, with group id 0 when there is no effect. Each key is paired with
// the handler that updates that colour's swatch and the effect.
void StreakWidget::chooseColorClicked(VtColor colour, QString which)
{
    EffectForm::ColourDialogOptions options;
    options.savedColor = colour;
    options.model = m_model;
    options.groupUid = m_effect ? m_effect->getGid() : 0;
    EffectForm::runKeyedColourDialog(options, which,
                                     {{FgKey, [this](const VtColor& c) { handleGotNewFgColor(c); }},
                                      {BgKey, [this](const VtColor& c) { handleGotNewBgColor(c); }}});
}
