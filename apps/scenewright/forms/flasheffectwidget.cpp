/*
 * Shows a FlashEffect's parameters in the form's controls, then connects each control to a slot
 * that writes its value back to the effect. Rate, preload, smoothing and transparency are written
 * as they change; the folder, offsets and scale wait for Browse, the end of editing or Return. The
 * Load button goes through the loadClicked signal to the effect's handleLoadClicked. The effect's
 * own signals drive three labels and a modal progress dialog: an initialize report creates the
 * dialog, and update reports advance it and delete it when the count reaches its maximum.
 */
#include "flasheffectwidget.h"

#include "effectform.h"
#include "flasheffect.h"
#include "shellhooks.h"
#include "workprogressdialog.h"

#include "ui_flasheffectwidget.h"

#include <QApplication>
#include <QLocale>
#include <QProgressDialog>

namespace {

FlashEffect* flash(Effect* effect)
{
    // The cast is unchecked, so every Effect given to this form must be a FlashEffect.
    return static_cast<FlashEffect*>(effect);
}

// The field keeps an opaque 8-bit RGB copy of any colour given to it.
VtColor eightBitCopy(const VtColor& color)
{
    VtColor copy;
    // Alpha is forced to 255 and only the 8-bit channels are kept, so a half-transparent colour
    // comes back opaque.
    copy.setRgb8(color.red8(), color.green8(), color.blue8(), 255, ColorUtils::ProfileGenericRgb);
    return copy;
}

} // namespace

FlashEffectWidget::FlashEffectWidget(Effect* effect, MapModel* model, QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui_FlashEffectWidget)
{
    // setupUi creates every m_ui control used below, so it must run first.
    m_ui->setupUi(this);
    Q_CHECK_PTR(effect);
    m_effect = effect;
    Q_CHECK_PTR(model);
    m_model = model;

    // Load first, then connect: loading writes nothing back.
    FlashEffect* target = flash(m_effect);
    m_ui->m_animationDirLineEdit->setText(target->getAnimationDir());
    m_ui->m_preloadCheckBox->setChecked(target->getPreload());
    // getFps is unsigned and is clamped before the int cast. If the box's maximum were 120, a
    // stored rate of 4000000000 would show as 120 instead of wrapping to a negative int.
    m_ui->m_fpsSpinBox->setValue(int(qMin(target->getFps(), uint(m_ui->m_fpsSpinBox->maximum()))));
    // Each offset is fitted into its spin box's minimum and maximum. The effect keeps its own
    // value until the box is edited.
    m_ui->m_xOffsetSpinBox->setValue(EffectForm::truncateToRange(
        target->getXOffset(), m_ui->m_xOffsetSpinBox->minimum(), m_ui->m_xOffsetSpinBox->maximum()));
    m_ui->m_yOffsetSpinBox->setValue(EffectForm::truncateToRange(
        target->getYOffset(), m_ui->m_yOffsetSpinBox->minimum(), m_ui->m_yOffsetSpinBox->maximum()));
    m_ui->m_scaleFactorEdit->setText(EffectForm::formatNumber(target->getScale()));
    m_ui->m_smoothCheckBox->setChecked(target->getSmooth());
    // The swatch shows the effect's full colour, while m_transColor keeps only the 8-bit copy.
    setColor(target->getTransparentColor());
    m_ui->m_transparentCheckbox->setChecked(target->getTransparencyEnabled());
    // The three labels start from the effect's current reports. Later reports arrive through the
    // connections made below.
    setFrameCountLabel(target->getFrameCount());
    setImageSizeLabel(target->getImageSize());
    setOutputSizeLabel(target->getOutputSize());

    connect(m_ui->m_browseButton, &QPushButton::clicked, this, &FlashEffectWidget::browseButtonClicked);
    connect(m_ui->m_loadButton, &QPushButton::clicked, this, &FlashEffectWidget::loadButtonClicked);
    // The value, not its text, which is in the user's locale.
    m_spinEdits.follow(m_ui->m_fpsSpinBox, [this](int fps) { fpsChanged(fps); });
    // An offset reloads the frames: it is written once editing ends.
    m_spinEdits.follow(m_ui->m_xOffsetSpinBox, [this](int) { xOffsetReturnPressed(); }, SpinBoxEdits::EditingEnd);
    m_spinEdits.follow(m_ui->m_yOffsetSpinBox, [this](int) { yOffsetReturnPressed(); }, SpinBoxEdits::EditingEnd);
    connect(m_ui->m_scaleFactorEdit, &QLineEdit::returnPressed, this, &FlashEffectWidget::scaleReturnPressed);
    connect(m_ui->m_smoothCheckBox, &QCheckBox::toggled, this, &FlashEffectWidget::smoothToggled);
    connect(m_ui->m_transparentCheckbox, &QCheckBox::toggled, this, &FlashEffectWidget::transparentToggled);
    connect(m_ui->m_transColorButton, &QPushButton::clicked, this, &FlashEffectWidget::chooseTransColorClicked);
    connect(m_ui->m_preloadCheckBox, &QCheckBox::toggled, this, &FlashEffectWidget::preloadToggled);
    // The form does not call the effect's load directly. Load is a signal, so anything else
    // connected to loadClicked also hears it.
    connect(this, &FlashEffectWidget::loadClicked, target, &FlashEffect::handleLoadClicked);
    connect(target, &FlashEffect::updateFrameCount, this, &FlashEffectWidget::setFrameCountLabel);
    connect(target, &FlashEffect::updateImageSize, this, &FlashEffectWidget::setImageSizeLabel);
    connect(target, &FlashEffect::updateOutputSize, this, &FlashEffectWidget::setOutputSizeLabel);
    // The two progress handlers below own m_progressDialog between an initialize report and the
    // final update.
    connect(target, &FlashEffect::updateProgressDialog, this, &FlashEffectWidget::handleUpdateProgressDialog);
    connect(target, &FlashEffect::initializeProgressDialog, this,
            &FlashEffectWidget::handleInitializeProgressDialog);
}

