/*
 * Shows an ImageEffect's parameters in the form's controls, then connects them so that each edit
 * is written to the effect as the control changes. The exceptions are the file path, set by
 * Browse, and Load, which calls the effect directly. The transparent and background colours both
 * go through chooseColorClicked, which picks the colour handler by a string key and, on Cancel,
 * restores only the transparent colour. The effect's two size reports update the labels.
 */
#include "imagewidget.h"

#include "effectform.h"
#include "imageeffect.h"
#include "shellhooks.h"

#include "ui_imagewidget.h"

#include <QDialog>

namespace {

// These keys select which colour handler runKeyedColourDialog calls and whether a Cancel restores
// the colour. They must match the header's "trColor" and "bgColor".
const QString TrColorKey = QStringLiteral("trColor");
const QString BgColorKey = QStringLiteral("bgColor");

ImageEffect* image(Effect* effect)
{
    return static_cast<ImageEffect*>(effect);
}

} // namespace

ImageWidget::ImageWidget(Effect* effect, MapModel* model, QWidget* parent)
    : QWidget(parent, Qt::WindowStaysOnTopHint)
    , m_ui(new Ui_ImageWidget)
{
    m_ui->setupUi(this);
    Q_CHECK_PTR(effect);
    m_effect = effect;
    Q_CHECK_PTR(model);
    m_model = model;

    // Load first, then connect: loading writes nothing back.
    ImageEffect* target = image(m_effect);
    setTrColor(target->getTransparentColor());
    setBgColor(target->getBackgroundColor());
    // The cycle time is shown as whole seconds, which matches handleCycleTimeChanged, since that
    // handler accepts only whole numbers.
    m_ui->m_cycleTimeEdit->setText(EffectForm::formatWholeSeconds(target->getCycleTime()));
    // Positions show truncated toward zero (12.5 shows 12), as in the
    // animation and XY forms.
    auto position = [](QSpinBox* box, double value) {
        // Each position is fitted into its own box's minimum and maximum.
        box->setValue(EffectForm::truncateToRange(value, box->minimum(), box->maximum()));
    };
    position(m_ui->m_startXSpinBox, target->getStartX());
    position(m_ui->m_startYSpinBox, target->getStartY());
    position(m_ui->m_endXSpinBox, target->getEndX());
    position(m_ui->m_endYSpinBox, target->getEndY());
    m_ui->m_startScaleEdit->setText(EffectForm::formatNumber(target->getStartScale()));
    m_ui->m_endScaleEdit->setText(EffectForm::formatNumber(target->getEndScale()));
    m_ui->m_smoothCheckBox->setChecked(target->getSmooth());
    m_ui->m_transparentCheckbox->setChecked(target->getTransparencyEnabled());
    m_ui->m_imageFileLineEdit->setText(target->getImageFile());
    setImageSizeLabel(target->getImageSize());
    setOutputSizeLabel(target->getOutputSize());

    connect(m_ui->m_browseButton, &QPushButton::clicked, this, &ImageWidget::handleBrowseButtonClicked);
    connect(m_ui->m_loadButton, &QPushButton::clicked, this, &ImageWidget::handleLoadButtonClicked);
    connect(m_ui->m_transColorButton, &QPushButton::clicked, this, &ImageWidget::chooseTransColorClicked);
    connect(m_ui->m_transparentCheckbox, &QCheckBox::toggled, this, &ImageWidget::handleTransparentToggled);
    connect(m_ui->m_cycleTimeEdit, &QLineEdit::textChanged, this, &ImageWidget::handleCycleTimeChanged);
    // The value, not its text, which is in the user's locale.
    m_spinEdits.follow(m_ui->m_startXSpinBox, [this](int x) { handleStartXChanged(x); });
    m_spinEdits.follow(m_ui->m_startYSpinBox, [this](int y) { handleStartYChanged(y); });
    connect(m_ui->m_startScaleEdit, &QLineEdit::textChanged, this, &ImageWidget::handleStartScaleChanged);
    m_spinEdits.follow(m_ui->m_endXSpinBox, [this](int x) { handleEndXChanged(x); });
    m_spinEdits.follow(m_ui->m_endYSpinBox, [this](int y) { handleEndYChanged(y); });
    connect(m_ui->m_endScaleEdit, &QLineEdit::textChanged, this, &ImageWidget::handleEndScaleChanged);
    connect(m_ui->m_bgColorButton, &QPushButton::clicked, this, &ImageWidget::chooseBgColorClicked);
    connect(m_ui->m_smoothCheckBox, &QCheckBox::toggled, this, &ImageWidget::handleSmoothToggled);
    connect(target, &ImageEffect::updateImageSizeLabel, this, &ImageWidget::handleUpdateImageSizeLabel);
    connect(target, &ImageEffect::updateOutputSizeLabel, this, &ImageWidget::handleUpdateOutputSizeLabel);
}

