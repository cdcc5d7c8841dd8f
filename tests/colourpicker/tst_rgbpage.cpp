/*
 * Tests RgbPickerWidget, the page that joins five colour editors (spectrum, zoom grid, tints and
 * shades, RGB sliders, HSB sliders) with a zoom control and a splitter. Each test builds a fresh
 * Page, which finds those parts by object name. It then drives one editor or input and checks the
 * colorChanged signal and what every other part now shows. Zoom level and splitter state live in
 * QSettings: storeZoomLevel writes or clears them before a page is built, and the tests call
 * reset() to make the page pick up the stored values. cleanup clears the settings and the colour
 * library after every test so that no test sees another's state.
 */
#include "colordrag.h"
#include "colourpickerresources.h"
#include "dropevents.h"
#include "hsbsliderswidget.h"
#include "hsbspectrumwidget.h"
#include "hsbspectrumzoomwidget.h"
#include "hsbtintsandshadeswidget.h"
#include "rgbpickerwidget.h"
#include "rgbsliderswidget.h"
#include "settingsfolder.h"
#include "vtcolorlibrary.h"
#include "zoomcontrolwidget.h"

#include <QMimeData>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QtTest>

// Lets VtColor travel inside QVariant, which QSignalSpy arguments and QFETCH data columns need;
// initTestCase registers it at run time as well.
Q_DECLARE_METATYPE(VtColor)

using namespace VtColorPickerLib;

namespace {

// The page's five editors and its other parts, by their form names.
struct Page
{
    // Each lookup yields nullptr when no child of that type and name exists; complete() reports
    // whether all seven were found.
    Page()
    {
        spectrum = page.findChild<HsbSpectrumWidget*>(QStringLiteral("hsbSpectrumWidget"));
        grid = page.findChild<HsbSpectrumZoomWidget*>(QStringLiteral("hsbSpectrumZoomWidget"));
        tints = page.findChild<HsbTintsAndShadesWidget*>(QStringLiteral("hsbTintsAndShadesWidget"));
        rgb = page.findChild<RgbSlidersWidget*>(QStringLiteral("rgbSlidersWidget"));
        hsb = page.findChild<HsbSlidersWidget*>(QStringLiteral("hsbSlidersWidget"));
        control = page.findChild<ZoomControlWidget*>(QStringLiteral("zoomControlWidget"));
        splitter = page.findChild<QSplitter*>(QStringLiteral("splitter"));
    }
    bool complete() const { return spectrum && grid && tints && rgb && hsb && control && splitter; }
    // red() and hue() read the spin boxes inside the slider editors, so the checks see the numbers
    // a user sees rather than a stored colour.
    int red() const { return rgb->findChild<QSpinBox*>(QStringLiteral("redSpinBox"))->value(); }
    int hue() const { return hsb->findChild<QSpinBox*>(QStringLiteral("hueSpinBox"))->value(); }