FlashEffectWidget::~FlashEffectWidget()
{
    // Only m_ui is freed here. The effect is not deleted, and the progress dialog has this form as
    // its parent.
    m_effect = nullptr;
    delete m_ui;
}

QFrame* FlashEffectWidget::swatch() const
{
    return m_ui->m_transColorFrame;
}

void FlashEffectWidget::setColor(VtColor color)
{
    // The field and the swatch are updated, but the effect is not written.
    m_transColor = eightBitCopy(color);
    EffectForm::updateSwatch(m_ui->m_transColorFrame, color);
}

void FlashEffectWidget::setAnimationDirLineEdit(QString folder)
{
    m_ui->m_animationDirLineEdit->setText(folder);
}

void FlashEffectWidget::setPreloadCheckBox(bool on)
{
    m_ui->m_preloadCheckBox->setChecked(on);
}

void FlashEffectWidget::setFpsSpinBox(int fps)
{
    m_ui->m_fpsSpinBox->setValue(fps);
}

void FlashEffectWidget::setXOffsetSpinBox(int offset)
{
    m_ui->m_xOffsetSpinBox->setValue(offset);
}

void FlashEffectWidget::setYOffsetSpinBox(int offset)
{
    m_ui->m_yOffsetSpinBox->setValue(offset);
}

void FlashEffectWidget::setScaleFactorEdit(QString scale)
{
    m_ui->m_scaleFactorEdit->setText(scale);
}

void FlashEffectWidget::setSmoothCheckBox(bool on)
{
    m_ui->m_smoothCheckBox->setChecked(on);
}

void FlashEffectWidget::setTransparentCheckBox(bool on)
{
    m_ui->m_transparentCheckbox->setChecked(on);
}

void FlashEffectWidget::setOutputSizeLabel(QString text)
{
    m_ui->m_outputSizeLabel->setText(text);
}

void FlashEffectWidget::setFrameCountLabel(QString text)
{
    m_ui->m_frameCountLabel->setText(text);
}

void FlashEffectWidget::setImageSizeLabel(QString text)
{
    m_ui->m_imageSizeLabel->setText(text);
}

void FlashEffectWidget::browseButtonClicked()
{
    // The dialog opens at the folder currently in the text field and lists only directories.
    const QString folder =
        ShellHooks::getExistingDirectory(this, tr("Choose an Animation Directory."),
                                         m_ui->m_animationDirLineEdit->text(), QFileDialog::ShowDirsOnly);
    // An empty result, such as after Cancel, leaves both the field and the effect unchanged.
    if (folder.isEmpty())
        return;
    // The frames are read at the next Load (or anything else that
    // initialises the effect again).
    if (m_effect)
        flash(m_effect)->setAnimationDir(folder);
    // The text is updated even when there is no effect.
    m_ui->m_animationDirLineEdit->setText(folder);
}

void FlashEffectWidget::loadButtonClicked()
{
    emit loadClicked();
}

