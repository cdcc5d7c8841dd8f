/*
 * Checks how a Light builds its colour within one frame. resetProperties starts a frame at opaque
 * black and priority 0. Each colour given with addVtColorProperty, and each screen colour given
 * with setScreenColor, is averaged with the earlier ones of its priority, laid over them when its
 * priority is higher, or ignored when lower. postProcessProperties(true) holds the current colour
 * and resets, postProcessProperties(false) lays the held colour back, and inputProperties reads a
 * colour from channel bytes. Expected screen colours are built in the form
 * getScreenRepresentationColor gives, following the same steps the light takes.
 */
#include "light.h"
#include "mapmodelfixture.h"
#include "vtcolor.h"
#include "vtcolorpickerutils.h"

#include <QtTest>

#include <cstring>

namespace {

using VtColorPickerLib::VtColorPickerUtils;

// Exact equality, kept in a helper so COMPARE_COLOURS can print both sides on failure.
bool sameColour(const VtColor& a, const VtColor& b)
{
    return a == b;
}

QByteArray describe(const VtColor& c)
{
    return c.aName().toLatin1();
}

// On failure the message shows both colours by their aName text.
#define COMPARE_COLOURS(actual, expected)                                                                   \
    QVERIFY2(sameColour((actual), (expected)),                                                            \
             QByteArray(describe(actual) + " != " + describe(expected)).constData())

// Opaque unless an alpha is given.
VtColor rgb(int r, int g, int b, int a = 255)
{
    return VtColor::fromRgb8(r, g, b, a);
}

QColor screenForm(const VtColor& colour)
{
    return VtColorPickerUtils::getScreenRepresentationColor(colour);
}

// The light as an effect frame leaves it: both colours given at one priority.
void give(Light& light, const VtColor& colour, int priority)
{
    light.addVtColorProperty(colour, priority, 0.0, 1.0);
    light.setScreenColor(colour.getQColor(), priority);
}

} // namespace

class TestLightFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void equalPrioritiesAverage();
    void higherPriorityCompositesLowerIsIgnored();
    void countRunsOnAcrossPriorities();
    void firstColourIsLaidOverBlack();
    void screenColourOfEachFrameFollowsItsColour();
    void resetLeavesOpaqueBlackAndKeepsHeldColourAndCount();
    void postProcessingHoldsAndRestores();
    void brightnessAndTransparency();
    void inputReadsChannelBytesBack_data();
    void inputReadsChannelBytesBack();
    void inputStaysInsideTheBuffer();
    void everyChangeMakesTheNextResetWork_data();
    void everyChangeMakesTheNextResetWork();
};

void TestLightFrame::initTestCase()
{
    MapModelFixture::setUp();
}

void TestLightFrame::equalPrioritiesAverage()
{
    Light light;
    light.resetProperties();
    const VtColor red = rgb(255, 0, 0);
    const VtColor blue = rgb(0, 0, 255);
    const VtColor green = rgb(0, 255, 0);

    // Red then blue at one priority: the second weighs 1/2, so the result is their midpoint.
    give(light, red, 2);
    give(light, blue, 2);
    const VtColor half = VtColor::blend(red, blue, 0.5);
    COMPARE_COLOURS(light.getVtColor(), half);
    // On screen the first colour is mixed over black and converted before blue is averaged in, so
    // the expected value follows those same steps.
    const QColor screenHalf =
        screenForm(VtColor::blend(VtColor(screenForm(VtColor::mix(VtColor(red.getQColor()), VtColor(QColor(Qt::black))))),
                                  VtColor(blue.getQColor()), 0.5));
    QCOMPARE(light.getScreenColor(), screenHalf);

    give(light, green, 2);
    // The third colour of one priority weighs 1/3, since blend's last argument is the weight of
    // its second colour, so red, blue and green end up with a third each.
    COMPARE_COLOURS(light.getVtColor(), VtColor::blend(half, green, 1.0 - 2.0 / 3.0));
    QCOMPARE(light.getScreenColor(),
             screenForm(VtColor::blend(VtColor(screenHalf), VtColor(green.getQColor()), 1.0 - 2.0 / 3.0)));
    QCOMPARE(light.getPriority(), 2);
}

