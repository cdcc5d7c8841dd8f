/*
 * Tests ColorViewWidget, the colour swatch: how setColor stores colours and ids, opacity, the
 * context menu, clicks, dragging out, dropping in, and the pixels it paints. The menu and the drag
 * run through static runner hooks, so no modal loop runs. menuTexts installs a menu runner that
 * records each action's text and returns the chosen action, and the drag test installs a runner
 * that reads the payload. Drops are built by colourData in the library's own MIME type and
 * delivered with DropEvents::dropOn. cleanup clears both hooks and the library after each test.
 */
#include "colordrag.h"
#include "colorscreenrepresentation.h"
#include "colorviewwidget.h"
#include "colourpickerresources.h"
#include "dropevents.h"
#include "imagecompare.h"
#include "settingsfolder.h"
#include "vtcolorlibrary.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(VtColor)

using namespace VtColorPickerLib;

namespace {

ColorScreenRepresentation* model()
{
    return ColorScreenRepresentation::instance();
}

// An n-channel colour for profile 1: a leading 255, then one value per channel, falling by 30 from
// 200. With three channels that is {255, 200, 170, 140}. The drop tests treat display 1 as white
// channels and 0 as colour channels.
VtColor nChannel(int display)
{
    const auto profile = ColorUtils::TintlockProfileID(1);
    const auto configuration = ColorUtils::nChannelConfigurationForTintlockProfileID(profile);
    QVector<int> values{255};
    for (int i = 0; i < ColorUtils::configChannelCount(configuration); ++i)
        values << 200 - 30 * i;
    VtColor colour = VtColor::fromNChannel8(values, configuration, profile, true);
    colour.ct.nch.nChannelDisplay = quint32(display);
    return colour;
}

bool sameColour(const VtColor& a, const VtColor& b)
{
    // Compares the text forms, which is what payloads carry.
    return a.aName() == b.aName();
}

std::unique_ptr<QMimeData> colourData(const VtColor& colour, const QString& id = QString())
{
    auto data = std::make_unique<QMimeData>();
    // A single escaped item: the id, possibly empty, directly before the colour text.
    data->setData(QString::fromLatin1(VtColor::MimeType), ColorDrag::encodeItem(id + colour.aName()).toUtf8());
    return data;
}

using DropEvents::dropOn;

QStringList menuTexts(ColorViewWidget& swatch, const QString& choose = QString())
{
    QStringList texts;
    // Records every action's text and returns the one matching choose, or null, so a menu can be
    // inspected and answered without user input.
    ColorViewWidget::setMenuRunner([&](QMenu& menu, const QPoint&) -> QAction* {
        QAction* chosen = nullptr;
        for (QAction* action : menu.actions()) {
            texts << action->text();
            if (action->text() == choose)
                chosen = action;
        }
        return chosen;
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), swatch.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&swatch, &event);
    // Cleared at once because the runner captures locals by reference and must not outlive this
    // call.
    ColorViewWidget::setMenuRunner({});
    return texts;
}

} // namespace

class TestColorView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void startsAsOpaqueWhiteRgb();
    void setColor_data();
    void setColor();
    void setOpacityTakesTextForm();
    void contextMenu();
    void resetGivesDefault_data();
    void resetGivesDefault();
    void clickEmitsSelectedOnce();
    void rightClickOpensMenuOnly();
    void dragCarriesIdAndTextForm();
    void drops_data();
    void drops();
    void dropOnMainSwatchSelects();
    void painting();
    void disabledPaintsDarker();
    void checkerboardImage();
    void markers();
    void tinySwatchPaintsSafely();
    void badColoursDoNoHarm();
};

void TestColorView::initTestCase()
{
    // Lets QSignalSpy hold the VtColor arguments of colorChanged and addToFavorites.
    qRegisterMetaType<VtColor>();
    SettingsFolder::isolate();
    initColourPickerResources();
}

void TestColorView::cleanup()
{
    ColorDrag::setDragRunner({});
    ColorViewWidget::setMenuRunner({});
    VtColorLibrary::cleanup();
}

void TestColorView::startsAsOpaqueWhiteRgb()
{
    ColorViewWidget swatch;
    // A new swatch shows RGB and holds the default RGB swatch colour, white.
    QCOMPARE(swatch.displayedColorSpec(), VtColor::Rgb);
    QVERIFY(sameColour(swatch.getColor(), ColorScreenRepresentation::getDefaultRGBSwatchColor()));
    QCOMPARE(swatch.getColor().getQColor(), QColor(Qt::white));
    QVERIFY(swatch.acceptDrops());
    QVERIFY(!swatch.isSelected());
}

