/*
 * Drives a WhitePickerWidget through its public slots, its child sliders, its keyboard shortcuts
 * and drag-and-drop, and checks the colours and intensities it emits and shows. Each test builds a
 * fresh Page, which finds the CCT slider, tint slider and black-body selector by object name, so a
 * renamed child makes complete() fail. The helpers turn a CCT and tint into xy chromaticity, put a
 * colour into the colour library and wrap its uid in drag MIME data, and build n-channel colours.
 * initTestCase runs first to register VtColor for the signal spies, and cleanup empties the
 * library after each test.
 */
#include "blackbodycurvewidget.h"
#include "cctpickerwidget.h"
#include "cctutils.h"
#include "colordrag.h"
#include "colorscreenrepresentation.h"
#include "colortempsliderwidget.h"
#include "colortintsliderwidget.h"
#include "colourpickerresources.h"
#include "dropevents.h"
#include "settingsfolder.h"
#include "tintpickerwidget.h"
#include "vtcolorlibrary.h"
#include "whitepickerwidget.h"

#include <QMimeData>
#include <QSettings>
#include <QtTest>

#include <memory>

// Lets VtColor be held in a QVariant, which QSignalSpy arguments and QTest data columns need;
// initTestCase also registers it at run time.
Q_DECLARE_METATYPE(VtColor)

using namespace VtColorPickerLib;

namespace {

// Returns the ColorScreenRepresentation singleton; the tests use it for the valid-area check, the
// nearest valid colour and the highest valid tint for a CCT.
ColorScreenRepresentation* model()
{
    return ColorScreenRepresentation::instance();
}

struct Page
{
    // Looks up the page's children by object name; a child that is not found stays null, and
    // complete() reports that.
    Page()
    {
        cct = page.findChild<ColorTempSliderWidget*>(QStringLiteral("cctSliderWidget"));
        tint = page.findChild<ColorTintSliderWidget*>(QStringLiteral("tintSliderWidget"));
        selector = page.findChild<BlackBodyCurveWidget*>(QStringLiteral("blackBodyCurveWidget"));
    }
    bool complete() const { return cct && tint && selector; }

    // A value member, so each Page owns a fresh widget whose children are destroyed with it.
    WhitePickerWidget page;
    ColorTempSliderWidget* cct = nullptr;
    ColorTintSliderWidget* tint = nullptr;
    BlackBodyCurveWidget* selector = nullptr;
};

// Converts a correlated colour temperature and tint into the xy point the page works in; for
// example, whiteAt(3000, 0) is the point that a CCT slider value of 3000 should produce.
QPointF whiteAt(int cct, int tint)
{
    double x = 0.0;
    double y = 0.0;
    CCTUtils::getxyFromCCTAndTint(cct, tint, x, y);
    return QPointF(x, y);
}

// Registers colour in the library and builds drag MIME data under VtColor::MimeType. The data
// holds the encoded new uid followed by the colour's name. When id is given, the uid is returned
// through it, so a test can compare it with the uid emitted on drop. The library entry stays until
// cleanup().
std::unique_ptr<QMimeData> libraryData(const VtColor& colour, QString* id = nullptr)
{
    const QString uid = VtColorLibrary::Instance()->createColor(colour, QString(), QStringLiteral("L"), QString(),
                                                               QString());
    if (id)
        *id = uid;
    auto data = std::make_unique<QMimeData>();
    data->setData(QString::fromLatin1(VtColor::MimeType), ColorDrag::encodeItem(uid + colour.aName()).toUtf8());
    return data;
}

// Builds a four-channel 8-bit colour and sets its nChannelDisplay flag; dragEnter_data shows the
// page accepting it with 1 and refusing it with 0.
VtColor nChannel(int display)
{
    VtColor colour = VtColor::fromNChannel8({255, 200, 180, 150}, ColorUtils::ChannelConfiguration(3),
                                            ColorUtils::TintlockProfileID(1), true);
    colour.ct.nch.nChannelDisplay = quint32(display);
    return colour;
}

using DropEvents::dropOn;

} // namespace

class TstWhitePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void construction();
    void setColorOutsideKeepsPageColour();
    void cctChangeEmitsOnce();
    void tintIsCutAtLowCCT();
    void intensityFormsColourAgain();
    void selectorPickCarriesIntensity();
    void shortcutsNudge();
    void dragEnter_data();
    void dragEnter();
    void dropEmitsIntensityThenColour();
    void keepsNoSettings();
};

// Runs once before all tests, so the metatype is registered and SettingsFolder::isolate() has run
// before any page or QSettings is created.
void TstWhitePage::initTestCase()
{
    qRegisterMetaType<VtColor>();
    SettingsFolder::isolate();
    initColourPickerResources();
}

// Runs after each test: empties the colour library that libraryData fills, and flushes deferred
// deletes so objects queued by one test are gone before the next test starts.
void TstWhitePage::cleanup()
{
    VtColorLibrary::cleanup();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A new page starts on the default xy swatch colour at full intensity, and its sliders show the
// CCT and tint computed from that colour's xy.
void TstWhitePage::construction()
{
    Page p;
    QVERIFY(p.complete());
    QCOMPARE(p.page.getColor(), ColorScreenRepresentation::getDefaultxySwatchColor());
    QCOMPARE(p.page.getColor().getY(), 1.0);
    int cct = 0;
    int tint = 0;
    QVERIFY(CCTUtils::getCCTAndTintFromxy(p.page.getColor().getx(), p.page.getColor().gety(), cct, tint));
    QCOMPARE(p.cct->getColorTemp(), cct);
    QCOMPARE(p.tint->getColorTint(), tint);
    // The tint slider runs from -50 to 50: the top tint shows as 50.
    p.tint->setColorTint(32767);
    QCOMPARE(p.tint->slider()->getTint(), 50);
    QCOMPARE(p.selector->getx(), p.page.getColor().getx());
    QVERIFY(p.page.acceptDrops());
}

// When a colour outside the valid area is set with the flag false, getColor() returns it
// unchanged, while validColor() and the CCT slider use the closest valid colour. The selector
// keeps intensity 0.7 but is out of white range, and neither signal fires.
void TstWhitePage::setColorOutsideKeepsPageColour()
{
    Page p;
    QSignalSpy colours(&p.page, &WhitePickerWidget::colorChanged);
    QSignalSpy intensities(&p.page, &WhitePickerWidget::intensityChanged);
    // 2500 K at the top tint lies outside the valid area, which the QVERIFY below confirms before
    // the test relies on it.
    const QPointF outside = whiteAt(2500, 32767);
    const VtColor colour = VtColor::fromxyY(outside.x(), outside.y(), 0.7);
    QVERIFY(!model()->xypointIsWithinValidxyArea(outside, false));
    p.page.setColor(colour, false);
    QCOMPARE(p.page.getColor(), colour);
    const VtColor valid = model()->getClosestValidxyColor(colour);
    QCOMPARE(p.page.validColor(), valid);
    QCOMPARE(p.page.intensity(), 0.7);
    QVERIFY(!p.selector->inWhiteRange());
    QCOMPARE(p.selector->intensity(), 0.7);
    int cct = 0;
    int tint = 0;
    CCTUtils::getCCTAndTintFromxy(valid.getx(), valid.gety(), cct, tint);
    QCOMPARE(p.cct->getColorTemp(), cct);
    QCOMPARE(colours.count(), 0);
    QCOMPARE(intensities.count(), 0);
}

// One user step on the CCT slider gives exactly one colorChanged, with an empty uid and a Yxy
// colour at the new CCT, tint 0 and Y of 1.0; the selector and the page colour follow it.
void TstWhitePage::cctChangeEmitsOnce()
{
    Page p;
    p.page.setColor(VtColor::fromxyY(whiteAt(5000, 0).x(), whiteAt(5000, 0).y(), 1.0), true);
    QCOMPARE(p.tint->getColorTint(), 0);
    QSignalSpy spy(&p.page, &WhitePickerWidget::colorChanged);
    p.cct->slider()->eventCCTChanged(3000); // as a user's step on the slider
    QCOMPARE(spy.count(), 1);
    const VtColor emitted = spy.at(0).at(0).value<VtColor>();
    QCOMPARE(spy.at(0).at(1).toString(), QString());
    QCOMPARE(emitted.spec, VtColor::Yxy);
    QCOMPARE(emitted.getx(), whiteAt(3000, 0).x());
    QCOMPARE(emitted.gety(), whiteAt(3000, 0).y());
    QCOMPARE(emitted.getY(), 1.0);
    QCOMPARE(p.selector->getx(), whiteAt(3000, 0).x());
    QCOMPARE(p.page.getColor(), emitted);
}

// At 3050 K the highest valid tint is below 32767, so moving the tint slider to its top value of
// 50 emits the colour at the cut tint. The tint slider and its wrapper still hold 50 and 32767.
void TstWhitePage::tintIsCutAtLowCCT()
{
    Page p;
    p.page.setColor(VtColor::fromxyY(whiteAt(3050, 0).x(), whiteAt(3050, 0).y(), 1.0), true);
    QCOMPARE(p.cct->getColorTemp(), 3050);
    QSignalSpy spy(&p.page, &WhitePickerWidget::colorChanged);
    p.tint->slider()->eventTintChanged(50);
    QCOMPARE(spy.count(), 1);
    const int top = model()->getMaxValidTintForCCT(3050);
    QVERIFY(top < 32767);
    const QPointF cut = whiteAt(3050, top);
    const VtColor emitted = spy.at(0).at(0).value<VtColor>();
    QCOMPARE(emitted.getx(), cut.x());
    QCOMPARE(emitted.gety(), cut.y());
    QCOMPARE(p.selector->getx(), cut.x());
    QCOMPARE(p.selector->gety(), cut.y());
    QCOMPARE(p.tint->slider()->getTint(), 50);
    QCOMPARE(p.tint->getColorTint(), 32767);
}

// Changing the intensity alone re-forms the colour from the sliders' CCT and tint, with the tint
// cut to the highest valid value for that CCT and Y set to the new intensity.
void TstWhitePage::intensityFormsColourAgain()
{
    Page p;
    p.page.setColor(VtColor::fromxyY(whiteAt(4321, 1234).x(), whiteAt(4321, 1234).y(), 1.0), true);
    const int cct = p.cct->getColorTemp();
    const int tint = p.tint->getColorTint();
    QSignalSpy spy(&p.page, &WhitePickerWidget::colorChanged);
    p.page.onIntensityChanged(0.5);
    QCOMPARE(spy.count(), 1);
    const VtColor emitted = spy.at(0).at(0).value<VtColor>();
    QCOMPARE(emitted.getY(), 0.5);
    const QPointF formed = whiteAt(cct, qMin(tint, model()->getMaxValidTintForCCT(cct)));
    QCOMPARE(emitted.getx(), formed.x());
    QCOMPARE(emitted.gety(), formed.y());
    QCOMPARE(p.selector->intensity(), 0.5);
    // Label text is black at intensity 0.5 and white at 0.2, the same switch the slider tests show
    // between 0.5 and 0.4.
    QCOMPARE(p.cct->slider()->textColor(), QColor(Qt::black));
    p.page.onIntensityChanged(0.2);
    QCOMPARE(p.cct->slider()->textColor(), QColor(Qt::white));
}

void TstWhitePage::selectorPickCarriesIntensity()
{
    Page p;
    // The intensity is set before the pick, so the test can check that the emitted colour carries
    // 0.4 instead of 1.0.
    p.page.onIntensityChanged(0.4);
    // Gives the selector a size and a scaled screen image before the move is made on it.
    p.selector->resize(400, 302);
    p.selector->createScaledScreenImage();
    QSignalSpy spy(&p.page, &WhitePickerWidget::colorChanged);
    QSignalSpy cctSpy(p.cct, &ColorTempSliderWidget::colorTempChanged);
    p.selector->setColor(VtColor(whiteAt(6000, 500).x(), whiteAt(6000, 500).y()), true);
    p.selector->moveLeft(); // a user's move on the selector
    QCOMPARE(spy.count(), 1);
    const VtColor emitted = spy.at(0).at(0).value<VtColor>();
    QCOMPARE(emitted.getY(), 0.4);
    QCOMPARE(emitted.getx(), p.selector->getx());
    int cct = 0;
    int tint = 0;
    CCTUtils::getCCTAndTintFromxy(emitted.getx(), emitted.gety(), cct, tint);
    QCOMPARE(p.cct->getColorTemp(), cct);
    QCOMPARE(p.tint->getColorTint(), tint);
    // The sliders take the picked xy without the CCT wrapper emitting colorTempChanged.
    QCOMPARE(cctSpy.count(), 0);
}

void TstWhitePage::shortcutsNudge()
{
    Page p;
    // Shortcuts reach only an active window, so the page is shown and activated before any key is
    // sent.
    p.page.resize(728, 352);
    p.page.show();
    QApplication::setActiveWindow(&p.page);
    QVERIFY(QTest::qWaitForWindowActive(&p.page));
    QSignalSpy spy(&p.page, &WhitePickerWidget::colorChanged);
    const double x = p.selector->getx();
    // Ctrl+R nudges the selector's x upward.
    QTest::keyClick(&p.page, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(spy.count() >= 1);
    QVERIFY(p.selector->getx() > x);
    const int afterRed = spy.count();
    const double y = p.selector->gety();
    // Ctrl+Shift+B nudges y upward and may emit one or two colour changes; in either case Y stays
    // at full intensity.
    QTest::keyClick(&p.page, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(spy.count() >= afterRed + 1 && spy.count() <= afterRed + 2);
    QVERIFY(p.selector->gety() > y);
    QCOMPARE(spy.last().at(0).value<VtColor>().getY(), 1.0);
}

void TstWhitePage::dragEnter_data()
{
    QTest::addColumn<VtColor>("colour");
    QTest::addColumn<bool>("accepted");
    // RGB, HSV and an n-channel colour with display 0 are refused; Yxy and an n-channel colour
    // with display 1 are accepted.
    QTest::newRow("Rgb") << VtColor::fromRgb8(1, 2, 3) << false;
    QTest::newRow("Hsv") << VtColor::fromHsv8(10, 20, 30) << false;
    QTest::newRow("N-channel colour") << nChannel(0) << false;
    QTest::newRow("Yxy white") << VtColor::fromxyY(0.38, 0.38, 0.5) << true;
    QTest::newRow("N-channel white") << nChannel(1) << true;
}

void TstWhitePage::dragEnter()
{
    QFETCH(VtColor, colour);
    QFETCH(bool, accepted);
    Page p;
    const auto data = libraryData(colour);
    // The drag enter is sent straight to the page, so acceptance is read from the event itself
    // without a real drag.
    QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&p.page, &event);
    QCOMPARE(event.isAccepted(), accepted);
}

// Dropping an out-of-area colour emits the intensity first and the colour second. The colour
// signal carries the dropped colour unchanged with its library uid. The page itself stores the
// closest valid colour at Y 0.6, and its selector is back in white range.
void TstWhitePage::dropEmitsIntensityThenColour()
{
    Page p;
    const QPointF outside = whiteAt(2500, 32767);
    const VtColor dropped = VtColor::fromxyY(outside.x(), outside.y(), 0.6);
    QString id;
    const auto data = libraryData(dropped, &id);
    QStringList order;
    connect(&p.page, &WhitePickerWidget::intensityChanged, this, [&](qreal y) {
        order << QStringLiteral("intensity %1").arg(y);
    });
    connect(&p.page, &WhitePickerWidget::colorChanged, this, [&](VtColor colour, const QString& uid) {
        order << QStringLiteral("colour");
        QCOMPARE(colour, dropped);
        QCOMPARE(uid, id);
    });
    QVERIFY(dropOn(&p.page, data.get()));
    QCOMPARE(order, QStringList({QStringLiteral("intensity 0.6"), QStringLiteral("colour")}));
    const VtColor valid = model()->getClosestValidxyColor(dropped);
    QCOMPARE(p.page.getColor(), valid);
    QCOMPARE(p.page.getColor().getY(), 0.6);
    QCOMPARE(p.page.intensity(), 0.6);
    QVERIFY(p.selector->inWhiteRange());
}

// Clears the store, then runs save, load and reset; the store must still be empty afterwards, so
// none of these writes a key.
void TstWhitePage::keepsNoSettings()
{
    Page p;
    QSettings settings;
    settings.clear();
    p.page.saveSettings();
    p.page.loadSettings();
    p.page.reset();
    QVERIFY(settings.allKeys().isEmpty());
}

QTEST_MAIN(TstWhitePage)
#include "tst_whitepage.moc"