    // The pointers below are children of page and are only valid while page is alive.
    RgbPickerWidget page;
    HsbSpectrumWidget* spectrum = nullptr;
    HsbSpectrumZoomWidget* grid = nullptr;
    HsbTintsAndShadesWidget* tints = nullptr;
    RgbSlidersWidget* rgb = nullptr;
    HsbSlidersWidget* hsb = nullptr;
    ZoomControlWidget* control = nullptr;
    QSplitter* splitter = nullptr;
};

// An invalid QVariant removes the key so the page falls back to its default level. The splitter
// state is always removed, so a page starts with its default layout unless a test writes a state
// after this call.
void storeZoomLevel(const QVariant& level)
{
    QSettings settings;
    if (level.isValid())
        settings.setValue(RgbPickerWidget::ZoomLevelKey, level);
    else
        settings.remove(RgbPickerWidget::ZoomLevelKey);
    settings.remove(RgbPickerWidget::SplitterStateKey);
}

// Sends one wheel event at the widget's centre with a vertical angle delta; in the zoom rows, +240
// from level 4 reaches 6, -120 from 4 reaches 3, and +60 from 4 stays at 4.
void wheel(QWidget* widget, int delta)
{
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(centre, centre, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(widget, &event);
}

// The library reference of a colour kept in list "L".
QString libraryReference(const VtColor& colour)
{
    // Adds the colour to the library under list "L" and appends the colour's aName() to the
    // returned id; dropOfLibraryColour shows that UidAndValueToUid gets the id back from this
    // reference.
    const QString id = VtColorLibrary::Instance()->createColor(colour, QString(), QStringLiteral("L"), QString(),
                                                              QString());
    return id + colour.aName();
}

std::unique_ptr<QMimeData> colourData(const QString& reference)
{
    auto data = std::make_unique<QMimeData>();
    // The mime data carries only the VtColor format, so the drag tests exercise that path alone.
    data->setData(QString::fromLatin1(VtColor::MimeType), ColorDrag::encodeItem(reference).toUtf8());
    return data;
}

// Builds an 8-bit N-channel colour and then sets its nChannelDisplay; in dragEnter the page
// accepts display 0 and refuses display 1.
VtColor nChannel(int display)
{
    VtColor colour = VtColor::fromNChannel8({255, 10, 200, 30}, ColorUtils::ChannelConfiguration(3),
                                            ColorUtils::TintlockProfileID(1), true);
    colour.ct.nch.nChannelDisplay = quint32(display);
    return colour;
}

using DropEvents::dropOn;

} // namespace

// Each private slot is one test run by QTEST_MAIN; a slot ending in _data supplies the rows for
// the slot of the same name.
class TstRgbPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void setColorStoresOpaqueAndEmitsNothing();
    void spectrumEditEmitsOnceAndRecentresGrid();
    void gridChoiceKeepsCentre();
    void everyEditorReachesTheOthers_data();
    void everyEditorReachesTheOthers();
    void highlightFollowsShownSelectors_data();
    void highlightFollowsShownSelectors();
    void allSelectorsHiddenHidesSplitter();
    void zoomGridSetsStepSize();
    void zoomInputs_data();
    void zoomInputs();
    void settingsRoundTrip();
    void storedZoomLevelIsClamped_data();
    void storedZoomLevelIsClamped();
    void zoomControlAfterReset();
    void garbageSplitterStateKeepsLayout();
    void dragEnter_data();
    void dragEnter();
    void dropOfLibraryColour();
    void tinyPages();
};

// Runs once before any test. VtColor must be registered before a QSignalSpy can record it as an
// argument.
void TstRgbPage::initTestCase()
{
    qRegisterMetaType<VtColor>();
    SettingsFolder::isolate();
    initColourPickerResources();
}