void TestColorView::setColor_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<VtColor>("given");
    QTest::addColumn<VtColor>("stored");

    const VtColor hsv = VtColor::fromHsv8(120, 200, 180);
    // Kept as given: the main swatch previews the picker's very colour.
    QTest::newRow("hsv on rgb") << int(VtColor::Rgb) << hsv << hsv;
    QTest::newRow("channel on rgb") << int(VtColor::Rgb) << nChannel(0) << nChannel(0);
    // An n-channel colour on a Yxy swatch is kept as it is too, spec included.
    QTest::newRow("channel on white") << int(VtColor::Yxy) << nChannel(1) << nChannel(1);
    QTest::newRow("channel on hsv") << int(VtColor::Hsv) << nChannel(0) << nChannel(0);
    const VtColor red(Qt::red);
    QTest::newRow("rgb on white") << int(VtColor::Yxy) << red << red;
    const VtColor green = VtColor::fromxyY(0.2, 0.7, 0.5);
    // A Yxy colour away from white is still kept as given.
    QTest::newRow("white outside the whites") << int(VtColor::Yxy) << green << green;
    const VtColor white(0.3127, 0.329);
    QTest::newRow("white on white") << int(VtColor::Yxy) << white << white;
}

void TestColorView::setColor()
{
    QFETCH(int, shown);
    QFETCH(VtColor, given);
    QFETCH(VtColor, stored);
    ColorViewWidget swatch;
    swatch.setDisplayedColorSpec(VtColor::Spec(shown));
    QSignalSpy changed(&swatch, &ColorViewWidget::colorChanged);
    swatch.setColor(given, QString());
    QCOMPARE(swatch.getColor().spec, stored.spec);
    QCOMPARE(swatch.getColor(), stored);
    // setColor itself never emits colorChanged.
    QCOMPARE(changed.count(), 0);
}

void TestColorView::setOpacityTakesTextForm()
{
    VtColorLibrary* library = VtColorLibrary::Instance();
    const QString id = library->createColor(VtColor(Qt::blue), QString(), QStringLiteral("L"), QString(), QString());
    ColorViewWidget swatch;
    swatch.setColor(VtColor(Qt::blue), id);
    // An id the library holds is kept; an id it lacks is cleared to empty.
    QCOMPARE(swatch.uid(), id);
    swatch.setColor(VtColor(Qt::blue), QStringLiteral("{not-in-library}"));
    QCOMPARE(swatch.uid(), QString());

    // alpha keeps the 8-bit opacity in its top byte, hence the shift by 24.
    swatch.setOpacity(128);
    QCOMPARE(int(swatch.getColor().alpha >> 24), 128);
    QCOMPARE(swatch.opacity(), 128);
    // After an opacity change, the uid becomes the colour's own text.
    QCOMPARE(swatch.uid(), swatch.getColor().aName());
}

void TestColorView::contextMenu()
{
    ColorViewWidget main;
    main.setIsMainColor(true);
    main.resize(40, 40);
    // The main swatch offers only Add to Project Swatches; other swatches add Reset.
    QCOMPARE(menuTexts(main), QStringList{QStringLiteral("Add to Project Swatches")});

    ColorViewWidget other;
    other.resize(40, 40);
    QCOMPARE(menuTexts(other), (QStringList{QStringLiteral("Add to Project Swatches"), QStringLiteral("Reset")}));

    other.setColor(VtColor(Qt::green), QString());
    QSignalSpy favourite(&other, &ColorViewWidget::addToFavorites);
    // Choosing the action emits addToFavorites once, carrying the current colour.
    menuTexts(other, QStringLiteral("Add to Project Swatches"));
    QCOMPARE(favourite.count(), 1);
    QCOMPARE(favourite.at(0).at(0).value<VtColor>().getQColor(), QColor(Qt::green));
}

void TestColorView::resetGivesDefault_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<VtColor>("expected");
    // Reset gives white on RGB, the default RGB swatch colour on HSV, and the default xy swatch
    // colour on Yxy.
    QTest::newRow("rgb") << int(VtColor::Rgb) << VtColor(Qt::white);
    QTest::newRow("hsv") << int(VtColor::Hsv) << ColorScreenRepresentation::getDefaultRGBSwatchColor();
    QTest::newRow("white") << int(VtColor::Yxy) << ColorScreenRepresentation::getDefaultxySwatchColor();
}