ImageWidget::~ImageWidget()
{
    m_effect = nullptr;
    delete m_ui;
}

QFrame* ImageWidget::trSwatch() const
{
    return m_ui->m_transColorFrame;
}

QFrame* ImageWidget::bgSwatch() const
{
    return m_ui->m_bgColorFrame;
}

void ImageWidget::setTrColor(VtColor color)
{
    // Alpha is forced to 255 and only the 8-bit channels are kept for the transparent field, while
    // the swatch shows the full colour.
    m_trColor.setRgb8(color.red8(), color.green8(), color.blue8(), 255, ColorUtils::ProfileGenericRgb);
    EffectForm::updateSwatch(m_ui->m_transColorFrame, color);
}

void ImageWidget::setBgColor(VtColor color)
{
    // The background colour is kept whole, unlike the transparent one.
    m_bgColor = color;
    EffectForm::updateSwatch(m_ui->m_bgColorFrame, m_bgColor);
}

void ImageWidget::chooseColorClicked(VtColor colour, QString which)
{
    // Cancel gives the effect its own transparent colour back, not the
    // field's 8-bit copy: a profile, alpha or 16-bit precision survives.
    const VtColor effectTrColor = m_effect ? image(m_effect)->getTransparentColor() : VtColor();
    const EffectForm::ColourDialogOptions options = EffectForm::mapDialogOptions(colour, m_model, m_effect);
    // The picked colours go to the handler whose key equals which, so a which matching neither key
    // reaches neither handler.
    const int result = EffectForm::runKeyedColourDialog(
        options, which,
        {{TrColorKey, [this](const VtColor& c) { handleGotNewTransColor(c); }},
         {BgColorKey, [this](const VtColor& c) { handleGotNewBgColor(c); }}});
    // Only the transparent key is restored, and only when an effect is set. Background picks are
    // left as they were written.
    if (result != QDialog::Accepted && which == TrColorKey && m_effect)
        image(m_effect)->setTransparentColor(effectTrColor);
}

void ImageWidget::setCycleTime(QString text)
{
    m_ui->m_cycleTimeEdit->setText(text);
}

void ImageWidget::setStartX(QString text)
{
    // The spin box fits the parsed number into its own range, so a text of "abc" sets 0 if 0 is
    // within range.
    m_ui->m_startXSpinBox->setValue(EffectForm::readInt(text));
}

void ImageWidget::setStartY(QString text)
{
    m_ui->m_startYSpinBox->setValue(EffectForm::readInt(text));
}

void ImageWidget::setEndX(QString text)
{
    m_ui->m_endXSpinBox->setValue(EffectForm::readInt(text));
}

void ImageWidget::setEndY(QString text)
{
    m_ui->m_endYSpinBox->setValue(EffectForm::readInt(text));
}

void ImageWidget::setStartScale(QString text)
{
    m_ui->m_startScaleEdit->setText(text);
}

void ImageWidget::setEndScale(QString text)
{
    m_ui->m_endScaleEdit->setText(text);
}

void ImageWidget::setSmooth(bool on)
{
    m_ui->m_smoothCheckBox->setChecked(on);
}

void ImageWidget::setTransparent(bool on)
{
    m_ui->m_transparentCheckbox->setChecked(on);
}