// Runs after every test function and every data row. Flushing DeferredDelete destroys objects
// queued with deleteLater before the next test starts.
void TstRgbPage::cleanup()
{
    storeZoomLevel(QVariant());
    VtColorLibrary::cleanup();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A fresh page starts at red. setColor keeps the colour but forces full opacity: alpha 100 becomes
// 255. It updates every editor without emitting colorChanged. Blue at 255 is the largest channel,
// so the tints brightness is 1.0.
void TstRgbPage::setColorStoresOpaqueAndEmitsNothing()
{
    Page p;
    QVERIFY(p.complete());
    QCOMPARE(p.page.getColor(), VtColor(QColor(Qt::red)));
    QSignalSpy spy(&p.page, &RgbPickerWidget::colorChanged);
    const VtColor translucent = VtColor::fromRgb8(0, 128, 255, 100);
    p.page.setColor(translucent);
    QCOMPARE(p.page.getColor(), VtColor::fromRgb8(0, 128, 255, 255));
    QCOMPARE(p.red(), 0);
    QCOMPARE(p.hue(), VtColor::fromRgb8(0, 128, 255).hue8());
    QVERIFY(qFuzzyCompare(p.spectrum->getHue(), VtColor::fromRgb8(0, 128, 255).hueF()));
    QCOMPARE(p.tints->getBrightness(), 1.0);
    QCOMPARE(p.grid->getCenterColor().hue8(), VtColor::fromRgb8(0, 128, 255).hue8());
    QCOMPARE(p.grid->getCenterColor().alpha >> 24, 255u);
    QCOMPARE(p.spectrum->getZoomArea(), p.grid->getZoomArea());
    QCOMPARE(spy.count(), 0);
}

// A pick on the spectrum emits exactly once, with an empty second argument because no library
// colour is involved. It recentres the grid on the picked colour with the selection back at offset
// 0. Hue 0.5 shows as 180 degrees.
void TstRgbPage::spectrumEditEmitsOnceAndRecentresGrid()
{
    Page p;
    QSignalSpy spy(&p.page, &RgbPickerWidget::colorChanged);
    p.spectrum->setHsb(0.5, 0.5, 0.8); // as a pick on the spectrum does
    QCOMPARE(spy.count(), 1);
    const VtColor emitted = spy.at(0).at(0).value<VtColor>();
    QCOMPARE(spy.at(0).at(1).toString(), QString());
    QCOMPARE(emitted, VtColor::fromHsvF(0.5, 0.5, 0.8, 1.0, ColorUtils::ProfileGenericRgb));
    QCOMPARE(p.page.getColor(), emitted);
    QCOMPARE(p.grid->getCenterColor(), emitted);
    QCOMPARE(p.grid->getSelectedSquareXOffset(), 0);
    QCOMPARE(p.hue(), 180);
    QCOMPARE(p.spectrum->getZoomArea(), p.grid->getZoomArea());
}

// Choosing a grid square moves only the selection: the centre stays, the selected offset becomes
// 1, and at this size one step right moves hue from 100 to 113.
void TstRgbPage::gridChoiceKeepsCentre()
{
    Page p;
    p.page.setColor(VtColor::fromHsv8(100, 128, 200));
    p.grid->resize(150, 150);
    p.grid->setHighlightEnabled(false);
    const VtColor centre = p.grid->getCenterColor();
    QSignalSpy spy(&p.page, &RgbPickerWidget::colorChanged);
    p.grid->moveRight();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(p.grid->getCenterColor(), centre);
    QCOMPARE(p.grid->getSelectedSquareXOffset(), 1);
    QCOMPARE(p.hue(), 113);
    QCOMPARE(p.page.getColor().hue8(), 113);
}

// One row per editor, so every editor acts once as the source of an edit.
void TstRgbPage::everyEditorReachesTheOthers_data()
{
    QTest::addColumn<QString>("source");
    for (const char* source : {"spectrum", "tints", "grid", "rgb", "hsb"})
        QTest::newRow(source) << QString::fromLatin1(source);
}

// The edited editor is skipped in the checks because it holds the user's own input. qFuzzyCompare
// is relative and fails near zero, so 1.0 is added to both sides. An achromatic hue of -1 shows as
// 0 in the spin box, hence qMax.
void TstRgbPage::everyEditorReachesTheOthers()
{
    QFETCH(QString, source);
    Page p;
    p.page.setColor(VtColor::fromHsv8(200, 100, 150));
    QSignalSpy spy(&p.page, &RgbPickerWidget::colorChanged);
    // The spectrum edit keeps the starting value 150 while moving hue and saturation.
    if (source == QLatin1String("spectrum"))
        p.spectrum->setHsb(0.25, 0.6, 150 / 255.0);
    else if (source == QLatin1String("tints"))
        p.tints->setHsb(p.tints->getHue(), 0.6, 0.9);
    else if (source == QLatin1String("grid"))
        p.grid->moveUp();
    else if (source == QLatin1String("rgb"))
        p.rgb->findChild<QSlider*>(QStringLiteral("redSlider"))->setValue(250);
    else
        p.hsb->findChild<QSlider*>(QStringLiteral("hueSlider"))->setValue(20);
    QCOMPARE(spy.count(), 1);
    const VtColor colour = spy.at(0).at(0).value<VtColor>();
    QCOMPARE(p.page.getColor(), colour);
    const VtColor hsv = colour.toHsv16();
    if (source != QLatin1String("spectrum"))
        QVERIFY(qFuzzyCompare(p.spectrum->getSaturation() + 1.0, hsv.saturationF() + 1.0));
    if (source != QLatin1String("tints"))
        QVERIFY(qFuzzyCompare(p.tints->getBrightness() + 1.0, hsv.valueF() + 1.0));
    if (source != QLatin1String("grid"))
        QCOMPARE(p.grid->getCenterColor(), colour);
    if (source != QLatin1String("rgb"))
        QCOMPARE(p.red(), qRound(colour.redF() * 255));
    if (source != QLatin1String("hsb"))
        QCOMPARE(p.hue(), qMax(0, hsv.hue8()));
    QCOMPARE(p.spectrum->getZoomArea(), p.grid->getZoomArea());
}

// The rows show that highlighting is on only when at least two of the three selectors are shown.
void TstRgbPage::highlightFollowsShownSelectors_data()
{
    QTest::addColumn<bool>("spectrum");
    QTest::addColumn<bool>("zoom");
    QTest::addColumn<bool>("tints");
    QTest::addColumn<bool>("highlight");
    QTest::newRow("all three") << true << true << true << true;
    QTest::newRow("spectrum alone") << true << false << false << false;
    QTest::newRow("zoom alone") << false << true << false << false;
    QTest::newRow("tints alone") << false << false << true << false;
    QTest::newRow("spectrum and tints") << true << false << true << true;
    QTest::newRow("zoom and tints") << false << true << true << true;
}

void TstRgbPage::highlightFollowsShownSelectors()
{
    QFETCH(bool, spectrum);
    QFETCH(bool, zoom);
    QFETCH(bool, tints);
    QFETCH(bool, highlight);
    Page p;
    // isVisible() is false for any widget whose window was never shown, so the page is shown
    // before the checks.
    p.page.show();
    p.page.setSpectrumEnabled(spectrum);
    p.page.setSpectrumZoomEnabled(zoom);
    p.page.setTintsAndShadesEnabled(tints);
    QCOMPARE(p.spectrum->isVisible(), spectrum);
    QCOMPARE(p.grid->isVisible(), zoom);
    // The zoom control is shown and hidden together with the zoom grid, and the spectrum marks the
    // zoom area only while the grid is shown.
    QCOMPARE(p.control->isVisible(), zoom);
    QCOMPARE(p.tints->isVisible(), tints);
    QCOMPARE(p.spectrum->getHighlightEnabled(), highlight);
    QCOMPARE(p.grid->getHighlightEnabled(), highlight);
    QCOMPARE(p.tints->getHighlightEnabled(), highlight);
    QCOMPARE(p.spectrum->getZoomAreaIndicationEnabled(), zoom);
}

// With all three selectors hidden the splitter disappears but the slider editors outside it stay.
// Showing any one selector again brings the splitter back.
void TstRgbPage::allSelectorsHiddenHidesSplitter()
{
    Page p;
    p.page.show();
    p.page.setSpectrumEnabled(false);
    p.page.setSpectrumZoomEnabled(false);
    p.page.setTintsAndShadesEnabled(false);
    QVERIFY(!p.splitter->isVisible());
    QVERIFY(p.rgb->isVisible());
    QVERIFY(p.hsb->isVisible());
    p.page.setRgbSlidersEnabled(false);
    QVERIFY(!p.rgb->isVisible());
    p.page.setTintsAndShadesEnabled(true);
    QVERIFY(p.splitter->isVisible());
}

// At 1055 x 381 with the zoom grid shown, the spectrum and tints use a step of 14; with the grid
// hidden the step is 1. processEvents lets the layout settle after the grid returns.
void TstRgbPage::zoomGridSetsStepSize()
{
    Page p;
    p.page.resize(1055, 381);
    p.page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.page));
    QCOMPARE(p.spectrum->getStepSize(), 14);
    p.page.setSpectrumZoomEnabled(false);
    QCOMPARE(p.spectrum->getStepSize(), 1);
    QCOMPARE(p.tints->getStepSize(), 1);
    p.page.setSpectrumZoomEnabled(true);
    QCoreApplication::processEvents();
    for (GradientColorSelectorWidget* selector : {static_cast<GradientColorSelectorWidget*>(p.spectrum),
                                                  static_cast<GradientColorSelectorWidget*>(p.tints)}) {
        QCOMPARE(selector->getStepSize(), 14);
        // The image border's height minus one must be an odd multiple of 14, for example 14 * 21,
        // presumably so the grid's squares line up with it.
        const int steps = (selector->getImageBorder().height() - 1);
        QCOMPARE(steps % 14, 0);
        QCOMPARE(steps / 14 % 2, 1);
    }
}

