/*
 * Binds the "Cross Fade" form to its effect. The constructor loads both colours, both "Trans"
 * boxes and the fade time into the controls and caches, then connects the controls. Each later
 * change updates the cache and writes the effect. Both colour buttons share chooseColorClicked,
 * which opens the colour dialog with a map of callbacks keyed "start" and "end"; the key chosen
 * decides which colour the dialog drives. Each slot skips the effect once m_effect is null.
 */
#include "crossfadewidget.h"

#include "crossfadeeffect.h"
#include "effectform.h"

#include "ui_crossfadewidget.h"

namespace {

// The two keys that pick a colour field in the keyed dialog.
const QString StartKey = QStringLiteral("start");
const QString EndKey = QStringLiteral("end");

CrossFadeEffect* crossFade(Effect* effect)
{
    return static_cast<CrossFadeEffect*>(effect);
}

} // namespace

CrossFadeWidget::CrossFadeWidget(Effect* effect, MapModel* model, QWidget* parent)
    : QWidget(parent, Qt::WindowStaysOnTopHint)
    , m_ui(new Ui_CrossFadeWidget)
{
    m_ui->setupUi(this);
    Q_CHECK_PTR(effect);
    m_effect = effect;
    Q_CHECK_PTR(model);
    m_model = model;

    // Load first, then connect: loading writes nothing back.
    CrossFadeEffect* e = crossFade(m_effect);
    // The swatch setters write nothing back, so loading leaves the effect untouched.
    setStartColor(e->getStartColor());
    setEndColor(e->getEndColor());
    m_startTrans = e->getStartTrans();
    m_ui->m_startTransCheckbox->setChecked(m_startTrans);
    m_endTrans = e->getEndTrans();
    m_ui->m_endTransCheckbox->setChecked(m_endTrans);
    // The time is cached as text as well as shown in the edit.
    m_timeText = EffectForm::formatNumber(e->getTime());
    m_ui->m_timeEdit->setText(m_timeText);

    connect(m_ui->m_startColorButton, &QPushButton::clicked, this, &CrossFadeWidget::chooseStartColorClicked);
    connect(m_ui->m_startTransCheckbox, &QCheckBox::toggled, this, &CrossFadeWidget::startTransparencyChanged);
    connect(m_ui->m_timeEdit, &QLineEdit::textChanged, this, &CrossFadeWidget::m_timeEdit_textChanged);
    connect(m_ui->m_endColorButton, &QPushButton::clicked, this, &CrossFadeWidget::chooseEndColorClicked);
    connect(m_ui->m_endTransCheckbox, &QCheckBox::toggled, this, &CrossFadeWidget::endTransparencyChanged);
}

CrossFadeWidget::~CrossFadeWidget()
{
    m_effect = nullptr;
    delete m_ui;
}

QFrame* CrossFadeWidget::startSwatch() const
{
    return m_ui->m_startColorFrame;
}

QFrame* CrossFadeWidget::endSwatch() const
{
    return m_ui->m_endColorFrame;
}

void CrossFadeWidget::setStartColor(VtColor color)
{
    m_startColor = color;
    EffectForm::updateSwatch(m_ui->m_startColorFrame, m_startColor);
}

void CrossFadeWidget::setEndColor(VtColor color)
{
    m_endColor = color;
    EffectForm::updateSwatch(m_ui->m_endColorFrame, m_endColor);
}

void CrossFadeWidget::setStartTransparency(bool transparent)
{
    m_startTrans = transparent;
    m_ui->m_startTransCheckbox->setChecked(transparent);
}

void CrossFadeWidget::setEndTransparency(bool transparent)
{
    m_endTrans = transparent;
    m_ui->m_endTransCheckbox->setChecked(transparent);
}

void CrossFadeWidget::setTime(QString text)
{
    m_timeText = text;
    m_ui->m_timeEdit->setText(text);
}

void CrossFadeWidget::chooseStartColorClicked()
{
    chooseColorClicked(m_startColor, StartKey);
}

void CrossFadeWidget::chooseEndColorClicked()
{
    chooseColorClicked(m_endColor, EndKey);
}

void CrossFadeWidget::chooseColorClicked(VtColor colour, QString which)
{
    const EffectForm::ColourDialogOptions options = EffectForm::mapDialogOptions(colour, m_model, m_effect);
    // The keyed dialog uses which to pick a callback from the map; a key missing from the map
    // matches neither lambda.
    EffectForm::runKeyedColourDialog(
        options, which,
        {{StartKey, [this](const VtColor& c) { handleGotNewStartColor(c); }},
         {EndKey, [this](const VtColor& c) { handleGotNewEndColor(c); }}});
}

void CrossFadeWidget::handleGotNewStartColor(VtColor color)
{
    // The swatch is repainted even when there is no effect to write.
    setStartColor(color);
    if (m_effect)
        crossFade(m_effect)->setStartColor(color);
}

void CrossFadeWidget::handleGotNewEndColor(VtColor color)
{
    setEndColor(color);
    if (m_effect)
        crossFade(m_effect)->setEndColor(color);
}

void CrossFadeWidget::startTransparencyChanged(bool transparent)
{
    m_startTrans = transparent;
    // Setting the box to the state it already has raises no toggled, so this does not call the
    // slot again.
    m_ui->m_startTransCheckbox->setChecked(transparent);
    if (m_effect)
        crossFade(m_effect)->setStartTrans(transparent);
}

void CrossFadeWidget::endTransparencyChanged(bool transparent)
{
    m_endTrans = transparent;
    m_ui->m_endTransCheckbox->setChecked(transparent);
    if (m_effect)
        crossFade(m_effect)->setEndTrans(transparent);
}

void CrossFadeWidget::m_timeEdit_textChanged(QString text)
{
    m_timeText = text;
    // The edit is set to the very text it reported.
    m_ui->m_timeEdit->setText(text);
    if (!m_effect)
        return;
    // A fade below a millisecond, 0 and text that reads as 0 included, is
    // not written: the effect keeps its last fade time.
    const double seconds = EffectForm::readDouble(text);
    if (EffectForm::isPlayableSeconds(seconds))
        crossFade(m_effect)->setTime(seconds);
}
