/*
 * Drives VtColorPicker through its body widget, swatches, sliders and pages, and checks where a
 * set colour lands, what the host is told through signals, and what getColor returns. initTestCase
 * points HOME and XDG_CONFIG_HOME at a temporary folder and isolates settings before any picker
 * exists. Before each test, init resets class state and deletes the application support folder so
 * every picker starts as the first of the process; cleanup then flushes deferred deletes, clears
 * the drag runner and cleans up the library singleton. Helpers read list and colour names from the
 * library model, build n-channel colours and MIME drop payloads, and Parts finds the child widgets
 * by object name.
 */
#include "colordrag.h"
#include "blackbodycurvewidget.h"
#include "colorscreenrepresentation.h"
#include "colorviewwidget.h"
#include "colourpickerresources.h"
#include "dropevents.h"
#include "intensitysliderwidget.h"
#include "nchannelpickerwidget.h"
#include "opacitysliderwidget.h"
#include "profileselector.h"
#include "rgbpickerwidget.h"
#include "settingsfolder.h"
#include "vtcolorlibrary.h"
#include "vtcolorpicker.h"
#include "vtcolorpickerwidget.h"
#include "whitepickerwidget.h"
#include "cctutils.h"

#include <QCheckBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

// Lets QVariant hold VtColor, which the typed QFETCH columns and the value<VtColor>() reads of
// spied signal arguments both depend on.
Q_DECLARE_METATYPE(VtColor)

using namespace VtColorPickerLib;

namespace {

// All helpers read through this one instance, the same library that constructing a picker fills,
// as firstPickerSeedsLibrary checks.
VtColorLibrary* lib()
{
    return VtColorLibrary::Instance();
}

// Walks the top-level rows under rootIndex and reads the column-0 data, so the names come back in
// model order; firstPickerSeedsLibrary compares that order.
QStringList listNames()
{
    QStringList names;
    for (int row = 0; row < lib()->rowCount(lib()->rootIndex()); ++row)
        names << lib()->index(row, 0, lib()->rootIndex()).data().toString();
    return names;
}

// Resolves the list id to its model index and reads that index's child rows, giving the colour
// names in the list's own order.
QStringList colourNames(const QString& list)
{
    QStringList names;
    const QModelIndex listIndex = lib()->getIndexOfListId(list);
    for (int row = 0; row < lib()->rowCount(listIndex); ++row)
        names << lib()->index(row, 0, listIndex).data().toString();
    return names;
}

// Builds an n-channel colour for a tintlock profile. The value vector starts with 255 and then
// gets 200 - 30*i for each channel, so a four-channel configuration gives 255, 200, 170, 140, 110.
// nChannelDisplay is then overwritten: in routing, 0 is expected to land on the RGB page and 1 on
// the white page.
VtColor channelColour(int display, int profileId = 1)
{
    const auto profile = ColorUtils::TintlockProfileID(profileId);
    const auto configuration = ColorUtils::nChannelConfigurationForTintlockProfileID(profile);
    QVector<int> values{255};
    for (int i = 0; i < ColorUtils::configChannelCount(configuration); ++i)
        values << 200 - 30 * i;
    VtColor colour = VtColor::fromNChannel8(values, configuration, profile, false);
    colour.ct.nch.nChannelDisplay = quint32(display);
    return colour;
}

// Keeps the bits of the alpha field above bit 24. The tests compare the result with the 0 to 255
// values given to setAlpha8 and the opacity slider, e.g. setAlpha8(90) is expected to read back as
// 90.
int alpha8(const VtColor& colour)
{
    return int(colour.alpha >> 24);
}

// Sends a simulated drop at (5, 5) inside the widget and returns whether it was taken; badInput
// ignores this result, while the comparison drop test requires true.
bool dropOn(QWidget* widget, const QMimeData* data)
{
    return DropEvents::dropOn(widget, data, QPoint(5, 5));
}

// Puts the colour under VtColor::MimeType as id followed by aName(), run through
// ColorDrag::encodeItem. With the default empty id only the name is encoded; badInput passes an id
// that no library colour has.
std::unique_ptr<QMimeData> colourData(const VtColor& colour, const QString& id = QString())
{
    auto data = std::make_unique<QMimeData>();
    data->setData(QString::fromLatin1(VtColor::MimeType), ColorDrag::encodeItem(id + colour.aName()).toUtf8());
    return data;
}

// The picker's parts, found by name as the form builds them.
struct Parts
{
    // findChild returns nullptr when no child has that name, so a renamed form object leaves the
    // matching pointer null.
    explicit Parts(VtColorPicker& picker)
        : body(picker.body())
    {
        opacity = body->findChild<OpacitySliderWidget*>(QStringLiteral("opacitySliderWidget"));
        intensity = body->findChild<IntensitySliderWidget*>(QStringLiteral("intensitySliderWidget"));
        comparisons = body->findChild<QWidget*>(QStringLiteral("colorComparisonFrame"));
    }
    // Index 0 is the main swatch and 1 to 3 are the comparison swatches, as the tests treat them.
    ColorViewWidget* swatch(int i) const { return body->swatch(i); }