// Zoom levels run from 1 to 9. Ctrl+= and Ctrl++ both zoom in, neither key goes past 9 or below 1,
// and a wheel step of 60 is too small to change the level.
void TstRgbPage::zoomInputs_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("level");
    QTest::newRow("CTRL+= at 4") << "ctrl=" << 4 << 5;
    QTest::newRow("CTRL++ at 9") << "ctrl+" << 9 << 9;
    QTest::newRow("CTRL++ at 3") << "ctrl+" << 3 << 4;
    QTest::newRow("CTRL+- at 1") << "ctrl-" << 1 << 1;
    QTest::newRow("CTRL+- at 6") << "ctrl-" << 6 << 5;
    QTest::newRow("wheel +240 at 4") << "wheel+240" << 4 << 6;
    QTest::newRow("wheel -120 at 4") << "wheel-120" << 4 << 3;
    QTest::newRow("wheel +60 at 4") << "wheel+60" << 4 << 4;
    QTest::newRow("zoom-in button at 8") << "in" << 8 << 9;
    QTest::newRow("zoom-out button at 8") << "out" << 8 << 7;
}

void TstRgbPage::zoomInputs()
{
    QFETCH(QString, input);
    QFETCH(int, stored);
    QFETCH(int, level);
    // Stored before the page is built; reset() then applies it, as the next check confirms.
    storeZoomLevel(stored);
    Page p;
    p.page.reset();
    QCOMPARE(p.grid->getZoomLevel(), stored);
    p.page.show();
    // Key clicks reach only an active window, so the test waits for activation before sending
    // them.
    QApplication::setActiveWindow(&p.page);
    QVERIFY(QTest::qWaitForWindowActive(&p.page));
    if (input == QLatin1String("ctrl="))
        QTest::keyClick(&p.page, Qt::Key_Equal, Qt::ControlModifier);
    else if (input == QLatin1String("ctrl+"))
        QTest::keyClick(&p.page, Qt::Key_Plus, Qt::ControlModifier);
    else if (input == QLatin1String("ctrl-"))
        QTest::keyClick(&p.page, Qt::Key_Minus, Qt::ControlModifier);
    else if (input.startsWith(QLatin1String("wheel")))
        wheel(&p.page, input.mid(5).toInt());
    else if (input == QLatin1String("in"))
        QTest::mouseClick(p.control->findChild<QToolButton*>(QStringLiteral("zoomInButton")), Qt::LeftButton);
    else
        QTest::mouseClick(p.control->findChild<QToolButton*>(QStringLiteral("zoomOutButton")), Qt::LeftButton);
    QCOMPARE(p.grid->getZoomLevel(), level);
    QCOMPARE(p.control->getZoomLevel(), level);
    QCOMPARE(p.spectrum->getZoomArea(), p.grid->getZoomArea());
}