void TestColorView::resetGivesDefault()
{
    QFETCH(int, shown);
    QFETCH(VtColor, expected);
    VtColorLibrary* library = VtColorLibrary::Instance();
    const QString id = library->createColor(VtColor(Qt::blue), QString(), QStringLiteral("L"), QString(), QString());
    ColorViewWidget swatch;
    swatch.resize(40, 40);
    swatch.setDisplayedColorSpec(VtColor::Spec(shown));
    swatch.setColor(VtColor(Qt::blue), id);
    QSignalSpy changed(&swatch, &ColorViewWidget::colorChanged);
    menuTexts(swatch, QStringLiteral("Reset"));
    // Reset emits colorChanged once with an empty id as the second argument and clears the uid.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(1).toString(), QString());
    QCOMPARE(changed.at(0).at(0).value<VtColor>().aName(), expected.aName());
    QCOMPARE(swatch.getColor().aName(), expected.aName());
    QCOMPARE(swatch.uid(), QString());
}

void TestColorView::clickEmitsSelectedOnce()
{
    ColorViewWidget swatch;
    swatch.resize(40, 40);
    QSignalSpy selected(&swatch, &ColorViewWidget::selected);
    QTest::mouseClick(&swatch, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(selected.count(), 1);
    QVERIFY(!swatch.isSelected()); // a click reports; the picker decides

    // viewClicked emits selected again and also marks the swatch selected.
    swatch.viewClicked();
    QCOMPARE(selected.count(), 2);
    QVERIFY(swatch.isSelected());
}

void TestColorView::rightClickOpensMenuOnly()
{
    ColorViewWidget swatch;
    swatch.resize(40, 40);
    QSignalSpy selected(&swatch, &ColorViewWidget::selected);
    QSignalSpy changed(&swatch, &ColorViewWidget::colorChanged);
    int menus = 0;
    ColorViewWidget::setMenuRunner([&](QMenu&, const QPoint&) -> QAction* {
        ++menus;
        return nullptr;
    });
    // A right click plus one context-menu event runs the menu once and neither selects nor changes
    // the colour.
    QTest::mouseClick(&swatch, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), swatch.mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(&swatch, &event);
    QCOMPARE(menus, 1);
    QCOMPARE(selected.count(), 0);
    QCOMPARE(changed.count(), 0);

    // A point outside the widget opens nothing.
    QContextMenuEvent outside(QContextMenuEvent::Mouse, QPoint(100, 100), swatch.mapToGlobal(QPoint(100, 100)));
    QCoreApplication::sendEvent(&swatch, &outside);
    QCOMPARE(menus, 1);
}

void TestColorView::dragCarriesIdAndTextForm()
{
    VtColorLibrary* library = VtColorLibrary::Instance();
    const VtColor blue(Qt::blue);
    const QString id = library->createColor(blue, QString(), QStringLiteral("L"), QString(), QString());
    QStringList payloads;
    ColorDrag::setDragRunner([&](QDrag* drag, Qt::DropActions) {
        payloads << ColorDrag::payloadItems(drag->mimeData(), QString::fromLatin1(VtColor::MimeType)).join('|');
        return Qt::CopyAction;
    });
    ColorViewWidget swatch;
    swatch.resize(60, 60);
    swatch.setColor(blue, id);

    // Tests both sides of the threshold: distance - 1 pixels starts no drag, and exactly distance
    // starts one.
    const int distance = QApplication::startDragDistance();
    // Short of the start-drag distance: no drag.
    QTest::mousePress(&swatch, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // The held left button goes in the buttons argument, so the move counts as a drag.
    QMouseEvent near(QEvent::MouseMove, QPointF(10 + distance - 1, 10), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&swatch, &near);
    QCOMPARE(payloads.count(), 0);
    QMouseEvent far(QEvent::MouseMove, QPointF(10 + distance, 10), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&swatch, &far);
    QTest::mouseRelease(&swatch, Qt::LeftButton, Qt::NoModifier, QPoint(10 + distance, 10));
    // With a library id, the payload item is the id followed by the colour text.
    QCOMPARE(payloads, QStringList{id + blue.aName()});

    swatch.setColor(blue, QString());
    QTest::mousePress(&swatch, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QCoreApplication::sendEvent(&swatch, &far);
    QTest::mouseRelease(&swatch, Qt::LeftButton, Qt::NoModifier, QPoint(10 + distance, 10));
    QCOMPARE(payloads.count(), 2);
    // Without an id, only the colour text is dragged.
    QCOMPARE(payloads.at(1), blue.aName());
}

void TestColorView::drops_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<VtColor>("dropped");
    QTest::addColumn<bool>("accepted");
    const VtColor white(0.3127, 0.329);
    // A swatch accepts only colours of the kind it shows: white colours and white channels on Yxy;
    // RGB colours and colour channels on RGB.
    QTest::newRow("white on rgb") << int(VtColor::Rgb) << white << false;
    QTest::newRow("white on white") << int(VtColor::Yxy) << white << true;
    QTest::newRow("rgb on rgb") << int(VtColor::Rgb) << VtColor(Qt::red) << true;
    QTest::newRow("rgb on white") << int(VtColor::Yxy) << VtColor(Qt::red) << false;
    QTest::newRow("colour channels on rgb") << int(VtColor::Rgb) << nChannel(0) << true;
    QTest::newRow("white channels on rgb") << int(VtColor::Rgb) << nChannel(1) << false;
    QTest::newRow("white channels on white") << int(VtColor::Yxy) << nChannel(1) << true;
    QTest::newRow("colour channels on white") << int(VtColor::Yxy) << nChannel(0) << false;
}

void TestColorView::drops()
{
    QFETCH(int, shown);
    QFETCH(VtColor, dropped);
    QFETCH(bool, accepted);
    ColorViewWidget swatch;
    swatch.resize(40, 40);
    swatch.setDisplayedColorSpec(VtColor::Spec(shown));
    const VtColor before = swatch.getColor();
    QSignalSpy changed(&swatch, &ColorViewWidget::colorChanged);
    QSignalSpy selected(&swatch, &ColorViewWidget::selected);
    // Alpha 200 checks that the opacity arrives with the dropped colour.
    dropped.setAlpha8(200);
    // The id is unknown to the library, so an accepted drop ends with an empty uid.
    auto data = colourData(dropped, QStringLiteral("{unknown}"));
    QCOMPARE(dropOn(&swatch, data.get()), accepted);
    if (accepted) {
        QCOMPARE(swatch.getColor().aName(), dropped.aName());
        QCOMPARE(swatch.uid(), QString());
        QCOMPARE(swatch.opacity(), 200);
    } else {
        QCOMPARE(swatch.getColor().aName(), before.aName());
    }
    // On a plain swatch a drop sets the colour without emitting colorChanged or selected.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(selected.count(), 0);
}

void TestColorView::dropOnMainSwatchSelects()
{
    VtColorLibrary* library = VtColorLibrary::Instance();
    const QString id = library->createColor(VtColor(Qt::cyan), QString(), QStringLiteral("L"), QString(), QString());
    ColorViewWidget swatch;
    swatch.setIsMainColor(true);
    swatch.resize(40, 40);
    QSignalSpy changed(&swatch, &ColorViewWidget::colorChanged);
    QSignalSpy selected(&swatch, &ColorViewWidget::selected);
    auto data = colourData(VtColor(Qt::cyan), id);
    // On the main swatch a drop emits selected instead and keeps the library id.
    QVERIFY(dropOn(&swatch, data.get()));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(swatch.uid(), id);
}

void TestColorView::painting()
{
    ColorViewWidget swatch;
    swatch.resize(50, 30);
    swatch.setColor(VtColor::fromRgb8(30, 160, 90), QString());
    // grab renders the widget, and RGB32 makes the pixels compare as opaque values.
    const QImage image = swatch.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor screen = model()->getScreenRepresentationColor(VtColor::fromRgb8(30, 160, 90));
    const QRgb outline = QColor(Qt::darkGray).rgb();
    // The outline runs from (2, 2) to (W - 3, H - 3); outside it, nothing.
    COMPARE_PIXELS(image.pixel(2, 2), outline);
    COMPARE_PIXELS(image.pixel(47, 27), outline);
    COMPARE_PIXELS(image.pixel(2, 27), outline);
    COMPARE_PIXELS(image.pixel(47, 2), outline);
    COMPARE_PIXELS(image.pixel(25, 2), outline);
    QVERIFY(image.pixel(1, 1) != outline);
    QVERIFY(image.pixel(48, 28) != outline);
    // Inside: the screen colour.
    COMPARE_PIXELS(image.pixel(3, 3), screen.rgb());
    COMPARE_PIXELS(image.pixel(25, 15), screen.rgb());
    COMPARE_PIXELS(image.pixel(46, 26), screen.rgb());
}

void TestColorView::disabledPaintsDarker()
{
    ColorViewWidget swatch;
    swatch.resize(40, 30);
    VtColor colour = VtColor::fromRgb8(200, 120, 40);
    colour.setAlpha8(100);
    swatch.setColor(colour, QString());
    swatch.setEnabled(false);
    const QImage image = swatch.grab().toImage();
    const QColor screen = model()->getScreenRepresentationColor(colour.toRgb16(true)).toHsv();
    // Disabled swatches paint opaque: the screen colour of toRgb16(true) with its HSV value times
    // 0.4, so 200 becomes 80, and alpha forced to 255.
    const QColor expected = QColor::fromHsv(screen.hsvHue(), screen.hsvSaturation(), int(screen.value() * 0.4), 255);
    COMPARE_PIXELS(image.pixel(20, 15), expected.rgb());
    QCOMPARE(qAlpha(image.pixel(20, 15)), 255);
}

void TestColorView::checkerboardImage()
{
    const QImage image = QImage(QStringLiteral(":/images/TransparentBackground.png"));
    QCOMPARE(image.size(), QSize(16, 16));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // 8x8 squares: 255 where x/8 + y/8 is even and 204 otherwise. For (9, 3) the sum is 1,
            // so the pixel is 204.
            const int grey = ((x / 8) + (y / 8)) % 2 == 0 ? 255 : 204;
            COMPARE_PIXELS(image.pixel(x, y), qRgb(grey, grey, grey));
        }
    }
}