void TestLightFrame::higherPriorityCompositesLowerIsIgnored()
{
    Light light;
    light.resetProperties();
    const VtColor low = rgb(0, 0, 255);
    // Half-transparent red at the higher priority.
    const VtColor high = rgb(255, 0, 0, 128);
    give(light, low, 3);
    give(light, high, 5);
    // Priority 5 is above 3, so the high colour is laid over the low one with mix rather than
    // averaged.
    const VtColor expected = VtColor::mix(high, low);
    COMPARE_COLOURS(light.getVtColor(), expected);
    const QColor screen = light.getScreenColor();
    QCOMPARE(screen, screenForm(VtColor::mix(VtColor(high.getQColor()), VtColor(screenForm(low)))));

    // Priority 1 is below the current 5, so the colour, the screen colour and the priority all
    // stay as they were.
    give(light, rgb(0, 255, 0), 1);
    COMPARE_COLOURS(light.getVtColor(), expected);
    QCOMPARE(light.getScreenColor(), screen);
    QCOMPARE(light.getPriority(), 5);
}

void TestLightFrame::countRunsOnAcrossPriorities()
{
    Light light;
    light.resetProperties();
    const VtColor a = rgb(255, 0, 0);
    const VtColor b = rgb(0, 0, 255);
    const VtColor c = rgb(0, 255, 0);
    const VtColor d = rgb(255, 255, 255);
    give(light, a, 3);
    give(light, b, 3);
    give(light, c, 5);
    // The screen colour from before d, which d's weight is applied to.
    const QColor screenBefore = light.getScreenColor();
    give(light, d, 5);

    // Two colours counted at priority 3: the second one of priority 5 weighs 1/3.
    const VtColor beforeLast = VtColor::mix(c, VtColor::blend(a, b, 0.5));
    COMPARE_COLOURS(light.getVtColor(), VtColor::blend(beforeLast, d, 1.0 / 3.0));
    // A count restarted at priority 5 would give d a weight of 1/2, and the light must not.
    QVERIFY(!sameColour(light.getVtColor(), VtColor::blend(beforeLast, d, 0.5)));
    QCOMPARE(light.getScreenColor(),
             screenForm(VtColor::blend(VtColor(screenBefore), VtColor(d.getQColor()), 1.0 / 3.0)));
}

void TestLightFrame::screenColourOfEachFrameFollowsItsColour()
{
    // Frame after frame, the first screen colour is laid over black: the
    // same opaque colour again, a new one, a translucent one, an invalid one
    // (opaque black) and the first again.
    const QList<QColor> frames = {QColor(200, 40, 10),    QColor(200, 40, 10), QColor(0, 90, 255),
                                  QColor(0, 90, 255, 100), QColor(),           QColor(200, 40, 10),
                                  QColor::fromHsv(120, 255, 200)};
    Light light;
    for (const QColor& colour : frames) {
        light.resetProperties();
        light.setScreenColor(colour, 1);
        // Each reset starts afresh, so every colour, translucent or invalid ones included, is laid
        // over black by itself and never blended with the frame before.
        QCOMPARE(light.getScreenColor(), screenForm(VtColor::mix(VtColor(colour), VtColor(QColor(Qt::black)))));
    }
    // Over a lower priority's colour an opaque one covers it all.
    light.resetProperties();
    light.setScreenColor(QColor(0, 90, 255, 100), 1);
    // Priority 4 is above 1, and an opaque colour covers the translucent one completely.
    light.setScreenColor(QColor(200, 40, 10), 4);
    QCOMPARE(light.getScreenColor(), screenForm(VtColor(QColor(200, 40, 10))));
}

void TestLightFrame::firstColourIsLaidOverBlack()
{
    Light light;
    light.resetProperties();
    light.addVtColorProperty(rgb(255, 255, 255, 128), 0, 0.0, 1.0);
    const VtColor& c = light.getVtColor();
    // White at alpha 128 over black gives about 128 in each channel; one step of slack allows for
    // rounding.
    QVERIFY(qAbs(c.red8() - 128) <= 1);
    QVERIFY(qAbs(c.green8() - 128) <= 1);
    QVERIFY(qAbs(c.blue8() - 128) <= 1);
}

void TestLightFrame::resetLeavesOpaqueBlackAndKeepsHeldColourAndCount()
{
    Light light;
    QVERIFY(!light.hasVtColor()); // never reset: nothing to show
    QVERIFY(!light.hasScreenColor());

    light.resetProperties();
    const VtColor held = rgb(10, 200, 30);
    light.addVtColorProperty(held, 4, 0.0, 1.0);
    // Holding also resets, so the next two colours start a fresh frame at priority 0.
    light.postProcessProperties(true); // held, then reset
    light.addVtColorProperty(rgb(1, 2, 3), 0, 0.0, 1.0);
    light.addVtColorProperty(rgb(4, 5, 6), 0, 0.0, 1.0); // count 2

    light.resetProperties();
    QVERIFY(light.hasVtColor());
    // After a reset both colours exist, as opaque black at priority 0.
    COMPARE_COLOURS(light.getVtColor(), rgb(0, 0, 0));
    QVERIFY(light.hasScreenColor());
    QCOMPARE(light.getScreenColor(), QColor(Qt::black));
    QCOMPARE(light.getPriority(), 0);

    // The count survived the reset: a second screen colour of one priority
    // weighs 1/2 without any frame colour given.
    const QColor x(200, 0, 0);
    const QColor y(0, 0, 200);
    light.setScreenColor(x, 1);
    const QColor first = light.getScreenColor();
    light.setScreenColor(y, 1);
    QCOMPARE(light.getScreenColor(), screenForm(VtColor::blend(VtColor(first), VtColor(y), 0.5)));

    // So did the held colour.
    light.postProcessProperties(false);
    COMPARE_COLOURS(light.getVtColor(), held);
}