// With no stored level a page starts at 1, and two zoomIn calls give 3. The first page lives in
// its own block so it is destroyed before the second page reads the settings back.
void TstRgbPage::settingsRoundTrip()
{
    storeZoomLevel(QVariant());
    QByteArray state;
    {
        Page p;
        p.page.reset();
        QCOMPARE(p.grid->getZoomLevel(), 1);
        p.page.resize(1055, 381);
        p.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.page));
        // saveSettings() must run after the splitter is laid out, so the saved state holds these
        // sizes.
        p.splitter->setSizes({500, 200, 300});
        p.page.zoomIn();
        p.page.zoomIn();
        p.page.saveSettings();
        state = p.splitter->saveState();
    }
    QSettings settings;
    QCOMPARE(settings.value(RgbPickerWidget::ZoomLevelKey).toInt(), 3);
    QCOMPARE(settings.value(RgbPickerWidget::SplitterStateKey).toByteArray(), state);
    Page again;
    again.page.resize(1055, 381);
    again.page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again.page));
    // The second page is sized and shown before reset(), so the restored splitter state applies to
    // a real layout.
    again.page.reset();
    QCOMPARE(again.grid->getZoomLevel(), 3);
    QCOMPARE(again.control->getZoomLevel(), 3);
    QCOMPARE(again.splitter->saveState(), state);
}