void TestColorView::markers()
{
    // A black swatch: the white marker's top-right triangle and the channel
    // bars show as pixels that are neither black nor the outline.
    auto marked = [](ColorViewWidget& swatch, const QRect& area) {
        const QImage image = swatch.grab().toImage();
        const QRgb black = model()->getScreenRepresentationColor(swatch.getColor()).rgb();
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += image.pixel(x, y) != black && image.pixel(x, y) != QColor(Qt::darkGray).rgb();
        return count;
    };

    ColorViewWidget plain;
    plain.resize(60, 40);
    plain.setColor(VtColor(Qt::black), QString());
    // The top-right corner of a 60x40 swatch, inside the outline.
    const QRect topRight(40, 3, 17, 14);
    QCOMPARE(marked(plain, topRight), 0);

    ColorViewWidget main;
    main.setIsMainColor(true);
    main.resize(60, 40);
    main.setDisplayedColorSpec(VtColor::Yxy);
    main.setColor(VtColor::fromxyY(0.3127, 0.329, 0.0), QString());
    ColorViewWidget other;
    other.resize(60, 40);
    other.setDisplayedColorSpec(VtColor::Yxy);
    other.setColor(VtColor::fromxyY(0.3127, 0.329, 0.0), QString());
    // The main swatch draws a larger white marker than another swatch showing the same Yxy colour.
    const int big = marked(main, topRight);
    const int small = marked(other, topRight);
    QVERIFY(small > 0);
    QVERIFY(big > small);

    ColorViewWidget channels;
    channels.resize(60, 40);
    channels.setColor(nChannel(0), QString());
    const QImage image = channels.grab().toImage();
    // Bars near the bottom-right corner, in a colour unlike the fill.
    const QRgb fill = model()->getScreenRepresentationColor(nChannel(0).toRgb16(true)).rgb();
    int bars = 0;
    // Counts pixels unlike the fill in the bottom-right area, where the bars are drawn.
    for (int y = 20; y < 37; ++y)
        for (int x = 40; x < 57; ++x)
            bars += image.pixel(x, y) != fill;
    QVERIFY(bars > 0);
}