    // Borrowed from the picker and not owned, so a Parts must not be used after its picker is
    // destroyed.
    VtColorPickerWidget* body;
    OpacitySliderWidget* opacity = nullptr;
    IntensitySliderWidget* intensity = nullptr;
    QWidget* comparisons = nullptr;
};

} // namespace

class TestColourPicker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstPickerSeedsLibrary();
    void freshPickerIsRedWithDefaultComparisons();
    void routing_data();
    void routing();
    void opacityFollowsSource();
    void comparisonsDisabled();
    void comparisonSwatchLoadsColour_data();
    void comparisonSwatchLoadsColour();
    void dropOnComparisonChangesOnlyIt();
    void pagesKeepTheirSwatches();
    void pageSwitchKeepsTheColour_data();
    void pageSwitchKeepsTheColour();
    void opacityReachesWhatOkGives();
    void unreadableLuminanceShowsInRange_data();
    void unreadableLuminanceShowsInRange();
    void intensityOnlyOnWhitePage();
    void nextPickerTakesSwatches();
    void channelPagesShown();
    void profileAndFavourites();
    void badInput();

private:
    QTemporaryDir m_home;
};

void TestColourPicker::initTestCase()
{
    // Must run before any test fetches VtColor data or a QSignalSpy records VtColor arguments.
    qRegisterMetaType<VtColor>();
    QVERIFY(m_home.isValid());
    // The environment is redirected before SettingsFolder::isolate and before any picker exists,
    // so nothing these tests save reaches the real home folder.
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/config")).toUtf8());
    SettingsFolder::isolate();
    initColourPickerResources();
}

void TestColourPicker::init()
{
    // Every test starts as the first picker of the process.
    VtColorPickerWidget::resetClassStateForTesting();
    // Removes library files left by an earlier test, such as a user list or saved swatches.
    // firstPickerSeedsLibrary recreates the folder after this and writes its own file into it.
    QDir(VtColorLibrary::applicationSupportDir()).removeRecursively();
}

void TestColourPicker::cleanup()
{
    // Destroys objects queued with deleteLater now, so they are gone within this test rather than
    // surviving into the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ColorDrag::setDragRunner({});
    VtColorLibrary::cleanup();
}

// A user library written before the first picker must appear after the seeded presets. A second
// picker must neither add a second copy of the defaults nor reorder the lists.
void TestColourPicker::firstPickerSeedsLibrary()
{
    QDir().mkpath(VtColorLibrary::applicationSupportDir());
    QFile user(VtColorLibrary::applicationSupportDir() + QStringLiteral("/userColors.xml"));
    QVERIFY(user.open(QIODevice::WriteOnly));
    user.write("<ColorLibraryList><ColorLibrary name=\"Mine\" isUserLibrary=\"1\">"
               "<Color name=\"A\" uid=\"{a}\" value=\"aRgb;1;0;#ffffffff00000000\" originatingPreset=\"\" "
               "colorId=\"\"/></ColorLibrary></ColorLibraryList>");
    user.close();

    VtColorPicker first;
    QVERIFY(lib()->containsDefaults());
    const QStringList rgb{"Red",     "Orange", "Yellow", "Green", "Cyan", "Blue",
                          "Violet",  "Magenta", "White", "Silver", "Gray", "Black"};
    const QStringList whites{"2700 K / center of ANSI bin", "3000 K / center of ANSI bin",
                             "3500 K / center of ANSI bin", "4000 K / center of ANSI bin",
                             "4500 K / center of ANSI bin", "5000 K / center of ANSI bin",
                             "5700 K / center of ANSI bin", "6500 K / center of ANSI bin",
                             "Candle",                      "Incandescent",
                             "Afternoon Daylight",          "Noon Daylight",
                             "North Sky Daylight",          "Overcast Sky",
                             "Spring White",                "Summer White",
                             "Fall White",                  "Winter White",
                             "Rose White",                  "Violet White"};
    QCOMPARE(colourNames(QStringLiteral("MVt Swatches")), rgb + whites);
    const QList<VtColor*> colours = lib()->getColors(QStringLiteral("MVt Swatches"));
    // Index 1 is "Orange" in the rgb list, expected as (255, 127, 0).
    QCOMPARE(colours.at(1)->getQColor(), QColor(255, 127, 0));
    // The rgb list has 12 names, so index 12 is the first white, "2700 K / center of ANSI bin",
    // stored as Yxy; index 31 is the last of 32, "Violet White".
    QCOMPARE(colours.at(12)->spec, VtColor::Yxy);
    QCOMPARE(colours.at(12)->getx(), 0.45766);
    QCOMPARE(colours.at(31)->gety(), 0.29164);

    // Favourites first, then the preset lists, then the user's lists.
    QStringList lists = listNames();
    // ExplicitColorsList is left out of the order checks here and in the second comparison below.
    lists.removeAll(VtColorLibrary::ExplicitColorsList);
    QVERIFY(lists.contains(QStringLiteral("Sample Colors")));
    QVERIFY(lists.indexOf(QStringLiteral("MVt Swatches")) < lists.indexOf(QStringLiteral("Sample Colors")));
    QVERIFY(lists.contains(QStringLiteral("Mine")));
    QVERIFY(lists.indexOf(QStringLiteral("Sample Colors")) < lists.indexOf(QStringLiteral("Mine")));

    VtColorPicker second;
    // Still 32 entries, 12 rgb plus 20 whites: the second picker did not seed again.
    QCOMPARE(colourNames(QStringLiteral("MVt Swatches")).count(), 32);
    QStringList after = listNames();
    after.removeAll(VtColorLibrary::ExplicitColorsList);
    QCOMPARE(after, lists);
}