// Stored levels are clamped to 1..9, and a value that is not a number gives 1. zoomOut then stops
// at 1.
void TstRgbPage::storedZoomLevelIsClamped_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("level");
    QTest::newRow("0") << QVariant(0) << 1;
    QTest::newRow("42") << QVariant(42) << 9;
    QTest::newRow("abc") << QVariant(QStringLiteral("abc")) << 1;
    QTest::newRow("7") << QVariant(7) << 7;
}

void TstRgbPage::storedZoomLevelIsClamped()
{
    QFETCH(QVariant, stored);
    QFETCH(int, level);
    storeZoomLevel(stored);
    Page p;
    p.page.reset();
    QCOMPARE(p.grid->getZoomLevel(), level);
    QCOMPARE(p.control->getZoomLevel(), level);
    p.page.zoomOut();
    QCOMPARE(p.grid->getZoomLevel(), qMax(1, level - 1));
}

// setZoomLevel on the control emits nothing, and zoomIn at the highest level keeps 9 without a
// signal. The two images come from the resources loaded in initTestCase.
void TstRgbPage::zoomControlAfterReset()
{
    storeZoomLevel(9);
    Page p;
    p.page.reset();
    QCOMPARE(p.control->lowestZoomLevel(), 1);
    QCOMPARE(p.control->highestZoomLevel(), 9);
    auto* slider = p.control->findChild<QSlider*>(QStringLiteral("zoomSlider"));
    QCOMPARE(slider->minimum(), 1);
    QCOMPARE(slider->maximum(), 9);
    QCOMPARE(slider->orientation(), Qt::Vertical);
    for (const char* name : {"zoomInButton", "zoomOutButton"}) {
        auto* button = p.control->findChild<QToolButton*>(QLatin1String(name));
        QCOMPARE(button->minimumSize(), QSize(24, 24));
        QCOMPARE(button->maximumSize(), QSize(24, 24));
        QCOMPARE(button->iconSize(), QSize(14, 14));
        QVERIFY(!button->icon().isNull());
        QVERIFY(button->autoRaise());
    }
    QSignalSpy spy(p.control, &ZoomControlWidget::zoomLevelChanged);
    p.control->setZoomLevel(5);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(slider->value(), 5);
    p.control->setZoomLevel(9);
    p.control->zoomIn();
    QCOMPARE(spy.count(), 0);
    QCOMPARE(p.control->getZoomLevel(), 9);
    QVERIFY(!QImage(QStringLiteral(":/images/PlusSign.png")).isNull());
    QCOMPARE(QImage(QStringLiteral(":/images/MinusSign.png")).size(), QSize(22, 22));
}

// The state is written after storeZoomLevel, which would otherwise remove it. A state that cannot
// be restored leaves the splitter sizes unchanged, and the zoom level stays at its default of 1.
void TstRgbPage::garbageSplitterStateKeepsLayout()
{
    storeZoomLevel(QVariant());
    QSettings().setValue(RgbPickerWidget::SplitterStateKey, QByteArray("not a splitter state"));
    Page p;
    p.page.resize(1055, 381);
    p.page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.page));
    const QList<int> sizes = p.splitter->sizes();
    p.page.reset();
    QCOMPARE(p.splitter->sizes(), sizes);
    QCOMPARE(p.grid->getZoomLevel(), 1);
}