void TestColorView::tinySwatchPaintsSafely()
{
    // Sizes down to zero and a narrow 3x40, with both markers drawn; the test only needs each grab
    // to return.
    for (const QSize size : {QSize(0, 0), QSize(1, 1), QSize(3, 3), QSize(4, 4), QSize(5, 5), QSize(3, 40)}) {
        ColorViewWidget swatch;
        swatch.setIsMainColor(true);
        swatch.setDisplayedColorSpec(VtColor::Yxy);
        swatch.setColor(nChannel(1), QString());
        swatch.resize(size);
        swatch.grab();
    }
}

void TestColorView::badColoursDoNoHarm()
{
    for (int shown : {int(VtColor::Rgb), int(VtColor::Yxy)}) {
        ColorViewWidget swatch;
        swatch.resize(30, 30);
        swatch.setDisplayedColorSpec(VtColor::Spec(shown));
        // A default VtColor with an unknown id goes through painting, opacity, a drop of itself, a
        // text drop and reset. Only the cleared uid and the refused text drop are checked.
        swatch.setColor(VtColor(), QStringLiteral("{nothing}"));
        QCOMPARE(swatch.uid(), QString());
        swatch.grab();
        swatch.setOpacity(10);
        swatch.grab();
        auto data = colourData(VtColor(), QStringLiteral("{nothing}"));
        dropOn(&swatch, data.get());
        QMimeData foreign;
        foreign.setText(QStringLiteral("not a colour"));
        QVERIFY(!dropOn(&swatch, &foreign));
        swatch.onReset();
        swatch.grab();
    }
}

QTEST_MAIN(TestColorView)
#include "tst_colorview.moc"
