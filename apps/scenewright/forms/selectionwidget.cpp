/*
 * Shows a SelectionEffect's foreground and background colours in two swatches. Each button opens a
 * colour dialog that starts from that field's colour and has no map model. Each colour passed to
 * the dialog's callback updates the swatch and is written to the effect. The dialog's result is
 * not read, so a Cancel leaves the last colour in place.
 */
#include "selectionwidget.h"

#include "effectform.h"
#include "selectioneffect.h"

#include "ui_selectionwidget.h"

namespace {

SelectionEffect* selection(Effect* effect)
{
    return static_cast<SelectionEffect*>(effect);
}

// The selection form's dialog: no map, so no profiles; the context-help
// button stays.
EffectForm::ColourDialogOptions dialogFor(const VtColor& saved)
{
    // Beyond the saved colour and the help button, the options keep their defaults, so no model or
    // effect is given.
    EffectForm::ColourDialogOptions options;
    options.savedColor = saved;
    options.keepContextHelp = true;
    return options;
}

} // namespace

// No MapModel is taken, which is why dialogFor builds options without a map.
SelectionWidget::SelectionWidget(Effect* effect, QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui_SelectionWidget)
{
    m_ui->setupUi(this);
    Q_CHECK_PTR(effect);
    m_effect = effect;

    // Load first, then connect: loading writes nothing back.
    setFgColor(selection(m_effect)->getFgColor());
    // Both swatches are filled before the buttons are connected.
    setBgColor(selection(m_effect)->getBgColor());

    connect(m_ui->m_bgColorButton, &QPushButton::clicked, this, &SelectionWidget::setBgColorClicked);
    connect(m_ui->m_fgColorButton, &QPushButton::clicked, this, &SelectionWidget::setFgColorClicked);
}

SelectionWidget::~SelectionWidget()
{
    m_effect = nullptr;
    delete m_ui;
}

QFrame* SelectionWidget::fgSwatch() const
{
    return m_ui->m_fgColorFrame;
}

QFrame* SelectionWidget::bgSwatch() const
{
    return m_ui->m_bgColorFrame;
}

void SelectionWidget::setFgColor(VtColor color)
{
    m_fgColor = color;
    EffectForm::updateSwatch(m_ui->m_fgColorFrame, m_fgColor);
}

void SelectionWidget::setBgColor(VtColor color)
{
    m_bgColor = color;
    EffectForm::updateSwatch(m_ui->m_bgColorFrame, m_bgColor);
}

void SelectionWidget::setFgColorClicked()
{
    // Virtual calls: a derived form's handler also gets the restore.
    EffectForm::runColourDialog(dialogFor(m_fgColor), [this](const VtColor& c) { handleCurrentFgColorChanged(c); });
}

void SelectionWidget::setBgColorClicked()
{
    // The result is ignored, as for the foreground colour.
    EffectForm::runColourDialog(dialogFor(m_bgColor), [this](const VtColor& c) { handleCurrentBgColorChanged(c); });
}

void SelectionWidget::handleCurrentFgColorChanged(VtColor color)
{
    // The swatch changes first, so it updates even when there is no effect.
    setFgColor(color);
    if (m_effect)
        selection(m_effect)->setFgColor(color);
}

void SelectionWidget::handleCurrentBgColorChanged(VtColor color)
{
    // The background colour follows the same order: the swatch first, then the effect.
    setBgColor(color);
    if (m_effect)
        selection(m_effect)->setBgColor(color);
}