void FlashEffectWidget::fpsChanged(int fps)
{
    if (!m_effect)
        return;
    // A rate of 0 or below is ignored and the effect keeps its last rate. The uint cast happens
    // only after this check, so it never wraps.
    if (fps > 0)
        flash(m_effect)->setFps(uint(fps));
}

void FlashEffectWidget::chooseTransColorClicked()
{
    // Cancel gives the effect its own colour back, not the field's 8-bit
    // copy: a colour with a profile, alpha or 16-bit precision survives.
    const VtColor effectColor = m_effect ? flash(m_effect)->getTransparentColor() : VtColor();
    // The dialog starts from the field's 8-bit copy, not from the effect's own colour.
    const EffectForm::ColourDialogOptions options = EffectForm::mapDialogOptions(m_transColor, m_model, m_effect);
    const int result =
        EffectForm::runColourDialog(options, [this](const VtColor& c) { gotNewTransColor(c); });
    // Any result other than Accepted restores the saved colour, and only when an effect is set.
    if (result != QDialog::Accepted && m_effect)
        flash(m_effect)->setTransparentColor(effectColor);
}

void FlashEffectWidget::gotNewTransColor(VtColor color)
{
    setColor(color);
    // The field and swatch change even when there is no effect to write.
    if (m_effect)
        flash(m_effect)->setTransparentColor(color);
}

void FlashEffectWidget::transparentToggled(bool on)
{
    if (m_effect)
        flash(m_effect)->setTransparencyEnabled(on);
}

void FlashEffectWidget::scaleReturnPressed()
{
    // Only what the user typed is written: the text shows the scale to six
    // digits, and a Return on it as it was filled would cut the rest.
    QLineEdit* edit = m_ui->m_scaleFactorEdit;
    // setText clears QLineEdit's modified flag, so a Return pressed right after loading finds
    // typed false and writes nothing.
    const bool typed = edit->isModified();
    // The flag is cleared on every Return, so a second Return with no new typing does nothing.
    edit->setModified(false);
    if (!m_effect || !typed)
        return;
    bool ok = false;
    // The text is read in EffectForm's number locale. If it does not parse, the scale stays as it
    // was, and the user must type again because the flag is already cleared.
    const double scale = EffectForm::numberLocale().toDouble(edit->text(), &ok);
    if (ok)
        flash(m_effect)->setScale(scale);
}

void FlashEffectWidget::xOffsetReturnPressed()
{
    if (!m_effect)
        return;
    // The whole-number box value becomes the new offset, so a fractional offset the effect held is
    // replaced only when the box is edited.
    flash(m_effect)->setXOffset(double(m_ui->m_xOffsetSpinBox->value()));
}

void FlashEffectWidget::yOffsetReturnPressed()
{
    if (!m_effect)
        return;
    flash(m_effect)->setYOffset(double(m_ui->m_yOffsetSpinBox->value()));
}

void FlashEffectWidget::smoothToggled(bool on)
{
    if (m_effect)
        flash(m_effect)->setSmooth(on);
}

void FlashEffectWidget::preloadToggled(bool on)
{
    // The show editor pauses playback between the two signals.
    emit flashEffectPreloadToggled(true);
    if (m_effect)
        flash(m_effect)->setPreload(on);
    // Both signals are emitted even when there is no effect, so listeners always see true followed
    // by false.
    emit flashEffectPreloadToggled(false);
}

void FlashEffectWidget::handleUpdateProgressDialog(int count)
{
    // An update that arrives with no dialog open, for example before any initialize report, is
    // ignored.
    if (!m_progressDialog)
        return;
    m_progressDialog->setValue(count);
    // Lets the dialog repaint and handle input between two reports.
    QApplication::processEvents();
    // Only a count exactly equal to the maximum closes the dialog. With a total of 40, the dialog
    // is deleted at count 40, and the next initialize report creates a new one.
    if (count == m_progressDialog->maximum()) {
        delete m_progressDialog;
        m_progressDialog = nullptr;
    }
}

void FlashEffectWidget::handleInitializeProgressDialog(int total)
{
    // A second initialize report while a dialog is open is ignored, and the first total stays in
    // use.
    if (m_progressDialog)
        return;
    // The range runs from 0 to total, and the dialog is parented to this form.
    m_progressDialog = new WorkProgressDialog(tr("Loading Animation frames..."), QString(), 0, total, this,
                                              Qt::WindowFlags());
    // Modal, so the form cannot be edited while the frames are loading.
    m_progressDialog->setModal(true);
    m_progressDialog->show();
    QApplication::processEvents();
}