void ImageWidget::setImageFile(QString path)
{
    m_ui->m_imageFileLineEdit->setText(path);
}

void ImageWidget::setImageSizeLabel(const QString& text)
{
    m_ui->m_imageSizeLabel->setText(text);
}

void ImageWidget::setOutputSizeLabel(const QString& text)
{
    m_ui->m_outputSizeLabel->setText(text);
}

void ImageWidget::handleBrowseButtonClicked()
{
    // The browser starts with no directory and lists only png, xpm, jpg and bmp files.
    const QString path = ShellHooks::getOpenFileName(this, tr("Image File Browser"), QString(),
                                                     tr("Images (*.png *.xpm *.jpg *.bmp)"));
    if (path.isEmpty())
        return;
    // The field changes before the effect is written, so it updates even when there is no effect.
    m_ui->m_imageFileLineEdit->setText(path);
    // The effect decodes the image at once; the output size waits for Load.
    if (m_effect)
        image(m_effect)->setImageFile(path);
}

void ImageWidget::handleLoadButtonClicked()
{
    // Load is a direct call here, with no signal in between.
    if (m_effect)
        image(m_effect)->handleLoadClicked();
}

void ImageWidget::chooseTransColorClicked()
{
    // The dialog starts from the 8-bit copy, not from the effect's own colour.
    chooseColorClicked(m_trColor, TrColorKey);
}

void ImageWidget::handleGotNewTransColor(VtColor color)
{
    setTrColor(color);
    if (m_effect)
        image(m_effect)->setTransparentColor(color);
}

void ImageWidget::handleTransparentToggled(bool on)
{
    if (m_effect)
        image(m_effect)->setTransparencyEnabled(on);
}

void ImageWidget::handleCycleTimeChanged(QString text)
{
    if (!m_effect)
        return;
    // The effect cannot play a cycle under 1 ms: a text that reads as 0
    // (empty, "0", not a whole number) leaves it its last cycle time.
    const unsigned int seconds = EffectForm::readUnsigned(text);
    // The text "3" gives 3 and sets 3.0 seconds. The text "0" gives 0 and changes nothing.
    if (EffectForm::isPlayableSeconds(double(seconds)))
        image(m_effect)->setCycleTime(double(seconds));
}

void ImageWidget::handleStartXChanged(int value)
{
    if (m_effect)
        image(m_effect)->setStartX(double(value));
}

void ImageWidget::handleStartYChanged(int value)
{
    if (m_effect)
        image(m_effect)->setStartY(double(value));
}

void ImageWidget::handleStartScaleChanged(QString text)
{
    // Every text change is written at once, with no range check in this form.
    if (m_effect)
        image(m_effect)->setStartScale(EffectForm::readDouble(text));
}

void ImageWidget::handleEndXChanged(int value)
{
    if (m_effect)
        image(m_effect)->setEndX(double(value));
}

void ImageWidget::handleEndYChanged(int value)
{
    if (m_effect)
        image(m_effect)->setEndY(double(value));
}

void ImageWidget::handleEndScaleChanged(QString text)
{
    if (m_effect)
        image(m_effect)->setEndScale(EffectForm::readDouble(text));
}

void ImageWidget::chooseBgColorClicked()
{
    chooseColorClicked(m_bgColor, BgColorKey);
}

void ImageWidget::handleGotNewBgColor(VtColor color)
{
    // The whole colour goes to both the field and the effect.
    setBgColor(color);
    if (m_effect)
        image(m_effect)->setBackgroundColor(color);
}

void ImageWidget::handleSmoothToggled(bool on)
{
    if (m_effect)
        image(m_effect)->setSmooth(on);
}

// Same as setImageSizeLabel; this slot is connected to the effect's report in the constructor.
void ImageWidget::handleUpdateImageSizeLabel(QString text)
{
    m_ui->m_imageSizeLabel->setText(text);
}

void ImageWidget::handleUpdateOutputSizeLabel(QString text)
{
    m_ui->m_outputSizeLabel->setText(text);
}
