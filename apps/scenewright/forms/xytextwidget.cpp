/*
 * Builds the form for a text effect from its .ui description and keeps the effect pointer. It
 * connects eleven controls, each to a slot of its own: the two colour buttons, the text and
 * cycle-time edits, the font box, the size box, and the bold, italic, two transparency and smooth
 * checkboxes. The slots take the changed value as their argument. Nothing here reads the effect to
 * fill the controls, so they open with the values the .ui description gives them.
 */
#include "xytextwidget.h"

#include "effect.h"

#include "ui_xytextwidget.h"

#include <QtGlobal>

// m_effect is set in the initializer list, so the check after setupUi sees the pointer that was
// passed in.
XYTextWidget::XYTextWidget(Effect* effect, QWidget* parent)
    : QWidget(parent, Qt::WindowStaysOnTopHint)
    , m_ui(new Ui_XYTextWidget)
    , m_effect(effect)
{
    // setupUi must run first, because every connect below dereferences a control it creates.
    m_ui->setupUi(this);
    Q_CHECK_PTR(m_effect);
    connect(m_ui->m_fgColorButton, &QPushButton::clicked, this, &XYTextWidget::textColorClicked);
    connect(m_ui->m_bgColorButton, &QPushButton::clicked, this, &XYTextWidget::bgColorClicked);
    // textChanged fires when code calls setText as well as when the user types.
    connect(m_ui->m_lineEdit, &QLineEdit::textChanged, this, &XYTextWidget::m_lineEdit_textChanged);
    // textActivated is activated(QString) under its present name.
    connect(m_ui->m_fontComboBox, &QComboBox::textActivated, this, &XYTextWidget::m_fontComboBox_activated);
    // toggled fires for clicks and setChecked alike, but only when the state actually changes.
    connect(m_ui->m_boldCheckBox, &QCheckBox::toggled, this, &XYTextWidget::m_boldCheckBox_toggled);
    connect(m_ui->m_italicCheckBox, &QCheckBox::toggled, this, &XYTextWidget::m_italicCheckBox_toggled);
    // QOverload<int>::of names the int signal explicitly, so the member pointer stays unambiguous
    // where valueChanged has more than one overload.
    connect(m_ui->m_sizeSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &XYTextWidget::m_sizeSpinBox_valueChanged);
    connect(m_ui->m_cycleTimeEdit, &QLineEdit::textChanged, this, &XYTextWidget::m_cycleTimeEdit_textChanged);
    connect(m_ui->m_fgTransparentCheckBox, &QCheckBox::toggled, this,
            &XYTextWidget::m_fgTransparentCheckBox_toggled);
    connect(m_ui->m_bgTransparentCheckBox, &QCheckBox::toggled, this,
            &XYTextWidget::m_bgTransparentCheckBox_toggled);
    connect(m_ui->m_smoothCheckBox, &QCheckBox::toggled, this, &XYTextWidget::m_smoothCheckBox_toggled);
}

// The form owns m_ui and deletes it here. The widgets that setupUi made are children of this form
// and are destroyed with the QWidget base afterwards.
XYTextWidget::~XYTextWidget()
{
    m_effect = nullptr;
    delete m_ui;
}

void XYTextWidget::textColorClicked()
{
    qWarning("XYTextWidget::textColorClicked(): Not implemented yet");
}

void XYTextWidget::gotNewTextColor(QColor)
{
    qWarning("XYTextWidget::gotNewTextColor(QColor): Not implemented yet");
}

void XYTextWidget::bgColorClicked()
{
    qWarning("XYTextWidget::bgColorClicked(): Not implemented yet");
}

void XYTextWidget::gotNewBgColor(QColor)
{
    qWarning("XYTextWidget::gotNewBgColor(QColor): Not implemented yet");
}

void XYTextWidget::m_lineEdit_textChanged(const QString&)
{
    qWarning("XYTextWidget::m_lineEdit_textChanged( const QString &): Not implemented yet");
}

void XYTextWidget::m_fontComboBox_activated(const QString&)
{
    qWarning("XYTextWidget::m_fontComboBox_activated( const QString &): Not implemented yet");
}

void XYTextWidget::m_boldCheckBox_toggled(bool)
{
    qWarning("XYTextWidget::m_boldCheckBox_toggled(bool): Not implemented yet");
}

void XYTextWidget::m_italicCheckBox_toggled(bool)
{
    qWarning("XYTextWidget::m_italicCheckBox_toggled(bool): Not implemented yet");
}

void XYTextWidget::m_underlineCheckBox_toggled(bool)
{
    qWarning("XYTextWidget::m_underlineCheckBox_toggled(bool): Not implemented yet");
}

void XYTextWidget::m_sizeSpinBox_valueChanged(int)
{
    qWarning("XYTextWidget::m_sizeSpinBox_valueChanged(int): Not implemented yet");
}

void XYTextWidget::m_cycleTimeEdit_textChanged(const QString&)
{
    qWarning("XYTextWidget::m_cycleTimeEdit_textChanged( const QString &): Not implemented yet");
}

void XYTextWidget::m_fgTransparentCheckBox_toggled(bool)
{
    qWarning("XYTextWidget::m_fgTransparentCheckBox_toggled(bool): Not implemented yet");
}

void XYTextWidget::m_bgTransparentCheckBox_toggled(bool)
{
    qWarning("XYTextWidget::m_bgTransparentCheckBox_toggled(bool): Not implemented yet");
}

void XYTextWidget::m_smoothCheckBox_toggled(bool)
{
    qWarning("XYTextWidget::m_smoothCheckBox_toggled(bool): Not implemented yet");
}
