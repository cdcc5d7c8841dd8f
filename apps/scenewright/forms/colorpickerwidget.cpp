/*
 * Sets up the "Select Color" body around a colour picker, its buttons and a library tree. The
 * constructor links the picker buttons to the picker and wires library clicks into the picker.
 * Picker colour changes leave as mainColorChanged, and OK sends the final colour before
 * accepted(). Fixture profiles pass to the picker as records with one entry per profile id, and
 * the picker's settings are saved each time the widget is hidden.
 */
#include "colorpickerwidget.h"

#include "colortreeandfilterwidget.h"
#include "vtcolorlibrary.h"
#include "vtcolorlibrarytreeview.h"
#include "vtcolorpicker.h"
#include "vtcolorpickerbuttonswidget.h"

#include "ui_colorpickerwidget.h"

using namespace VtColorPickerLib;

ColorPickerWidget::ColorPickerWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui_ColorPickerWidget)
{
    m_ui->setupUi(this);
    VtColorPicker* picker = m_ui->colorPicker;
    // The text is never set: the picker starts on an Invalid colour.
    picker->setColor(VtColor(m_initialColorText), QString());
    picker->setOpacitySelectorEnabled(true);
    picker->setColorComparisonsEnabled(true);
    picker->setNChannnelPickerDisplayed(false);
    // The button row drives this picker, so it must be linked before any button is enabled.
    m_ui->colorPickerButtons->setColorPicker(picker);
    m_ui->colorPickerButtons->setButtonEnabled(AddToFavoritesButton, true);
    // The second pane of the splitter may be collapsed to nothing.
    m_ui->splitter->setCollapsible(1, true);

    VtColorLibraryTreeView* tree = m_ui->colorTreeAndFilter->getTreeView();
    // Clicking a colour in the library tree puts it straight into the picker.
    connect(tree, &VtColorLibraryTreeView::colorItemClicked, picker, &VtColorPicker::setColor);
    connect(picker, &VtColorPicker::colorAddedToFavorites, this, &ColorPickerWidget::handleAddToFavorites);
    // The picker can ask the tree to drop its highlighted colour.
    connect(picker, &VtColorPicker::clearPreviousSelection, tree, &QAbstractItemView::clearSelection);

    m_ui->colorPickerButtons->setButtonEnabled(ShowRgbPickerButton, true);
    m_ui->colorPickerButtons->setButtonEnabled(ShowWhitePickerButton, true);
    m_ui->colorPickerButtons->setButtonEnabled(ShowNChannelPickerButton, true);
}

ColorPickerWidget::~ColorPickerWidget()
{
    delete m_ui;
}

void ColorPickerWidget::setColor(VtColor color)
{
    // The colour goes in twice: once as the picker's colour and once to select it in the main
    // preview.
    m_ui->colorPicker->setColor(color, QString());
    m_ui->colorPicker->setColorAndSelectMainPreview(color, QString());
    m_ui->colorPicker->update();
}

QList<FixtureData> ColorPickerWidget::fixtureDataFromProfiles(const QList<FixtureProfile>& profiles)
{
    QList<FixtureData> records;
    for (const FixtureProfile& profile : profiles) {
        // State 1 marks a profile with tintlock on, 0 one with it off.
        FixtureData record{profile.profileId, profile.tintlockEnabled ? 1 : 0};
        for (int i = 0; i < records.size(); ++i) {
            if (records.at(i).profile == record.profile) {
                // A repeated id gets state 2 whatever its tintlock flags. Its earlier record is
                // removed and the new one is appended, so A(on), B(off), A(off) gives B with state
                // 0, then A with state 2.
                record.state = 2;
                records.removeAt(i);
                break;
            }
        }
        records.append(record);
    }
    return records;
}

void ColorPickerWidget::setFixtureProfiles(QList<FixtureProfile> profiles)
{
    m_ui->colorPicker->setFixtureDataList(fixtureDataFromProfiles(profiles));
}

void ColorPickerWidget::setSelectedProfile(ColorUtils::TintlockProfileID id, bool tintlockEnabled)
{
    m_ui->colorPicker->setSelectedProfile(id, tintlockEnabled);
}

void ColorPickerWidget::on_colorPicker_mainColorChanged(VtColor color)
{
    emit mainColorChanged(color);
}

void ColorPickerWidget::on_colorPicker_comparisonColorChanged(VtColor color)
{
    // A comparison swatch's change reaches the host like the main colour's.
    emit mainColorChanged(color);
}

void ColorPickerWidget::handleAddToFavorites(VtColor color)
{
    // The colour is added to the project swatches list with every text field empty.
    VtColorLibrary::Instance()->createColor(color, QString(), VtColorLibrary::ProjectSwatchesList, QString(),
                                            QString());
}

void ColorPickerWidget::on_dialogButtonBox_accepted()
{
    // The colour on OK goes out before accepted(), so the host has it when it closes.
    emit mainColorChanged(m_ui->colorPicker->getColor());
    emit accepted();
}

void ColorPickerWidget::on_dialogButtonBox_rejected()
{
    emit rejected();
}

// Nothing happens on show; only hiding saves.
void ColorPickerWidget::showEvent(QShowEvent*)
{
}

void ColorPickerWidget::hideEvent(QHideEvent*)
{
    // Hiding is the one point every close passes through, so settings are saved here.
    m_ui->colorPicker->saveSettings();
}