void TestLightFrame::postProcessingHoldsAndRestores()
{
    Light light;
    light.resetProperties();
    light.addVtColorProperty(rgb(9, 8, 7), 2, 0.0, 1.0);
    // Holding leaves opaque black at priority 0 until the held colour is laid back.
    light.postProcessProperties(true);
    COMPARE_COLOURS(light.getVtColor(), rgb(0, 0, 0));
    QCOMPARE(light.getPriority(), 0);
    light.postProcessProperties(false);
    COMPARE_COLOURS(light.getVtColor(), rgb(9, 8, 7));

    // Nothing held: the colour is left Invalid and is not output.
    light.postProcessProperties(false);
    // A second release finds nothing held.
    QVERIFY(!light.hasVtColor());
    uchar buffer[512];
    std::memset(buffer, 0xAB, sizeof buffer);
    // An invalid colour writes nothing, so every byte of the 0xAB pattern is left as it was.
    light.outputProperties(buffer, 512);
    for (uchar b : buffer)
        QCOMPARE(b, uchar(0xAB));
}

void TestLightFrame::brightnessAndTransparency()
{
    Light light;
    light.setVtColor(VtColor::fromHsvF(0.25, 0.8, 0.6));
    // Brightness scales the HSV value, 0.6 × 0.5 = 0.3, and leaves hue and saturation as they
    // were.
    light.setBrightness(0.5);
    double h = 0;
    double s = 0;
    double v = 0;
    light.getVtColor().getHsvF(&h, &s, &v);
    QVERIFY(qAbs(v - 0.3) < 1e-6);
    QVERIFY(qAbs(h - 0.25) < 1e-4);
    QVERIFY(qAbs(s - 0.8) < 1e-6);

    // Transparency sets alpha to 0.25 and leaves the value where brightness put it.
    light.setTransparency(0.25);
    double a = 0;
    light.getVtColor().getHsvF(&h, &s, &v, &a);
    QVERIFY(qAbs(a - 0.25) < 1e-6);
    QVERIFY(qAbs(v - 0.3) < 1e-6);
}

void TestLightFrame::inputReadsChannelBytesBack_data()
{
    QTest::addColumn<uint>("chemistry");
    QTest::addColumn<int>("configuration");
    QTest::addColumn<QVector<int>>("values");

    // The chemistry picks the channel layout: 0 is RGB with 3 channels, 2 is RGBW with 4, 9 is a
    // single channel, and 3 is RGBAW with 5. Each expected list starts with 1 ahead of the channel
    // bytes, as getNChannel8 returns it.
    QTest::newRow("rgb") << 0u << int(ColorUtils::ConfigRGB) << QVector<int>{1, 10, 20, 30};
    QTest::newRow("rgbw") << 2u << int(ColorUtils::ConfigRGBW) << QVector<int>{1, 10, 20, 30, 40};
    QTest::newRow("single") << 9u << int(ColorUtils::ConfigSingleChannel) << QVector<int>{1, 10};
    QTest::newRow("other, five channels") << 3u << int(ColorUtils::ConfigRGBAW)
                                          << QVector<int>{1, 10, 20, 30, 40, 50};
}

void TestLightFrame::inputReadsChannelBytesBack()
{
    QFETCH(uint, chemistry);
    QFETCH(int, configuration);
    QFETCH(QVector<int>, values);

    Light light;
    light.setLedChemistry(chemistry);
    // Channel 100 is read from buffer index 100, so the channel is a zero-based byte index, one
    // less than the DMX address.
    light.setChannel(100);
    // One fewer than the expected list, which starts with the extra 1.
    QCOMPARE(light.getChannelCount(), values.size() - 1);
    uchar buffer[512] = {};
    for (int i = 1; i < values.size(); ++i)
        buffer[100 + i - 1] = uchar(values.at(i));
    light.inputProperties(buffer, 512);

    const VtColor& c = light.getVtColor();
    // The colour read back is an N-channel colour with tintlock set.
    QCOMPARE(int(c.spec), int(VtColor::NChannel));
    QVector<int> read;
    ColorUtils::ChannelConfiguration readConfiguration;
    bool tintlock = false;
    c.getNChannel8(&read, &readConfiguration, nullptr, &tintlock);
    QCOMPARE(int(readConfiguration), configuration);
    QCOMPARE(read, values);
    QVERIFY(tintlock);
}

