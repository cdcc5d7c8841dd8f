/*
 * Shared helpers of the effect forms: showing a colour on a swatch, running the modal "Select
 * Color" dialog with live updates, and converting numbers between the effect's stored values and a
 * form's text or controls. runColourDialog builds the dialog from ColourDialogOptions, which
 * mapDialogOptions fills from an effect's group in the map. runKeyedColourDialog picks the live
 * callback for that dialog by key. Every reading helper goes through numberLocale, so typed text
 * is read the same way whatever the user's locale is.
 */
#include "effectform.h"

#include "colorpickerwidget.h"
#include "effect.h"
#include "group.h"
#include "mapmodel.h"
#include "vtcolorpickerutils.h"

#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QLocale>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include <climits>

#include <cmath>

namespace EffectForm {

void updateSwatch(QFrame* swatch, const VtColor& color)
{
    // The palette is copied so that only the background role changes; without autofill the frame
    // would paint no background at all.
    QPalette palette = swatch->palette();
    palette.setBrush(QPalette::All, swatch->backgroundRole(),
                     QBrush(VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(color)));
    swatch->setPalette(palette);
    swatch->setAutoFillBackground(true);
}

ColourDialogOptions mapDialogOptions(const VtColor& savedColor, MapModel* model, const Effect* effect)
{
    ColourDialogOptions options;
    options.savedColor = savedColor;
    options.model = model;
    // A null effect gives uid 0, which runColourDialog looks up like any other uid; when the map
    // has no such group, no profiles are offered.
    options.groupUid = effect ? effect->getGid() : 0;
    return options;
}

int runColourDialog(const ColourDialogOptions& options, const LiveColour& live)
{
    const VtColor saved = options.savedColor;
    // Declared in this order so that they end picker, grid, dialog: the grid
    // hands the picker to the dialog, and any other order deletes it twice.
    QDialog dialog(nullptr);
    dialog.setWindowTitle(QObject::tr("Select Color"));
    if (options.demo) {
        dialog.setWindowState(Qt::WindowMaximized);
        dialog.setWindowFlags(dialog.windowFlags() & Qt::FramelessWindowHint);
    } else if (!options.keepContextHelp) {
        dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    }
    QGridLayout grid;

    QList<FixtureProfile> profiles;
    // This stays the fallback unless the group is found, and it is applied only when the group
    // yields at least one profile.
    FixtureProfile common(ColorUtils::TintlockProfileID(-1), false);
    if (options.model) {
        if (Group* group = options.model->getGroup(options.groupUid)) {
            profiles = group->getLightProfiles();
            common = group->getMostCommonLightProfile();
        }
    }

    ColorPickerWidget picker(nullptr);
    if (!options.demo)
        picker.setMinimumSize(800, 600);
    grid.addWidget(&picker, 0, 0, 1, grid.columnCount());
    QObject::connect(&picker, &ColorPickerWidget::accepted, &dialog, &QDialog::accept);
    QObject::connect(&picker, &ColorPickerWidget::rejected, &dialog, &QDialog::reject);
    if (!profiles.isEmpty()) {
        picker.setFixtureProfiles(profiles);
        picker.setSelectedProfile(common.profileId, common.tintlockEnabled);
    }
    picker.setColor(saved);
    dialog.setLayout(&grid);
    // Only now: the colour set above is not written back.
    QMetaObject::Connection liveConnection;
    if (live)
        liveConnection = QObject::connect(&picker, &ColorPickerWidget::mainColorChanged, [&live](VtColor c) { live(c); });
    const int result = dialog.exec();
    // Any result other than Accepted, such as a rejection from the picker or closing the window,
    // hands the saved colour back and undoes every live colour sent meanwhile.
    if (result != QDialog::Accepted && live)
        live(saved);
    if (liveConnection)
        QObject::disconnect(liveConnection);
    return result;
}

int runKeyedColourDialog(const ColourDialogOptions& options, const QString& which, const QList<KeyedField>& fields)
{
    for (const KeyedField& field : fields) {
        // The first field with a matching key wins; a later field with the same key is never used.
        if (field.key.compare(which, Qt::CaseSensitive) == 0)
            return runColourDialog(options, field.live);
    }
    return runColourDialog(options, LiveColour());
}

int controlValue(unsigned int value, unsigned int maximum)
{
    // Example: value 300 with maximum 255 gives 255; value 4000000000 with the default maximum
    // gives 2147483647, so the cast to int never overflows.
    return int(qMin(qMin(value, maximum), unsigned(INT_MAX)));
}

void showLevel(QSlider* slider, QSpinBox* spin, int value)
{
    const QSignalBlocker sliderBlocker(slider);
    const QSignalBlocker spinBlocker(spin);
    slider->setValue(value);
    spin->setValue(value);
}

QString formatNumber(double value, int digits)
{
    // Example: 1.5 gives "1.5", and 1234567 gives "1.23457e+06" with six digits.
    return QString::number(value, 'g', digits);
}

QString formatWholeSeconds(unsigned int milliseconds)
{
    // Integer division drops the fraction: 2999 ms gives "2".
    return QString::number(milliseconds / 1000);
}

QLocale numberLocale()
{
    // "1,500" is no number here: the C locale would read it as 1500.
    QLocale c = QLocale::c();
    c.setNumberOptions(c.numberOptions() | QLocale::RejectGroupSeparator);
    return c;
}

double readDouble(const QString& text)
{
    bool ok = false;
    const double value = numberLocale().toDouble(text, &ok);
    // Example: "1,5" and "1,500" do not convert, so each reads as 0.0, the same as empty text.
    return ok ? value : 0.0;
}

unsigned int readUnsigned(const QString& text)
{
    bool ok = false;
    const unsigned int value = numberLocale().toUInt(text, &ok);
    return ok ? value : 0u;
}

int readInt(const QString& text)
{
    bool ok = false;
    const int value = numberLocale().toInt(text, &ok);
    return ok ? value : 0;
}

bool isPlayableSeconds(double seconds, bool zeroAllowed)
{
    if (!std::isfinite(seconds))
        return false;
    if (seconds == 0.0)
        return zeroAllowed;
    // Example: 0.0004 s is refused, while -0.002 s passes, since only the magnitude counts.
    return std::fabs(seconds) >= 0.001;
}

int truncateToRange(double value, int minimum, int maximum)
{
    if (std::isnan(value))
        value = 0.0;
    // The bounds are compared as doubles first, so a value like 1e20 never reaches the int
    // conversion. Example with [0, 10]: -2.7 gives 0 and 3.9 gives 3.
    if (value <= double(minimum))
        return minimum;
    if (value >= double(maximum))
        return maximum;
    return int(std::trunc(value));
}

} // namespace EffectForm