// RGB, HSV and displayed N-channel colours are accepted; Yxy, invalid and N-channel display 1
// colours are refused.
void TstRgbPage::dragEnter_data()
{
    QTest::addColumn<VtColor>("colour");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("Rgb") << VtColor::fromRgb8(1, 2, 3) << true;
    QTest::newRow("Hsv") << VtColor::fromHsv8(10, 20, 30) << true;
    QTest::newRow("N-channel colour") << nChannel(0) << true;
    QTest::newRow("Yxy") << VtColor(0.31, 0.32) << false;
    QTest::newRow("Invalid") << VtColor() << false;
    QTest::newRow("N-channel white") << nChannel(1) << false;
}

void TstRgbPage::dragEnter()
{
    QFETCH(VtColor, colour);
    QFETCH(bool, accepted);
    Page p;
    const auto data = colourData(libraryReference(colour));
    // The event is sent straight to the page, with no prior drag move, so only the drag-enter
    // handling decides.
    QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&p.page, &event);
    QCOMPARE(event.isAccepted(), accepted);
    if (accepted)
        QCOMPARE(event.dropAction(), Qt::CopyAction);
}

// A drop of a library colour emits the colour once. The signal's second argument is the library
// id, the reference with its value part stripped.
void TstRgbPage::dropOfLibraryColour()
{
    Page p;
    const VtColor colour = VtColor::fromRgb8(20, 200, 60);
    const QString reference = libraryReference(colour);
    const QString id = VtColorLibrary::UidAndValueToUid(reference);
    QVERIFY(id.startsWith(QLatin1Char('{')));
    const auto data = colourData(reference);
    QSignalSpy spy(&p.page, &RgbPickerWidget::colorChanged);
    QVERIFY(dropOn(&p.page, data.get()));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<VtColor>(), colour);
    QCOMPARE(spy.at(0).at(1).toString(), id);
    QCOMPARE(p.page.getColor(), colour);
    QCOMPARE(p.red(), 20);
    QCOMPARE(p.grid->getCenterColor().hue8(), colour.hue8());
    QVERIFY(qFuzzyCompare(p.spectrum->getHue(), colour.hueF()));

    // A refused colour is not taken even when its drop reaches the page.
    const auto yxy = colourData(libraryReference(VtColor(0.31, 0.32)));
    QVERIFY(!dropOn(&p.page, yxy.get()));
    QDropEvent refused(QPointF(10, 10), Qt::CopyAction, yxy.get(), Qt::LeftButton, Qt::NoModifier);
    // QWidget::event is protected, but QObject::event is public and virtual, so the cast lets the
    // test deliver the drop directly and skip the drag-enter refusal. The drop handling itself
    // must then refuse it, and the signal count stays at 1.
    static_cast<QObject*>(&p.page)->event(&refused);
    QVERIFY(!refused.isAccepted());
    QCOMPARE(spy.count(), 1);
}

// Builds pages at an empty size and at a one-pixel width, then edits, zooms and paints them so
// these calculations run with degenerate geometry. An empty window may never be exposed, so the
// exposure wait may fail for that size only.
void TstRgbPage::tinyPages()
{
    for (const QSize& size : {QSize(0, 0), QSize(1, 1000)}) {
        Page p;
        p.page.reset();
        p.page.resize(size);
        p.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.page) || size.isEmpty());
        p.page.grab();
        p.spectrum->setHsb(0.2, 0.3, 0.4);
        p.grid->moveLeft();
        p.grid->moveDown();
        wheel(&p.page, 360);
        p.page.setColor(VtColor::fromHsv8(300, 10, 10));
        p.page.grab();
    }
}

// QTEST_MAIN supplies main() and the application. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TstRgbPage)
#include "tst_rgbpage.moc"
