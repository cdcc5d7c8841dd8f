#include "sweepwidget.h"

#include "effectform.h"
#include "sweepeffect.h"

#include "ui_sweepwidget.h"

namespace {

const QString FgKey = QStringLiteral("fgColor");
const QString BgKey = QStringLiteral("bgColor");

SweepEffect* sweep(Effect* effect)
{
    return static_cast<SweepEffect*>(effect);
}

} // namespace

SweepWidget::SweepWidget(Effect* effect, MapModel* model, QWidget* parent)
    : QWidget(parent, Qt::WindowStaysOnTopHint)
    , m_ui(new Ui_SweepWidget)
{
    m_ui->setupUi(this);
    Q_CHECK_PTR(effect);
    m_effect = effect;
    Q_CHECK_PTR(model);
    m_model = model;

    // Load first, then connect: loading writes nothing back.
    SweepEffect* e = sweep(m_effect);
    setFgColor(e->getFgColor());
    setBgColor(e->getBgColor());
    m_ui->m_cycleTimeEdit->setText(EffectForm::formatWholeSeconds(e->getCycleTime()));
    m_ui->m_fgTransparentCheckbox->setChecked(e->getFgTransparency());
    m_ui->m_bgTransparentCheckbox->setChecked(e->getBgTransparency());
    m_ui->m_reverseCheckbox->setChecked(e->getReverse());

    connect(m_ui->m_bgColorButton, &QPushButton::clicked, this, &SweepWidget::chooseBgColorClicked);
    connect(m_ui->m_fgColorButton, &QPushButton::clicked, this, &SweepWidget::chooseFgColorClicked);
    connect(m_ui->m_bgTransparentCheckbox, &QCheckBox::toggled, this, &SweepWidget::handleBgTransToggled);
    connect(m_ui->m_fgTransparentCheckbox, &QCheckBox::toggled, this, &SweepWidget::handleFgTransToggled);
    connect(m_ui->m_cycleTimeEdit, &QLineEdit::textChanged, this, &SweepWidget::handleCycleTimeChanged);
    connect(m_ui->m_reverseCheckbox, &QCheckBox::clicked, this, &SweepWidget::handleReverseChanged);
}

SweepWidget::~SweepWidget()
{
    m_effect = nullptr;
    delete m_ui;
}

void SweepWidget::setFgColor(VtColor color)
{
    m_fgColor = color;
    EffectForm::updateSwatch(m_ui->m_fgColorFrame, m_fgColor);
}

void SweepWidget::setBgColor(VtColor color)
{
    m_bgColor = color;
    EffectForm::updateSwatch(m_ui->m_bgColorFrame, m_bgColor);
}

void SweepWidget::setTime(QString text)
{
    m_ui->m_cycleTimeEdit->setText(text);
}

void SweepWidget::setFgTrans(bool transparent)
{
    m_ui->m_fgTransparentCheckbox->setChecked(transparent);
}

void SweepWidget::setBgTrans(bool transparent)
{
    m_ui->m_bgTransparentCheckbox->setChecked(transparent);
}

void SweepWidget::setReversed(bool reversed)
{
    m_ui->m_reverseCheckbox->setChecked(reversed);
}

void SweepWidget::handleCycleTimeChanged(QString text)
{
    // Not a whole number gives 0 s, at which the sweep stands at its start.
    if (m_effect)
        sweep(m_effect)->setCycleTime(double(EffectForm::readUnsigned(text)));
}

void SweepWidget::handleFgTransToggled(bool transparent)
{
    if (m_effect)
        sweep(m_effect)->setFgTransparency(transparent);
}

void SweepWidget::handleBgTransToggled(bool transparent)
{
    if (m_effect)
        sweep(m_effect)->setBgTransparency(transparent);
}

void SweepWidget::handleReverseChanged(bool reversed)
{
    if (m_effect)
        sweep(m_effect)->setReverse(reversed);
}

void SweepWidget::chooseFgColorClicked()
{
    chooseColorClicked(m_fgColor, FgKey);
}

void SweepWidget::chooseBgColorClicked()
{
    chooseColorClicked(m_bgColor, BgKey);
}

void SweepWidget::handleGotNewFgColor(VtColor color)
{
    setFgColor(color);
    if (m_effect)
        sweep(m_effect)->setFgColor(color);
}

void SweepWidget::handleGotNewBgColor(VtColor color)
{
    setBgColor(color);
    if (m_effect)
        sweep(m_effect)->setBgColor(color);
}

void SweepWidget::chooseColorClicked(VtColor colour, QString which)
{
    EffectForm::ColourDialogOptions options;
    options.savedColor = colour;
    options.model = m_model;
    options.groupUid = m_effect ? m_effect->getGid() : 0;
    EffectForm::runKeyedColourDialog(options, which,
                                     {{FgKey, [this](const VtColor& c) { handleGotNewFgColor(c); }},
                                      {BgKey, [this](const VtColor& c) { handleGotNewBgColor(c); }}});
}