void TestColourPicker::freshPickerIsRedWithDefaultComparisons()
{
    VtColorPicker picker;
    Parts parts(picker);
    QCOMPARE(picker.getColor().aName(), VtColor(Qt::red).aName());
    QCOMPARE(parts.body->getPickerIndex(), 0);
    QVERIFY(parts.swatch(0)->isMainColor());
    QVERIFY(parts.swatch(0)->isSelected());
    // On the RGB page the three comparison swatches hold the default RGB swatch colour; after the
    // switch they hold the default xy colour, so each page has its own comparison set.
    for (int i = 1; i < 4; ++i)
        QCOMPARE(parts.swatch(i)->getColor().aName(), ColorScreenRepresentation::getDefaultRGBSwatchColor().aName());
    parts.body->activateWhitePicker();
    QCOMPARE(parts.body->getPickerIndex(), 1);
    for (int i = 1; i < 4; ++i)
        QCOMPARE(parts.swatch(i)->getColor().aName(), ColorScreenRepresentation::getDefaultxySwatchColor().aName());
}

void TestColourPicker::routing_data()
{
    // page is the page setColor should choose, or -1 when the page must stay where it was; emitted
    // and channelFlag are the expected pickerSetOnSetColor emission and its bool argument.
    QTest::addColumn<VtColor>("colour");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("emitted");
    QTest::addColumn<bool>("channelFlag");
    QTest::newRow("rgb") << VtColor(Qt::blue) << 0 << true << false;
    QTest::newRow("hsv") << VtColor::fromHsv8(40, 200, 200) << 0 << true << false;
    QTest::newRow("white") << VtColor(0.33, 0.34) << 1 << true << false;
    QTest::newRow("channels as colour") << channelColour(0) << 0 << true << true;
    QTest::newRow("channels as white") << channelColour(1) << 1 << true << true;
    // An invalid colour picks no page and emits nothing, but routing still expects exactly one
    // mainColorChanged.
    QTest::newRow("invalid") << VtColor() << -1 << false << false;
}

void TestColourPicker::routing()
{
    QFETCH(VtColor, colour);
    QFETCH(int, page);
    QFETCH(bool, emitted);
    QFETCH(bool, channelFlag);
    // Each row runs from both starting pages, so the chosen page must depend on the colour alone;
    // for the invalid row the page stays at start.
    for (int start : {0, 1}) {
        VtColorPicker picker;
        Parts parts(picker);
        // With channel pages hidden, the flag comes only from the colour; channelPagesShown shows
        // that with them displayed even plain red reports true.
        picker.setNChannnelPickerDisplayed(false);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        parts.body->setPickerIndex(start);
        QSignalSpy chosen(&picker, &VtColorPicker::pickerSetOnSetColor);
        QSignalSpy main(&picker, &VtColorPicker::mainColorChanged);
        picker.setColor(colour, QString());
        QCOMPARE(parts.body->getPickerIndex(), page < 0 ? start : page);
        QCOMPARE(chosen.count(), emitted ? 1 : 0);
        if (emitted) {
            QCOMPARE(chosen.at(0).at(0).toInt(), page);
            QCOMPARE(chosen.at(0).at(1).toBool(), channelFlag);
        }
        QCOMPARE(main.count(), 1);
        if (page >= 0)
            QCOMPARE(parts.swatch(0)->displayedColorSpec(), page == 0 ? VtColor::Rgb : VtColor::Yxy);
    }
}

