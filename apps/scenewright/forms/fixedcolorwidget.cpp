/*
 * Edits a "Fixed Color" effect. The form keeps its own copy of the colour, which the swatch shows
 * and the dialog treats as its saved colour. Each colour the dialog reports goes to both the
 * swatch and the effect.
 */
#include "fixedcolorwidget.h"

#include "effectform.h"
#include "fixedcoloreffect.h"

#include "ui_fixedcolorwidget.h"

FixedColorWidget::FixedColorWidget(Effect* effect, MapModel* model, QWidget* parent)
    : QWidget(parent, Qt::WindowStaysOnTopHint)
    , m_ui(new Ui_FixedColorWidget)
{
    m_ui->setupUi(this);
    Q_CHECK_PTR(effect);
    m_effect = effect;
    Q_CHECK_PTR(model);
    m_model = model;
    // Load first, then connect: loading writes nothing back.
    setColor(static_cast<FixedColorEffect*>(m_effect)->getColor());
    connect(m_ui->m_startColorButton, &QPushButton::clicked, this, &FixedColorWidget::chooseStartColorClicked);
}

FixedColorWidget::~FixedColorWidget()
{
    m_effect = nullptr;
    delete m_ui;
}

QFrame* FixedColorWidget::swatch() const
{
    return m_ui->m_colorFrame;
}

void FixedColorWidget::setColor(VtColor color)
{
    m_color = color;
    EffectForm::updateSwatch(m_ui->m_colorFrame, m_color);
}

// This is the dialog's live callback; on cancel it is called with the saved colour, so the effect
// gets its old colour back.
void FixedColorWidget::handleGotNewColor(VtColor color)
{
    setColor(color);
    if (m_effect)
        static_cast<FixedColorEffect*>(m_effect)->setColor(color);
}

void FixedColorWidget::chooseStartColorClicked()
{
    runDialog(false);
}

void FixedColorWidget::enableDemoMode()
{
    runDialog(true);
}

void FixedColorWidget::runDialog(bool demo)
{
    // m_color is read before the dialog opens, so it is the colour that a cancel restores.
    EffectForm::ColourDialogOptions options = EffectForm::mapDialogOptions(m_color, m_model, m_effect);
    options.demo = demo;
    EffectForm::runColourDialog(options, [this](const VtColor& c) { handleGotNewColor(c); });
}