void TestLightFrame::inputStaysInsideTheBuffer()
{
    Light light;
    // The default chemistry has three channels; at 510 only bytes 510 and 511 fit, so two are read
    // and the third is dropped rather than read past the end.
    light.setChannel(510); // three channels, one past the end
    uchar buffer[512] = {};
    buffer[510] = 7;
    buffer[511] = 8;
    light.inputProperties(buffer, 512);
    QVector<int> read;
    light.getVtColor().getNChannel8(&read);
    QCOMPARE(read, (QVector<int>{1, 7, 8}));

    // An address that does not parse puts the channel at -1, so no byte is read and only the
    // leading 1 is left.
    light.setProperty(QStringLiteral("DMX Address"), QStringLiteral("abc")); // channel -1
    light.inputProperties(buffer, 512);
    light.getVtColor().getNChannel8(&read);
    QCOMPARE(read, QVector<int>{1});
}

QTEST_MAIN(TestLightFrame)
enum class Change { Add, Screen, Set, Writeable, Priority, Brightness, Transparency, Release, Input };
Q_DECLARE_METATYPE(Change)

void TestLightFrame::everyChangeMakesTheNextResetWork_data()
{
    QTest::addColumn<Change>("change");
    QTest::newRow("added colour") << Change::Add;
    QTest::newRow("screen colour") << Change::Screen;
    QTest::newRow("set colour") << Change::Set;
    QTest::newRow("writeable colour") << Change::Writeable;
    QTest::newRow("priority") << Change::Priority;
    QTest::newRow("brightness") << Change::Brightness;
    QTest::newRow("transparency") << Change::Transparency;
    QTest::newRow("held colour laid on") << Change::Release;
    QTest::newRow("input") << Change::Input;
}

// A reset of an unchanged light is skipped (the map resets every light
// after its controllers reset theirs); any change in between must make the
// next reset whole again.
void TestLightFrame::everyChangeMakesTheNextResetWork()
{
    QFETCH(Change, change);
    Light light;
    // Holds a colour and then resets twice: the second reset finds nothing changed and is the
    // skipped one, so the change below is what must make the next reset run in full.
    light.setVtColor(VtColor::fromRgb8(10, 20, 30));
    light.postProcessProperties(true); // holds a colour, then resets
    light.resetProperties();
    light.resetProperties();
    // Three bytes for the Input case, one for each channel of the default chemistry.
    uchar bytes[3] = {200, 100, 50};
    switch (change) {
    case Change::Add: light.addVtColorProperty(VtColor::fromRgb8(200, 0, 0), 3, 0.0, 1.0); break;
    case Change::Screen: light.setScreenColor(QColor(0, 200, 0), 3); break;
    case Change::Set: light.setVtColor(VtColor::fromRgb8(0, 0, 200)); break;
    case Change::Writeable: light.getWriteableVtColor() = VtColor::fromRgb8(9, 9, 9); break;
    case Change::Priority: light.setPriority(7); break;
    case Change::Brightness: light.setBrightness(0.5); break;
    case Change::Transparency: light.setTransparency(0.25); break;
    // Laying the held colour back counts as a change.
    case Change::Release: light.postProcessProperties(false); break;
    case Change::Input: light.inputProperties(bytes, 3); break;
    }
    light.resetProperties();
    VtColor opaqueBlack;
    opaqueBlack.setRgb8(0, 0, 0, 255);
    QVERIFY(light.getVtColor() == opaqueBlack);
    // The reset also puts spec back to Rgb, even after an N-channel input.
    QCOMPARE(int(light.getVtColor().spec), int(VtColor::Rgb));
    QCOMPARE(light.getScreenColor(), QColor(Qt::black));
    QCOMPARE(light.getPriority(), 0);
    // The first colour of the next frame is laid over black again.
    light.addVtColorProperty(VtColor::fromRgb8(10, 20, 30), 1, 0.0, 1.0);
    // Red 10 shows the opaque colour fully covering the black base.
    QCOMPARE(light.getVtColor().red8(), 10);
    QCOMPARE(light.getPriority(), 1);
}

#include "tst_lightframe.moc"