void TestColourPicker::opacityFollowsSource()
{
    VtColorPicker picker;
    Parts parts(picker);
    // The slider is set first so the id-less edit below has an opacity to take.
    parts.opacity->setOpacity(90);
    // A page edit without an id takes the slider's opacity.
    emit parts.body->rgbPage()->colorChanged(VtColor(Qt::green), QString());
    QCOMPARE(alpha8(picker.getColor()), 90);
    QCOMPARE(parts.opacity->getOpacity(), 90);

    // A colour from outside moves the slider to its alpha.
    VtColor halfBlue(Qt::blue);
    halfBlue.setAlpha8(40);
    picker.setColor(halfBlue, QString());
    QCOMPARE(parts.opacity->getOpacity(), 40);
    QCOMPARE(alpha8(picker.getColor()), 40);

    // So does a page edit that carries a library id.
    VtColor libraryColour(Qt::cyan);
    libraryColour.setAlpha8(170);
    // The id returned by createColor is what makes the next emission a library colour, whose own
    // alpha moves the slider.
    const QString id = lib()->createColor(libraryColour, QString(), QStringLiteral("L"), QString(), QString());
    emit parts.body->rgbPage()->colorChanged(libraryColour, id);
    QCOMPARE(parts.opacity->getOpacity(), 170);

    // A user move of the slider reaches the selected swatch.
    QSignalSpy main(&picker, &VtColorPicker::mainColorChanged);
    // Emitting the slider's signal stands in for a user drag; it must yield exactly one
    // mainColorChanged.
    emit parts.opacity->opacityChanged(60);
    QCOMPARE(alpha8(parts.swatch(0)->getColor()), 60);
    QCOMPARE(main.count(), 1);
}

void TestColourPicker::comparisonsDisabled()
{
    VtColorPicker picker;
    Parts parts(picker);
    picker.show();
    // With comparison swatch 2 selected, setColor writes into swatch 2 instead of the main swatch.
    parts.swatch(0)->setSelected(false);
    parts.swatch(2)->setSelected(true);
    picker.setColor(VtColor(Qt::yellow), QString());
    QCOMPARE(parts.swatch(2)->getColor().getQColor(), QColor(Qt::yellow));

    parts.swatch(0)->setColor(VtColor(Qt::magenta), QString());
    QSignalSpy chosen(&picker, &VtColorPicker::pickerSetOnSetColor);
    // Disabling hides the comparison frame, moves the selection to the main swatch, loads its
    // colour (magenta) into the picker and pages, and emits pickerSetOnSetColor once.
    picker.setColorComparisonsEnabled(false);
    QVERIFY(!parts.comparisons->isVisible());
    QVERIFY(parts.swatch(0)->isSelected());
    QVERIFY(!parts.swatch(2)->isSelected());
    QVERIFY(!parts.swatch(0)->isSelectionIndicationDisplayed());
    // Disabling reloads the main swatch's colour into the picker.
    QCOMPARE(picker.getColor().getQColor(), QColor(Qt::magenta));
    QCOMPARE(parts.body->rgbPage()->getColor().getQColor(), QColor(Qt::magenta));
    QCOMPARE(chosen.count(), 1);

    // While comparisons are disabled, selecting a comparison swatch does not divert setColor: the
    // colour still goes to the main swatch.
    parts.swatch(1)->setSelected(true);
    picker.setColor(VtColor(Qt::cyan), QString());
    QCOMPARE(parts.swatch(0)->getColor().getQColor(), QColor(Qt::cyan));
    QVERIFY(parts.swatch(1)->getColor().getQColor() != QColor(Qt::cyan));

    picker.setColorComparisonsEnabled(true);
    QVERIFY(parts.comparisons->isVisible());
    // After re-enabling, swatch 3 is expected to show the selection indication.
    QVERIFY(parts.swatch(3)->isSelectionIndicationDisplayed());
}

void TestColourPicker::comparisonSwatchLoadsColour_data()
{
    // Three indices, each tried by mouse click and by Ctrl+digit, giving six rows.
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("byKey");
    for (int i = 1; i <= 3; ++i) {
        QTest::addRow("click %d", i) << i << false;
        QTest::addRow("key %d", i) << i << true;
    }
}

