/*
 * Loads the shared controls of a two-colour chase form from the effect and writes the user's
 * changes back. A derived form builds its generated controls, then calls attach with them. The
 * colour setters paint swatches reached through the stored controls, so they need attach first.
 * The colour buttons open EffectForm's keyed dialog, whose colours go live to the swatch and the
 * effect. The cycle-time text, Reverse and the transparent boxes write on their change signals.
 */
#include "twocolorchasewidget.h"

#include "effectform.h"
#include "twocolorchaseeffect.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString FgKey = QStringLiteral("fgColor");
const QString BgKey = QStringLiteral("bgColor");

} // namespace

// The constructor touches no control: the derived form's controls exist only after its own
// setupUi, so attach does the loading.
TwoColorChaseWidget::TwoColorChaseWidget(Effect* effect, MapModel* model, QWidget* parent)
    : QWidget(parent, Qt::WindowStaysOnTopHint)
{
    Q_CHECK_PTR(effect);
    m_effect = effect;
    Q_CHECK_PTR(model);
    m_model = model;
}

TwoColorChaseWidget::~TwoColorChaseWidget()
{
    // Handlers check m_effect, so once it is cleared here no late signal reaches the chase.
    m_effect = nullptr;
}

TwoColorChaseEffect* TwoColorChaseWidget::chase() const
{
    return static_cast<TwoColorChaseEffect*>(m_effect);
}

void TwoColorChaseWidget::attach(const Controls& controls)
{
    // Stored before loading, because setFgColor and setBgColor paint the swatches through
    // m_controls.
    m_controls = controls;
    TwoColorChaseEffect* e = chase();
    setFgColor(e->getFgColor());
    setBgColor(e->getBgColor());
    m_controls.cycleTime->setText(EffectForm::formatWholeSeconds(e->getCycleTime()));
    m_controls.reverse->setChecked(e->getReverse());
    m_controls.fgTransparent->setChecked(e->getFgTransparency());
    m_controls.bgTransparent->setChecked(e->getBgTransparency());

    // Connected only after every control is loaded, so the setText and setChecked calls above
    // reach no handler.
    connect(m_controls.bgButton, &QPushButton::clicked, this, &TwoColorChaseWidget::chooseBgColorClicked);
    connect(m_controls.fgButton, &QPushButton::clicked, this, &TwoColorChaseWidget::chooseFgColorClicked);
    connect(m_controls.bgTransparent, &QCheckBox::toggled, this, &TwoColorChaseWidget::handleBgTransToggled);
    connect(m_controls.fgTransparent, &QCheckBox::toggled, this, &TwoColorChaseWidget::handleFgTransToggled);
    // textChanged fires on each keystroke, so typing 12 writes twice: first the text "1", then
    // "12".
    connect(m_controls.cycleTime, &QLineEdit::textChanged, this, &TwoColorChaseWidget::handleCycleTimeChanged);
    connect(m_controls.reverse, &QCheckBox::clicked, this, &TwoColorChaseWidget::handleReverseChanged);
}

void TwoColorChaseWidget::setFgColor(VtColor color)
{
    m_fgColor = color;
    EffectForm::updateSwatch(m_controls.fgSwatch, m_fgColor);
}

void TwoColorChaseWidget::setBgColor(VtColor color)
{
    m_bgColor = color;
    EffectForm::updateSwatch(m_controls.bgSwatch, m_bgColor);
}

void TwoColorChaseWidget::setFgTrans(bool transparent)
{
    m_controls.fgTransparent->setChecked(transparent);
}

void TwoColorChaseWidget::setBgTrans(bool transparent)
{
    m_controls.bgTransparent->setChecked(transparent);
}

void TwoColorChaseWidget::setReversed(bool reversed)
{
    m_controls.reverse->setChecked(reversed);
}

void TwoColorChaseWidget::handleCycleTimeChanged(QString text)
{
    // Not a whole number gives 0 s, at which the chase stands at its start.
    if (m_effect)
        chase()->setCycleTime(double(EffectForm::readUnsigned(text)));
}

void TwoColorChaseWidget::handleFgTransToggled(bool transparent)
{
    if (m_effect)
        chase()->setFgTransparency(transparent);
}

void TwoColorChaseWidget::handleBgTransToggled(bool transparent)
{
    if (m_effect)
        chase()->setBgTransparency(transparent);
}

void TwoColorChaseWidget::handleReverseChanged(bool reversed)
{
    if (m_effect)
        chase()->setReverse(reversed);
}

void TwoColorChaseWidget::chooseFgColorClicked()
{
    chooseColorClicked(m_fgColor, FgKey);
}

void TwoColorChaseWidget::chooseBgColorClicked()
{
    chooseColorClicked(m_bgColor, BgKey);
}

void TwoColorChaseWidget::handleGotNewFgColor(VtColor color)
{
    setFgColor(color);
    if (m_effect)
        chase()->setFgColor(color);
}

void TwoColorChaseWidget::handleGotNewBgColor(VtColor color)
{
    setBgColor(color);
    if (m_effect)
        chase()->setBgColor(color);
}

void TwoColorChaseWidget::chooseColorClicked(VtColor colour, QString which)
{
    // which picks, of the two keyed handlers, the one that receives the dialog's colours.
    const EffectForm::ColourDialogOptions options = EffectForm::mapDialogOptions(colour, m_model, m_effect);
    EffectForm::runKeyedColourDialog(options, which,
                                     {{FgKey, [this](const VtColor& c) { handleGotNewFgColor(c); }},
                                      {BgKey, [this](const VtColor& c) { handleGotNewBgColor(c); }}});
}
