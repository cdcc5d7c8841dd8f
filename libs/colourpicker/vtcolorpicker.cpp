/*
 * Embeddable colour picker that wraps one picker body in a margin-free layout, re-emits the body's
 * five signals as its own and forwards each setting call to the body. When the first picker is
 * built while the shared colour library lacks its defaults, it fills the library's swatch list
 * with twelve RGB colours and the whites of the table below. It then loads preset files, marks the
 * defaults as present and loads user colours. The static helpers that build the defaults can also
 * be called without a picker.
 */
#include "vtcolorpicker.h"

#include "colordrag.h"
#include "vtcolorlibrary.h"
#include "vtcolorpickerwidget.h"

#include <QVBoxLayout>

namespace VtColorPickerLib {

namespace {

// Name of the library list that every default colour is created in, passed as the list argument of
// createColorWithName.
const QString FavoritesList = QStringLiteral("MVt Swatches");

// One default white: either a nonzero cct, whose name is built from the number, or a translatable
// name, plus the x and y values handed to VtColor(x, y).
struct WhiteFavorite
{
    int cct; // 0: named below
    const char* name;
    double x;
    double y;
};

// Entries with a nonzero cct get a generated name such as "2700 K / center of ANSI bin". Entries
// with cct 0 use their name, marked with QT_TRANSLATE_NOOP so it is extracted for translation and
// looked up through tr at run time.
const WhiteFavorite WhiteFavorites[] = {
    {2700, nullptr, 0.45766, 0.40983},
    {3000, nullptr, 0.43387, 0.40319},
    {3500, nullptr, 0.40775, 0.39292},
    {4000, nullptr, 0.38177, 0.37959},
    {4500, nullptr, 0.36128, 0.36686},
    {5000, nullptr, 0.34464, 0.35506},
    {5700, nullptr, 0.32867, 0.34246},
    {6500, nullptr, 0.3123, 0.32825},
    {0, QT_TRANSLATE_NOOP("VtColorPicker", "Candle"), 0.50563, 0.4152},
    {0, QT_TRANSLATE_NOOP("VtColorPicker", "Incandescent"), 0.44757, 0.40745},
    {0, QT_TRANSLATE_NOOP("VtColorPicker", "Afternoon Daylight"), 0.33242, 0.34743},
    {0, QT_TRANSLATE_NOOP("VtColorPicker", "Noon Daylight"), 0.31271, 0.32902},
    {0, QT_TRANSLATE_NOOP("VtColorPicker", "North Sky Daylight"), 0.29902, 0.31485},
    {0, QT_TRANSLATE_NOOP("VtColorPicker", "Overcast Sky"), 0.28063, 0.28829},
    {0, QT_TRANSLATE_NOOP("VtColorPicker", "Spring White"), 0.34724, 0.38528},
    {0, QT_TRANSLATE_NOOP("VtColorPicker", "Summer White"), 0.41848, 0.42916},
    {0, QT_TRANSLATE_NOOP("VtColorPicker", "Fall White"), 0.50459, 0.40021},
    {0, QT_TRANSLATE_NOOP("VtColorPicker", "Winter White"), 0.28972, 0.31094},
    {0, QT_TRANSLATE_NOOP("VtColorPicker", "Rose White"), 0.38549, 0.34874},
    {0, QT_TRANSLATE_NOOP("VtColorPicker", "Violet White"), 0.31789, 0.29164},
};

} // namespace

VtColorPicker::VtColorPicker(QWidget* parent)
    : QWidget(parent)
{
    VtColorLibrary* library = VtColorLibrary::Instance();
    // The flag lives in the library, so only a picker created while it is unset seeds the
    // defaults, and later pickers go straight to building the body. The defaults are created
    // before the preset and user files load, and the flag is set before loadUserColors runs.
    if (!library->containsDefaults()) {
        addDefaultRgbFavorites();
        addDefaultWhiteFavorites();
        library->loadPresetFiles();
        library->setContainsDefaults();
        library->loadUserColors(QString());
    }

    // Created without a parent; adding it to the layout makes this widget its parent.
    m_body = new VtColorPickerWidget;
    auto* layout = new QVBoxLayout(this);
    // Zero margins and spacing let the body fill this wrapper exactly.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_body);

    // Signal-to-signal connections re-emit each body signal from this picker with the same
    // arguments, so users connect only to the wrapper.
    connect(m_body, &VtColorPickerWidget::mainColorChanged, this, &VtColorPicker::mainColorChanged);
    connect(m_body, &VtColorPickerWidget::comparisonColorChanged, this, &VtColorPicker::comparisonColorChanged);
    connect(m_body, &VtColorPickerWidget::colorAddedToFavorites, this, &VtColorPicker::colorAddedToFavorites);
    connect(m_body, &VtColorPickerWidget::pickerSetOnSetColor, this, &VtColorPicker::pickerSetOnSetColor);
    connect(m_body, &VtColorPickerWidget::clearPreviousSelection, this, &VtColorPicker::clearPreviousSelection);
}

VtColorPicker::~VtColorPicker()
{
    // Deleting the child removes it from this widget's children first, so QWidget's own cleanup
    // does not reach it again.
    delete m_body;
}

void VtColorPicker::addDefaultRgbFavorites()
{
    createDefaultColorWithName(VtColor(Qt::red), tr("Red"));
    // Orange, violet, silver and gray have no Qt::GlobalColor, so they are built from 8-bit
    // components with alpha 255 in the generic RGB profile.
    createDefaultColorWithName(VtColor::fromRgb8(255, 127, 0, 255, ColorUtils::ProfileGenericRgb), tr("Orange"));
    createDefaultColorWithName(VtColor(Qt::yellow), tr("Yellow"));
    createDefaultColorWithName(VtColor(Qt::green), tr("Green"));
    createDefaultColorWithName(VtColor(Qt::cyan), tr("Cyan"));
    createDefaultColorWithName(VtColor(Qt::blue), tr("Blue"));
    createDefaultColorWithName(VtColor::fromRgb8(139, 0, 255, 255, ColorUtils::ProfileGenericRgb), tr("Violet"));
    createDefaultColorWithName(VtColor(Qt::magenta), tr("Magenta"));
    createDefaultColorWithName(VtColor(Qt::white), tr("White"));
    createDefaultColorWithName(VtColor::fromRgb8(192, 192, 192, 255, ColorUtils::ProfileGenericRgb), tr("Silver"));
    createDefaultColorWithName(VtColor::fromRgb8(128, 128, 128, 255, ColorUtils::ProfileGenericRgb), tr("Gray"));
    createDefaultColorWithName(VtColor(Qt::black), tr("Black"));
}

void VtColorPicker::addDefaultWhiteFavorites()
{
    // Walks the table in order, so the numbered whites are created before the named ones.
    for (const WhiteFavorite& white : WhiteFavorites) {
        // A nonzero cct selects the generated name, e.g. 3500 gives "3500 K / center of ANSI bin"
        // before translation.
        const QString name = white.cct ? getNominalCCTFavoriteName(white.cct) : tr(white.name);
        createDefaultColorWithName(VtColor(white.x, white.y), name);
    }
}

void VtColorPicker::createDefaultColorWithName(const VtColor& color, const QString& name)
{
    VtColorLibrary::Instance()->createColorWithName(color, name, QString(), FavoritesList, QString());
}

QString VtColorPicker::getNominalCCTFavoriteName(int cct)
{
    // The suffix is translated on its own and substituted as %2; %1 takes the integer unchanged.
    return tr("%1 K %2").arg(cct).arg(tr("/ center of ANSI bin"));
}

VtColor VtColorPicker::getColor() const
{
    return m_body->getColor();
}

void VtColorPicker::setColor(const VtColor& color, const QString& uid)
{
    // false marks the change as coming from outside the body, so the body also moves its pages and
    // opacity slider to the new colour.
    m_body->setColor(color, uid, false);
}

void VtColorPicker::setColorAndSelectMainPreview(const VtColor& color, const QString& uid)
{
    // Emitted before the body changes, so listeners drop their old selection before the
    // mainColorChanged raised by the new colour arrives.
    emit clearPreviousSelection();
    m_body->setColorAndSelectMainPreview(color, uid);
}

void VtColorPicker::saveSettings()
{
    m_body->saveSettings();
}

void VtColorPicker::reset()
{
    m_body->reset();
}

void VtColorPicker::activateRgbPicker()
{
    m_body->activateRgbPicker();
}

void VtColorPicker::activateWhitePicker()
{
    m_body->activateWhitePicker();
}

void VtColorPicker::setRgbPickerSpectrumEnabled(bool enabled)
{
    m_body->setRgbPickerSpectrumEnabled(enabled);
}

void VtColorPicker::setRgbPickerTintsAndShadesEnabled(bool enabled)
{
    m_body->setRgbPickerTintsAndShadesEnabled(enabled);
}

void VtColorPicker::setRgbPickerSpectrumZoomEnabled(bool enabled)
{
    m_body->setRgbPickerSpectrumZoomEnabled(enabled);
}

void VtColorPicker::setColorSelectorHighlightEnabled(bool enabled)
{
    m_body->setColorSelectorHighlightEnabled(enabled);
}

void VtColorPicker::setColorComparisonsEnabled(bool enabled)
{
    m_body->setColorComparisonsEnabled(enabled);
}

void VtColorPicker::setOpacitySelectorEnabled(bool enabled)
{
    m_body->setOpacitySelectorEnabled(enabled);
}

void VtColorPicker::setNChannnelPickerDisplayed(bool displayed)
{
    m_body->setNChannnelPickerDisplayed(displayed);
}

void VtColorPicker::addCurrentColorToFavorites()
{
    m_body->addCurrentColorToFavorites();
}

void VtColorPicker::setColorDraggingEnabled(bool enabled)
{
    // Dragging is switched through ColorDrag's static setter, not on this picker's body.
    ColorDrag::setColorDraggingEnabled(enabled);
}

void VtColorPicker::setFixtureDataList(QList<FixtureData> list)
{
    m_body->setFixtureDataList(list);
}

void VtColorPicker::setSelectedProfile(ColorUtils::TintlockProfileID id, bool flag)
{
    m_body->setSelectedProfile(id, flag);
}

} // namespace VtColorPickerLib