void TestColourPicker::comparisonSwatchLoadsColour()
{
    QFETCH(int, index);
    QFETCH(bool, byKey);
    VtColorPicker picker;
    Parts parts(picker);
    picker.resize(850, 500);
    picker.show();
    // The window must be active for the Ctrl+digit key click to be delivered as a shortcut.
    QApplication::setActiveWindow(&picker);
    QVERIFY(QTest::qWaitForWindowActive(&picker));
    // Each row gets its own colour, e.g. index 2 gives rgb(40, 100, 200).
    const VtColor colour = VtColor::fromRgb8(20 * index, 100, 200);
    parts.swatch(index)->setColor(colour, QString());
    QSignalSpy main(&picker, &VtColorPicker::mainColorChanged);
    if (byKey) {
        // Maps index 1 to 3 onto Key_1 to Key_3; index 3 gives Key_1 + 2 = Key_3.
        const Qt::Key key = Qt::Key(Qt::Key_1 + index - 1);
        QTest::keyClick(&picker, key, Qt::ControlModifier);
    } else {
        QTest::mouseClick(parts.swatch(index), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    }
    // Loading copies the comparison colour into the picker, the RGB page and the main swatch,
    // moves the selection to the main swatch, and leaves the comparison swatch's colour in place.
    QCOMPARE(picker.getColor().aName(), colour.aName());
    QCOMPARE(parts.body->rgbPage()->getColor().getQColor(), colour.getQColor());
    QCOMPARE(parts.swatch(0)->getColor().aName(), colour.aName());
    QVERIFY(parts.swatch(0)->isSelected());
    QVERIFY(!parts.swatch(index)->isSelected());
    QCOMPARE(parts.swatch(index)->getColor().aName(), colour.aName());
    // At least one emission is required, because loading may notify more than once.
    QVERIFY(main.count() >= 1);
}

void TestColourPicker::dropOnComparisonChangesOnlyIt()
{
    VtColorPicker picker;
    Parts parts(picker);
    picker.setColor(VtColor(Qt::blue), QString());
    auto data = colourData(VtColor(Qt::green));
    // A drop onto an unselected comparison swatch changes only that swatch; the main swatch and
    // getColor stay blue.
    QVERIFY(dropOn(parts.swatch(2), data.get()));
    QCOMPARE(parts.swatch(2)->getColor().getQColor(), QColor(Qt::green));
    QCOMPARE(parts.swatch(0)->getColor().getQColor(), QColor(Qt::blue));
    QCOMPARE(picker.getColor().getQColor(), QColor(Qt::blue));

    // A reset of a comparison swatch that is not selected: only that swatch.
    parts.swatch(2)->onReset();
    QCOMPARE(picker.getColor().getQColor(), QColor(Qt::blue));
}

void TestColourPicker::pagesKeepTheirSwatches()
{
    VtColorPicker picker;
    Parts parts(picker);
    // The alpha of 77 is checked again when the white page is activated after this colour is set
    // once more.
    VtColor rgb = VtColor::fromRgb8(10, 20, 30);
    rgb.setAlpha8(77);
    picker.setColor(rgb, QString());
    // darkRed is placed in the RGB page's comparison set before the switch to white.
    parts.swatch(3)->setColor(VtColor(Qt::darkRed), QString());

    const VtColor white(0.35, 0.36);
    picker.setColor(white, QString());
    QCOMPARE(parts.body->getPickerIndex(), 1);
    QCOMPARE(parts.swatch(0)->getColor().spec, VtColor::Yxy);
    // After this white is set, the slider reads 255.
    QCOMPARE(parts.opacity->getOpacity(), 255);

    // Coming back shows the page's comparison swatches again; the main
    // swatch goes on showing the current colour, which a switch keeps.
    picker.activateRgbPicker();
    QCOMPARE(parts.body->getPickerIndex(), 0);
    QCOMPARE(parts.swatch(0)->getColor().aName(), white.aName());
    QCOMPARE(picker.getColor().aName(), white.aName());
    QCOMPARE(parts.swatch(3)->getColor().getQColor(), QColor(Qt::darkRed));
    QCOMPARE(parts.opacity->getOpacity(), 255);

    picker.setColor(rgb, QString());
    picker.activateWhitePicker();
    QCOMPARE(parts.body->getPickerIndex(), 1);
    QCOMPARE(parts.swatch(0)->getColor().aName(), rgb.aName());
    QCOMPARE(parts.opacity->getOpacity(), 77);
    // The white page's own swatch 3 never received darkRed.
    QVERIFY(parts.swatch(3)->getColor().getQColor() != QColor(Qt::darkRed));
}

void TestColourPicker::pageSwitchKeepsTheColour_data()
{
    QTest::addColumn<VtColor>("colour");
    QTest::addColumn<bool>("white");
    QTest::newRow("amber") << VtColor::fromRgb8(255, 150, 0) << false;
    QTest::newRow("hsv") << VtColor::fromHsv8(200, 120, 90) << false;
    // x and y start at zero and are overwritten by getxyFromCCTAndTint with the point at 10000 K
    // and the greatest valid tint for that temperature.
    double x = 0.0;
    double y = 0.0;
    CCTUtils::getxyFromCCTAndTint(10000, ColorScreenRepresentation::instance()->getMaxValidTintForCCT(10000), x, y);
    // The white column is the expected inWhiteRange result on the white page, unless the colour
    // also lies in the valid n-channel xy area.
    QTest::newRow("10000 K, most tint") << VtColor::fromxyY(x, y, 1.0) << true;
    QTest::newRow("white outside the whites") << VtColor::fromxyY(0.2, 0.7, 0.6) << false;
    QTest::newRow("channels as colour") << channelColour(0) << false;
    QTest::newRow("channels as white") << channelColour(1) << true;
}

// Switching pages alone never changes the colour: the main swatch, what the
// host is told and what getColor (OK) gives stay the colour given, on
// either page; the white page marks a colour that is no white.
void TestColourPicker::pageSwitchKeepsTheColour()
{
    QFETCH(VtColor, colour);
    QFETCH(bool, white);
    VtColorPicker picker;
    Parts parts(picker);
    picker.show();
    picker.setColor(colour, QString());
    QSignalSpy main(&picker, &VtColorPicker::mainColorChanged);
    for (int round = 0; round < 2; ++round) {
        // The list is built at the start of each round: from page p it visits 1-p and then p, so a
        // colour that lands on page 0 is switched 1, 0, 1, 0 over the two rounds.
        for (const int page : {1 - parts.body->getPickerIndex(), parts.body->getPickerIndex()}) {
            if (page == 0)
                picker.activateRgbPicker();
            else
                picker.activateWhitePicker();
            QCOMPARE(parts.body->getPickerIndex(), page);
            // Whole VtColor comparisons, so spec and alpha must survive the switch as well as the
            // name.
            QCOMPARE(picker.getColor(), colour);
            QCOMPARE(parts.swatch(0)->getColor(), colour);
            QVERIFY(main.count() > 0);
            QCOMPARE(main.last().at(0).value<VtColor>(), colour);
            if (page == 1) {
                auto* selector = parts.body->whitePage()->findChild<BlackBodyCurveWidget*>();
                QVERIFY(selector);
                // The selector is in range if the row is marked white, or if the colour lies in
                // the valid n-channel xy area.
                QCOMPARE(selector->inWhiteRange(),
                         white || ColorScreenRepresentation::instance()->isNChannelColorWithinValidxyArea(colour));
            }
        }
    }
    // An edit on the page is what changes the colour.
    picker.activateRgbPicker();
    // An edit before the switch is what the white page must then report, and it is also the last
    // value sent to the host.
    emit parts.body->rgbPage()->colorChanged(VtColor(Qt::darkGreen), QString());
    picker.activateWhitePicker();
    QCOMPARE(picker.getColor().getQColor(), QColor(Qt::darkGreen));
    QCOMPARE(main.last().at(0).value<VtColor>().getQColor(), QColor(Qt::darkGreen));
}

void TestColourPicker::opacityReachesWhatOkGives()
{
    VtColorPicker picker;
    Parts parts(picker);
    picker.setColor(VtColor::fromRgb8(255, 150, 0), QString());
    QSignalSpy main(&picker, &VtColorPicker::mainColorChanged);
    // The slider value must reach the emitted colour, the main swatch and getColor alike, and must
    // survive a page switch.
    emit parts.opacity->opacityChanged(100);
    QCOMPARE(alpha8(main.last().at(0).value<VtColor>()), 100);
    QCOMPARE(alpha8(parts.swatch(0)->getColor()), 100);
    QCOMPARE(picker.getColor(), main.last().at(0).value<VtColor>());
    picker.activateWhitePicker();
    QCOMPARE(alpha8(picker.getColor()), 100);
    QCOMPARE(parts.opacity->getOpacity(), 100);
}

void TestColourPicker::unreadableLuminanceShowsInRange_data()
{
    QTest::addColumn<double>("luminance");
    QTest::addColumn<double>("shown");
    // Each row gives a raw luminance and the 0 to 1 value the controls must show: infinity, NaN
    // and negatives show 0, 1e30 shows 1, and 0.5 stays 0.5.
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 0.0;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.0;
    QTest::newRow("1e30") << 1e30 << 1.0;
    QTest::newRow("negative") << -0.5 << 0.0;
    QTest::newRow("half") << 0.5 << 0.5;
}

// Whatever luminance a white carries, the controls show one of 0 to 1 and
// nothing turns it into a slider step unchecked.
void TestColourPicker::unreadableLuminanceShowsInRange()
{
    QFETCH(double, luminance);
    QFETCH(double, shown);
    // Rounds to the nearest slider step: 0.5 gives floor(128.0) = 128, 1.0 gives 255, 0 gives 0.
    const int steps = int(std::floor(shown * 255 + 0.5));
    VtColorPicker picker;
    Parts parts(picker);
    VtColor colour;
    // A Yxy white at x = y = 0.38 that carries the raw luminance, so setColor routes it to the
    // white page.
    colour.setYxy16(luminance, 0.38, 0.38, 65535, ColorUtils::ProfileGenericRgb);
    picker.setColor(colour, QString());
    QCOMPARE(parts.body->getPickerIndex(), 1);
    QCOMPARE(parts.intensity->getIntensity(), steps);
    QCOMPARE(parts.body->whitePage()->intensity(), shown);
    // Feeding the raw value straight to setIntensity must give the same step as the setColor path.
    parts.body->setIntensity(luminance);
    QCOMPARE(parts.intensity->getIntensity(), steps);
    // Rendering the picker makes painting run with the value too.
    picker.grab();
}

void TestColourPicker::intensityOnlyOnWhitePage()
{
    VtColorPicker picker;
    Parts parts(picker);
    picker.show();
    // The picker is shown so isVisible reflects the page: the slider shows only on the white page.
    QVERIFY(!parts.intensity->isVisible());
    picker.activateWhitePicker();
    QVERIFY(parts.intensity->isVisible());
    picker.activateRgbPicker();
    QVERIFY(!parts.intensity->isVisible());

    // The white page's Y shows on the slider.
    picker.setColor(VtColor::fromxyY(0.33, 0.34, 0.5), QString());
    // Y = 0.5 rounds to step 128.
    QCOMPARE(parts.intensity->getIntensity(), 128);
    QSignalSpy changed(parts.body->whitePage(), &WhitePickerWidget::colorChanged);
    // Step 51 is 51/255 = 0.2 and produces exactly one colorChanged from the white page.
    emit parts.intensity->intensityChanged(51);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(parts.body->whitePage()->intensity(), 0.2);

    picker.activateRgbPicker();
    // On the RGB page a slider move must not reach the white page: the count stays 1 and the
    // intensity stays 0.2.
    emit parts.intensity->intensityChanged(200);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(parts.body->whitePage()->intensity(), 0.2);
}

void TestColourPicker::nextPickerTakesSwatches()
{
    const VtColor rgb = VtColor::fromRgb8(200, 50, 10);
    const VtColor white(0.40, 0.39);
    {
        // The first picker leaves darkBlue in the RGB comparison set and a white in the white set,
        // ends on the white page, and saves.
        VtColorPicker first;
        Parts parts(first);
        first.setColor(rgb, QString());
        parts.swatch(1)->setColor(VtColor(Qt::darkBlue), QString());
        first.setColor(white, QString());
        parts.swatch(2)->setColor(VtColor(0.30, 0.31), QString());
        first.saveSettings();
    }
    VtColorPicker next;
    Parts parts(next);
    // The next picker starts on page 0 with the saved RGB colour in the main swatch, although the
    // first picker ended on white; the white page still holds that white.
    QCOMPARE(parts.body->getPickerIndex(), 0);
    QCOMPARE(parts.swatch(0)->getColor().aName(), rgb.aName());
    QCOMPARE(parts.swatch(1)->getColor().getQColor(), QColor(Qt::darkBlue));
    QCOMPARE(parts.body->rgbPage()->getColor().getQColor(), rgb.getQColor());
    QCOMPARE(parts.body->whitePage()->getColor().aName(), white.aName());
    next.activateWhitePicker();
    // The switch keeps the current colour in the main swatch, and the white page's swatch 2 comes
    // back.
    QCOMPARE(parts.swatch(0)->getColor().aName(), next.getColor().aName());
    QCOMPARE(parts.swatch(2)->getColor().aName(), VtColor(0.30, 0.31).aName());

    // A picker closed without saveSettings hands nothing on.
    {
        // Closed without saveSettings, so the cyan must not reach the next picker.
        VtColorPicker unsaved;
        unsaved.setColor(VtColor(Qt::cyan), QString());
    }
    VtColorPicker last;
    QCOMPARE(last.body()->swatch(0)->getColor().aName(), rgb.aName());
}

void TestColourPicker::channelPagesShown()
{
    VtColorPicker picker;
    Parts parts(picker);
    picker.resize(850, 600);
    picker.show();
    // isVisible needs an exposed window.
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    picker.setNChannnelPickerDisplayed(false);
    // With channel pages hidden the RGB page shows its sliders; with them displayed the channel
    // page replaces the sliders and takes the current colour.
    QVERIFY(!parts.body->rgbChannelPage()->isVisible());
    auto* rgbSliders = parts.body->rgbPage()->findChild<QWidget*>(QStringLiteral("rgbSlidersWidget"));
    QVERIFY(rgbSliders);
    QVERIFY(rgbSliders->isVisible());

    picker.setColor(VtColor(Qt::blue), QString());
    picker.setNChannnelPickerDisplayed(true);
    QVERIFY(parts.body->rgbChannelPage()->isVisible());
    QVERIFY(!rgbSliders->isVisible());
    QCOMPARE(parts.body->rgbChannelPage()->channelColor().aName(), VtColor(Qt::blue).aName());
    // isHidden rather than isVisible: the white channel page is not shown while the RGB page is
    // current, so only its own hidden flag can be checked.
    QVERIFY(!parts.body->whiteChannelPage()->isHidden());

    // A channel page counts only while it shows.
    QSignalSpy chosen(&picker, &VtColorPicker::pickerSetOnSetColor);
    picker.setColor(VtColor(Qt::red), QString());
    // With channel pages displayed, even a plain RGB colour reports the channel flag.
    QCOMPARE(chosen.at(0).at(1).toBool(), true);
}

void TestColourPicker::profileAndFavourites()
{
    VtColorPicker picker;
    Parts parts(picker);
    // The profile must reach the profile selector of both channel pages.
    picker.setSelectedProfile(ColorUtils::TintlockProfileID(4), true);
    for (NChannelPickerWidget* page : {parts.body->rgbChannelPage(), parts.body->whiteChannelPage()}) {
        auto* combo = page->findChild<ProfileSelector*>(QStringLiteral("tintlockProfileComboBox"));
        QVERIFY(combo);
        QCOMPARE(int(combo->currentProfile()), 4);
    }

    picker.setColor(VtColor(Qt::darkGreen), QString());
    QSignalSpy added(&picker, &VtColorPicker::colorAddedToFavorites);
    // Adding emits colorAddedToFavorites with the current colour; a comparison swatch's menu
    // action emits the same picker signal with that swatch's colour.
    picker.addCurrentColorToFavorites();
    QCOMPARE(added.count(), 1);
    QCOMPARE(added.at(0).at(0).value<VtColor>().getQColor(), QColor(Qt::darkGreen));

    // The swatch menu's "Add to Project Swatches" arrives the same way.
    parts.swatch(1)->setColor(VtColor(Qt::gray), QString());
    parts.swatch(1)->onAddToFavorites();
    QCOMPARE(added.count(), 2);
    QCOMPARE(added.at(1).at(0).value<VtColor>().getQColor(), QColor(Qt::gray));

    QSignalSpy cleared(&picker, &VtColorPicker::clearPreviousSelection);
    parts.swatch(0)->setSelected(false);
    parts.swatch(1)->setSelected(true);
    // With a comparison swatch selected, this emits clearPreviousSelection once, selects the main
    // swatch and writes the colour there.
    picker.setColorAndSelectMainPreview(VtColor(Qt::white), QString());
    QCOMPARE(cleared.count(), 1);
    QVERIFY(parts.swatch(0)->isSelected());
    QVERIFY(!parts.swatch(1)->isSelected());
    QCOMPARE(parts.swatch(0)->getColor().getQColor(), QColor(Qt::white));
}

void TestColourPicker::badInput()
{
    VtColorPicker picker;
    Parts parts(picker);
    picker.show();
    // An invalid colour and n-channel colours with displays 0, 1 and 7, each given with an id
    // found in no library; apart from the empty uid, the test only requires each call to return.
    const VtColor bad[] = {VtColor(), channelColour(0), channelColour(1), channelColour(7)};
    for (const VtColor& colour : bad) {
        picker.setColor(colour, QStringLiteral("{missing}"));
        // A colour set with an unknown id leaves the main swatch without a uid.
        QCOMPARE(parts.swatch(0)->uid(), QString());
        picker.setColorAndSelectMainPreview(colour, QStringLiteral("{missing}"));
        auto data = colourData(colour, QStringLiteral("{missing}"));
        for (int i = 0; i < 4; ++i)
            dropOn(parts.swatch(i), data.get());
        for (int i = 1; i < 4; ++i)
            parts.swatch(i)->onReset();
        picker.activateWhitePicker();
        picker.activateRgbPicker();
        picker.setNChannnelPickerDisplayed(true);
        picker.setNChannnelPickerDisplayed(false);
        picker.grab();
    }
    // Saving after all of the above must also return.
    picker.setColorComparisonsEnabled(false);
    picker.saveSettings();
}

// Builds main, which creates the application and runs each private slot in declaration order, with
// init and cleanup around every test function.
QTEST_MAIN(TestColourPicker)
#include "tst_colourpicker.moc"
