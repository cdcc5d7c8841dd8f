/*
 * Qt Test cases that check how the main window restores and saves its layout through QSettings,
 * and what the preferences dialog shows, clamps, applies and writes. Each test starts from an
 * empty store, seeds keys with store(), builds a window through newWindow, and compares it with a
 * plain RezoRiza built before any key is seeded. The dialog tests replace the modal run through
 * ShellHooks::setModalRunner, so answerPreferences edits the dialog and presses OK or Cancel while
 * handleEditPreferencesAction waits on the returned result. init and cleanup both reset the hooks,
 * so a runner set by one test never answers a dialog in the next.
 */
#include "editpreferencesdialog.h"
#include "effectengine.h"
#include "layoutview.h"
#include "lightview.h"
#include "mapmodelfixture.h"
#include "mrulist.h"
#include "rezoriza.h"
#include "rigwardenresources.h"
#include "rigwardentesting.h"
#include "settingsfolder.h"
#include "shellhooks.h"

#include <QCheckBox>
#include <QGraphicsScene>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QtTest>

using namespace RigwardenTesting;

// The window layout kept between runs and the preferences dialog with what
// its OK applies and writes.
class TestRezoRizaPreferences : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Layout cases: geometry, splitter panes and light-view columns read at start, written on
    // save, and bad or foreign keys.
    void firstStartLayout();
    void windowStateIsRestored_data();
    void windowStateIsRestored();
    void windowStateIsSaved();
    void maximisedWindowIsRestored();
    void badWindowKeys_data();
    void badWindowKeys();
    void unknownKeysAreKept();

    // Dialog cases: the widgets it is built with and how its setters clamp values.
    void dialogForm();
    void settersBringValuesIntoRange_data();
    void settersBringValuesIntoRange();

    // OK and Cancel cases: what each changes in the window and in the store.
    void okSetsTheEnginePeriod_data();
    void okSetsTheEnginePeriod();
    void okSetsCanvasForTheNextMap();
    void okSetsTheGrid();
    void okRebuildsTheRecentList();
    void okWritesOptionsAndLayout();
    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void outOfRangeGridStaysUntilOk();

private:
    // The caller owns the returned object, so every test wraps it in a unique_ptr. It is opened
    // after the window has written, so the values read back are the ones written.
    static QSettings* openStore()
    {
        return new QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden"));
    }
    // Opens a temporary QSettings for each write. The tests rely on this organization and
    // application pair naming the same store the window reads and writes.
    static void store(const QString& key, const QVariant& value)
    {
        QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden")).setValue(key, value);
    }
    // Snapshot of every key and value. cancelWritesNothing compares two snapshots whole, so any
    // key that was added, changed or removed shows up.
    static QVariantMap storeContents()
    {
        QSettings s(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden"));
        QVariantMap all;
        for (const QString& key : s.allKeys())
            all.insert(key, s.value(key));
        return all;
    }
    static QSplitter* splitterOf(RezoRiza& window)
    {
        // Found by object name. Callers dereference the result without a check, so a window with
        // no child of that name fails the test at once.
        return window.findChild<QSplitter*>(QStringLiteral("m_splitter"));
    }
    // The pane sizes the splitter was given: a hidden splitter reports its
    // laid-out sizes only once shown, its saved state holds the given ones.
    static QList<int> givenSizes(RezoRiza& window)
    {
        // Reads the two leading 32-bit values and then the size list, in the order
        // QSplitter::saveState writes them. The rest of the state is never read.
        QByteArray state = splitterOf(window)->saveState();
        QDataStream stream(&state, QIODevice::ReadOnly);
        qint32 marker = 0;
        qint32 version = 0;
        QList<int> sizes;
        stream >> marker >> version >> sizes;
        return sizes;
    }
    // Answers the preferences dialog: edit changes it, then OK or Cancel.
    static void answerPreferences(std::function<void(EditPreferencesDialog*)> edit, bool accept)
    {
        // The runner takes the place of the dialog's modal run, and the int it returns is what the
        // window acts on.
        ShellHooks::setModalRunner([edit, accept](QDialog* dialog) {
            auto* preferences = qobject_cast<EditPreferencesDialog*>(dialog);
            // Any other dialog is rejected without edits, so a stray modal cannot pass for an
            // accepted preferences dialog.
            if (!preferences)
                return int(QDialog::Rejected);
            // An empty std::function skips editing, as okWritesOptionsAndLayout does when it
            // passes {}; OK then applies the values exactly as the dialog showed them.
            if (edit)
                edit(preferences);
            if (accept)
                preferences->okButtonClicked();
            else
                preferences->cancelButtonClicked();
            // The dialog's own result after the button handler, not the accept flag, is what gets
            // reported.
            return preferences->result();
        });
    }
};

void TestRezoRizaPreferences::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initRigwardenResources();
}

void TestRezoRizaPreferences::init()
{
    // Clearing the store makes every test a first start unless it seeds keys itself.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden")).clear();
    ShellHooks::reset();
}

void TestRezoRizaPreferences::cleanup()
{
    ShellHooks::reset();
}

void TestRezoRizaPreferences::firstStartLayout()
{
    // Built on an empty store, this gives the platform's placement and the built-in sizes that the
    // other window is held to.
    RezoRiza plain;
    const QPoint unmoved = plain.pos();
    auto window = newWindow();
    QCOMPARE(window->pos(), unmoved);
    // Default size with nothing stored.
    QCOMPARE(window->size(), QSize(900, 810));
    QVERIFY(!window->isMaximized());
    // Each pane is given a third; the layout box keeps its minimum of 500.
    const int third = window->width() / 3;
    // Worked numbers: 900 / 3 = 300 for each pane, and the layout pane becomes max(300, 500) =
    // 500, giving {300, 300, 500}.
    QCOMPARE(givenSizes(*window), (QList<int>{third, third, qMax(third, 500)}));
    // Column 0 of the light view is 500 even though nothing is stored for it.
    QCOMPARE(window->lightView()->columnWidth(0), 500);
    QCOMPARE(window->lightView()->columnWidth(1), plain.lightView()->columnWidth(1));
    QCOMPARE(window->lightView()->columnWidth(2), plain.lightView()->columnWidth(2));
    // A period of 100 goes with the default frame rate of 10 that cancelWritesNothing checks: 1000
    // / 10 = 100.
    QCOMPARE(window->engine()->getPeriod(), 100u);
}

void TestRezoRizaPreferences::windowStateIsRestored_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QPoint>("position");   // (-1, -1): as the platform put it
    QTest::addColumn<QSize>("size");        // as built when invalid
    QTest::addColumn<QList<int>>("panes");  // a third each when empty
    QTest::addColumn<int>("column1");       // built-in when -1

    // Sentinels used by the rows: (-1, -1) means the platform's position and an invalid QSize
    // means the built size.
    const QPoint unmoved(-1, -1);
    const QSize built;
    // x and y together move the window.
    QTest::newRow("position") << QVariantMap{{"/appx", 40}, {"/appy", 50}} << QPoint(40, 50)
                              << built << QList<int>() << -1;
    // A lone coordinate is ignored, so both must be present for the stored position to apply.
    QTest::newRow("x without y") << QVariantMap{{"/appx", 40}} << unmoved << built
                                 << QList<int>() << -1;
    QTest::newRow("size") << QVariantMap{{"/appwidth", 800}, {"/appheight", 600}} << unmoved
                          << QSize(800, 600) << QList<int>() << -1;
    // A width on its own is ignored too, and the built size stays.
    QTest::newRow("width without height")
        << QVariantMap{{"/appwidth", 800}} << unmoved << built << QList<int>() << -1;
    // A damaged store's size would break the first paint: the screen's room.
    const QSize room = QGuiApplication::primaryScreen()->availableSize();
    // Each dimension is held to the primary screen's available size, so 200000 by 200000 becomes
    // the screen's room.
    QTest::newRow("size beyond the screen")
        << QVariantMap{{"/appwidth", 200000}, {"/appheight", 200000}} << unmoved << room
        << QList<int>() << -1;
    // Only the oversized dimension is cut: the width drops to the screen's width and the height of
    // 300 stays.
    QTest::newRow("width beyond the screen")
        << QVariantMap{{"/appwidth", 200000}, {"/appheight", 300}} << unmoved
        << QSize(room.width(), 300) << QList<int>() << -1;
    // The layout box is at least 500 wide: the splitter brings 400 up to it.
    QTest::newRow("panes") << QVariantMap{{"/splitterwidth0", 200}, {"/splitterwidth1", 300},
                                          {"/splitterwidth2", 400}}
                           << unmoved << built << QList<int>{200, 300, 500} << -1;
    // A layout pane above the 500 minimum is kept as given.
    QTest::newRow("wide panes") << QVariantMap{{"/splitterwidth0", 200}, {"/splitterwidth1", 300},
                                               {"/splitterwidth2", 600}}
                                << unmoved << built << QList<int>{200, 300, 600} << -1;
    // Missing panes take a third of the built width of 900, which is 300, and the layout pane is
    // raised to 500.
    QTest::newRow("some panes") << QVariantMap{{"/splitterwidth1", 200}} << unmoved << built
                                << QList<int>{300, 200, 500} << -1;
    // The thirds come from the restored width, not the built one: 600 / 3 = 200, and the layout
    // pane is still raised to 500.
    QTest::newRow("panes after resize")
        << QVariantMap{{"/appwidth", 600}, {"/appheight", 500}} << unmoved << QSize(600, 500)
        << QList<int>{200, 200, 500} << -1;
    QTest::newRow("column") << QVariantMap{{"/lightviewcolwidth1", 120}} << unmoved << built
                            << QList<int>() << 120;
    // A stored -1 leaves the built-in column width in place.
    QTest::newRow("column kept") << QVariantMap{{"/lightviewcolwidth1", -1}} << unmoved << built
                                 << QList<int>() << -1;
}

void TestRezoRizaPreferences::windowStateIsRestored()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QPoint, position);
    QFETCH(QSize, size);
    QFETCH(QList<int>, panes);
    QFETCH(int, column1);

    RezoRiza plain;
    // Keys are seeded only after plain is built, so plain always shows the defaults.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        store(it.key(), it.value());
    auto window = newWindow();
    QCOMPARE(window->pos(), position == QPoint(-1, -1) ? plain.pos() : position);
    QCOMPARE(window->size(), size.isValid() ? size : plain.size());
    // Thirds are taken from the restored width, so the rows where the screen cuts the width down
    // are covered as well.
    if (panes.isEmpty()) {
        const int third = window->width() / 3;
        panes = {third, third, qMax(third, 500)};
    }
    QCOMPARE(givenSizes(*window), panes);
    QCOMPARE(window->lightView()->columnWidth(1),
             column1 == -1 ? plain.lightView()->columnWidth(1) : column1);
    // No row stores column 0, so it stays 500 in every case.
    QCOMPARE(window->lightView()->columnWidth(0), 500);
}

void TestRezoRizaPreferences::windowStateIsSaved()
{
    auto window = newWindow();
    window->move(30, 20);
    window->resize(900, 500);
    // Shown, the splitter reports the sizes it laid out.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    splitterOf(*window)->setSizes({150, 200, 540});
    window->lightView()->setColumnWidth(0, 321);
    window->lightView()->setColumnWidth(1, 77);
    window->lightView()->setColumnWidth(2, 88);
    // Writes the geometry, the splitter panes and the light-view columns to the store.
    window->saveWindowState();

    // The sizes are read after layout and can differ from 150, 200 and 540, so the stored widths
    // are compared with these values.
    const QList<int> panes = splitterOf(*window)->sizes();
    QCOMPARE(panes.size(), 3);
    std::unique_ptr<QSettings> s(openStore());
    QCOMPARE(s->value("/appmaximized").toBool(), false);
    // Compared with the window's actual position, since the platform may place it somewhere other
    // than (30, 20).
    QCOMPARE(s->value("/appx").toInt(), window->pos().x());
    QCOMPARE(s->value("/appy").toInt(), window->pos().y());
    QCOMPARE(s->value("/appwidth").toInt(), 900);
    QCOMPARE(s->value("/appheight").toInt(), 500);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(s->value(QStringLiteral("/splitterwidth%1").arg(i)).toInt(), panes.at(i));
    QCOMPARE(s->value("/lightviewcolwidth0").toInt(), 321);
    QCOMPARE(s->value("/lightviewcolwidth1").toInt(), 77);
    QCOMPARE(s->value("/lightviewcolwidth2").toInt(), 88);

    // What was written comes back in the next window.
    window.reset();
    auto next = newWindow();
    // Held to the screen, as every restored size is.
    QCOMPARE(next->size(), QSize(900, 500).boundedTo(QGuiApplication::primaryScreen()->availableSize()));
    QCOMPARE(givenSizes(*next), panes);
    QCOMPARE(next->lightView()->columnWidth(0), 321);
    QCOMPARE(next->lightView()->columnWidth(2), 88);
}

void TestRezoRizaPreferences::maximisedWindowIsRestored()
{
    // Keys for a maximised window whose normal geometry is 800 by 600.
    store("/appmaximized", true);
    store("/appx", 40);
    store("/appy", 50);
    store("/appwidth", 800);
    store("/appheight", 600);
    auto window = newWindow();
    QVERIFY(window->isMaximized());
    // While maximised, the stored size survives as the normal geometry.
    QCOMPARE(window->normalGeometry().size(), QSize(800, 600));

    window->saveWindowState();
    std::unique_ptr<QSettings> s(openStore());
    QCOMPARE(s->value("/appmaximized").toBool(), true);
    // The saved width and height are the window's current maximised size, not its normal geometry.
    QCOMPARE(s->value("/appwidth").toInt(), window->width());
    QCOMPARE(s->value("/appheight").toInt(), window->height());
}

void TestRezoRizaPreferences::badWindowKeys_data()
{
    QTest::addColumn<QVariant>("value");
    // Each row writes one value into every layout key.
    QTest::newRow("text") << QVariant("abc");
    QTest::newRow("negative") << QVariant(-7);
    QTest::newRow("near the marker") << QVariant(2147483646);
}

void TestRezoRizaPreferences::badWindowKeys()
{
    QFETCH(QVariant, value);
    RezoRiza plain;
    for (const char* key : {"/appmaximized", "/appx", "/appy", "/appwidth", "/appheight",
                            "/splitterwidth0", "/splitterwidth1", "/splitterwidth2",
                            "/lightviewcolwidth0", "/lightviewcolwidth1", "/lightviewcolwidth2"})
        store(QLatin1String(key), value);
    auto window = newWindow();
    QVERIFY(window->lightView());
    // Only the text row checks the result. For the numeric rows, the window only has to be built
    // and saved without failing.
    if (value.type() == QVariant::String) {
        // Unreadable: every key counts as missing.
        QCOMPARE(window->pos(), plain.pos());
        QCOMPARE(window->size(), plain.size());
        QCOMPARE(window->lightView()->columnWidth(0), 500);
        QCOMPARE(window->lightView()->columnWidth(1), plain.lightView()->columnWidth(1));
        const int third = window->width() / 3;
        // With every pane unreadable, the panes fall back to the first-start thirds, with the
        // layout pane at 500 or more.
        QCOMPARE(givenSizes(*window), (QList<int>{third, third, qMax(third, 500)}));
    }
    // Saving after reading bad values must also complete.
    window->saveSettings();
}

void TestRezoRizaPreferences::unknownKeysAreKept()
{
    // Keys the window does not own, one of them inside a group, have to survive a full save.
    store("/futureoption", "x");
    store("/Other/thing", 3);
    auto window = newWindow();
    window->saveSettings();
    std::unique_ptr<QSettings> s(openStore());
    QCOMPARE(s->value("/futureoption").toString(), QStringLiteral("x"));
    QCOMPARE(s->value("/Other/thing").toInt(), 3);
}

void TestRezoRizaPreferences::dialogForm()
{
    EditPreferencesDialog dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Preferences"));
    // The dialog has no context-help button in its title bar and no size grip.
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(!dialog.isSizeGripEnabled());

    auto* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("tabWidget4"));
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Simulation"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Layout View"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("General"));

    const auto spin = [&dialog](const char* name) {
        return dialog.findChild<QSpinBox*>(QLatin1String(name));
    };
    // Each spin box's minimum, maximum and step. The setters clamp to these same limits.
    const struct { const char* name; int min; int max; int step; } ranges[] = {
        {"m_frameRateSpinBox", 1, 100, 1},         {"m_canvasWidthSpinBox", 10000, 50000, 100},
        {"m_canvasHeightSpinBox", 10000, 50000, 100}, {"m_gridSizeSpinBox", 12, 99, 1},
        {"m_recentMapsSpinBox", 1, 9, 1}};
    for (const auto& range : ranges) {
        QSpinBox* box = spin(range.name);
        QVERIFY2(box, range.name);
        QCOMPARE(box->minimum(), range.min);
        QCOMPARE(box->maximum(), range.max);
        QCOMPARE(box->singleStep(), range.step);
    }
    auto* check = dialog.findChild<QCheckBox*>(QStringLiteral("m_recentMapsCheckBox"));
    QVERIFY(check);
    QCOMPARE(check->text(), QStringLiteral("Keep a list of the last:"));

    QStringList labels;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    // Label texts that must be present somewhere among the dialog's labels, in any order.
    for (const char* text : {"Live Play Frame Rate:", "fps", "Canvas Width:", "Canvas Height:",
                             "Grid Size:", "maps."})
        QVERIFY2(labels.contains(QLatin1String(text)), text);

    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("buttonOk"));
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("buttonCancel"));
    QVERIFY(ok && cancel);
    QCOMPARE(ok->text(), QStringLiteral("&OK"));
    QCOMPARE(cancel->text(), QStringLiteral("&Cancel"));
    // OK is the default button, so Enter accepts the dialog.
    QVERIFY(ok->isDefault());

    const QStringList order{"m_frameRateSpinBox", "m_canvasWidthSpinBox", "m_canvasHeightSpinBox",
                            "m_gridSizeSpinBox", "m_recentMapsCheckBox", "m_recentMapsSpinBox",
                            "buttonOk", "buttonCancel"};
    // The named stops in the order the focus chain meets them after the tab
    // widget (pages, line edits and tab-bar buttons lie between them).
    QStringList met;
    // Walks the focus chain once around, from the tab widget back to it, and records each named
    // widget the first time it is met.
    for (QWidget* w = tabs->nextInFocusChain(); w && w != tabs; w = w->nextInFocusChain()) {
        if (order.contains(w->objectName()) && !met.contains(w->objectName()))
            met << w->objectName();
    }
    // The exact order means tabbing goes through the spin boxes, the check box and then the
    // buttons in this sequence.
    QCOMPARE(met, order);

    // Nothing reacts to a change: the check box leaves the spin box enabled.
    check->setChecked(false);
    QVERIFY(spin("m_recentMapsSpinBox")->isEnabled());
}

void TestRezoRizaPreferences::settersBringValuesIntoRange_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("shown");
    // Worked cases: 120 clamps down to 99 and 5 clamps up to 12, while 24 is in range and stays.
    QTest::newRow("grid 120") << "grid" << 120 << 99;
    QTest::newRow("grid 5") << "grid" << 5 << 12;
    QTest::newRow("grid 24") << "grid" << 24 << 24;
    QTest::newRow("width 5000") << "width" << 5000 << 10000;
    QTest::newRow("width 60000") << "width" << 60000 << 50000;
    QTest::newRow("height 20000") << "height" << 20000 << 20000;
    QTest::newRow("recent 0") << "recent" << 0 << 1;
    QTest::newRow("recent 12") << "recent" << 12 << 9;
    QTest::newRow("rate 0") << "rate" << 0 << 1;
    QTest::newRow("rate 150") << "rate" << 150 << 100;
}

void TestRezoRizaPreferences::settersBringValuesIntoRange()
{
    QFETCH(QString, field);
    QFETCH(int, given);
    QFETCH(int, shown);
    EditPreferencesDialog dialog(nullptr);
    // Filled by whichever getter matches the row's field; "rate" falls to the last branch.
    int value = 0;
    if (field == QLatin1String("grid")) {
        dialog.setGridSpacing(given);
        value = dialog.getGridSpacing();
    } else if (field == QLatin1String("width")) {
        // The canvas setters take unsigned values, so the row's int is cast.
        dialog.setCanvasWidth(unsigned(given));
        value = dialog.getCanvasWidth();
    } else if (field == QLatin1String("height")) {
        dialog.setCanvasHeight(unsigned(given));
        value = dialog.getCanvasHeight();
    } else if (field == QLatin1String("recent")) {
        dialog.setNumRecentMaps(given);
        value = dialog.getNumRecentMaps();
    } else {
        dialog.setFrameRate(given);
        value = dialog.getFrameRate();
    }
    QCOMPARE(value, shown);
}

void TestRezoRizaPreferences::okSetsTheEnginePeriod_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<unsigned>("period");
    // The period is 1000 / rate in whole milliseconds: 1000 / 30 = 33.3, which becomes 33, 1000 /
    // 100 = 10, and 1000 / 1 = 1000.
    QTest::newRow("30") << 30 << 33u;
    QTest::newRow("100") << 100 << 10u;
    QTest::newRow("1") << 1 << 1000u;
}

void TestRezoRizaPreferences::okSetsTheEnginePeriod()
{
    QFETCH(int, rate);
    QFETCH(unsigned, period);
    auto window = newWindow();
    answerPreferences([rate](EditPreferencesDialog* d) { d->setFrameRate(rate); }, true);
    window->handleEditPreferencesAction();
    QCOMPARE(window->frameRate(), rate);
    QCOMPARE(window->engine()->getPeriod(), period);
    std::unique_ptr<QSettings> s(openStore());
    // OK also writes the new rate to the store.
    QCOMPARE(s->value("/frame_rate").toInt(), rate);
}

void TestRezoRizaPreferences::okSetsCanvasForTheNextMap()
{
    auto window = newWindow();
    answerPreferences(
        [](EditPreferencesDialog* d) {
            d->setCanvasWidth(20000);
            d->setCanvasHeight(15000);
        },
        true);
    window->handleEditPreferencesAction();
    // OK stores the canvas size but leaves the current scene at 10000 by 10000.
    QCOMPARE(window->layoutScene()->sceneRect(), QRectF(0, 0, 10000, 10000));
    QCOMPARE(window->canvasWidth(), 20000u);
    QCOMPARE(window->canvasHeight(), 15000u);
    // Drops the preferences runner before the new-map action runs.
    ShellHooks::reset();
    window->handleNewMapAction();
    // Only a new map takes the size chosen in the dialog.
    QCOMPARE(window->layoutScene()->sceneRect(), QRectF(0, 0, 20000, 15000));
}

void TestRezoRizaPreferences::okSetsTheGrid()
{
    auto window = newWindow();
    answerPreferences([](EditPreferencesDialog* d) { d->setGridSpacing(24); }, true);
    window->handleEditPreferencesAction();
    QCOMPARE(window->gridSpacing(), 24);
    // OK passes the grid both to the window and to its layout view.
    QCOMPARE(window->layoutView()->gridSpacing(), 24);
    std::unique_ptr<QSettings> s(openStore());
    QCOMPARE(s->value("/grid").toInt(), 24);
}

void TestRezoRizaPreferences::okRebuildsTheRecentList()
{
    // Five recent maps, stored as recentmap0 to recentmap4.
    for (int i = 0; i < 5; ++i)
        store(QStringLiteral("/recentmap%1").arg(i), QStringLiteral("/maps/m%1.map").arg(i));
    auto window = newWindow();
    QCOMPARE(window->recentMapsMenu()->actions().size(), 5);

    // Lowering the count to 2 trims the menu and removes recentmap2 to recentmap4 from the store,
    // while 0 and 1 stay.
    answerPreferences([](EditPreferencesDialog* d) { d->setNumRecentMaps(2); }, true);
    window->handleEditPreferencesAction();
    QCOMPARE(window->recentMapsMenu()->actions().size(), 2);
    {
        std::unique_ptr<QSettings> s(openStore());
        QCOMPARE(s->value("/num_recent_maps").toInt(), 2);
        QCOMPARE(s->value("/recentmap1").toString(), QStringLiteral("/maps/m1.map"));
        for (int i = 2; i < 5; ++i)
            QVERIFY(!s->contains(QStringLiteral("/recentmap%1").arg(i)));
    }

    // Turning the list off empties the menu, yet the stored entries 0 and 1 are kept.
    answerPreferences([](EditPreferencesDialog* d) { d->setRecentMapsEnabled(false); }, true);
    window->handleEditPreferencesAction();
    QVERIFY(window->recentMapsMenu()->actions().isEmpty());
    std::unique_ptr<QSettings> s(openStore());
    QCOMPARE(s->value("/recent_maps_enabled").toBool(), false);
    QCOMPARE(s->value("/recentmap0").toString(), QStringLiteral("/maps/m0.map"));
    QCOMPARE(s->value("/recentmap1").toString(), QStringLiteral("/maps/m1.map"));
}

void TestRezoRizaPreferences::okWritesOptionsAndLayout()
{
    auto window = newWindow();
    // OK with nothing edited still writes every option and layout key, changed or not.
    answerPreferences({}, true);
    window->handleEditPreferencesAction();
    std::unique_ptr<QSettings> s(openStore());
    for (const char* key :
         {"/map_path", "/show_grid", "/snap_grid", "/canvas_width", "/canvas_height", "/grid",
          "/zoom", "/recent_maps_enabled", "/num_recent_maps", "/live_play", "/frame_rate",
          "/appmaximized", "/appx", "/appy", "/appwidth", "/appheight", "/splitterwidth0",
          "/splitterwidth1", "/splitterwidth2", "/lightviewcolwidth0", "/lightviewcolwidth1",
          "/lightviewcolwidth2"})
        QVERIFY2(s->contains(QLatin1String(key)), key);
    // Untouched defaults: column 0 is 500 and the width is 900.
    QCOMPARE(s->value("/lightviewcolwidth0").toInt(), 500);
    QCOMPARE(s->value("/appwidth").toInt(), 900);
}

void TestRezoRizaPreferences::cancelWritesNothing_data()
{
    QTest::addColumn<bool>("closed");
    QTest::newRow("cancel") << false;
    // The dialog is closed instead of cancelled. Both paths must leave the store and the window
    // exactly as they were.
    QTest::newRow("closed") << true;
}

void TestRezoRizaPreferences::cancelWritesNothing()
{
    QFETCH(bool, closed);
    store("/recentmap0", "/maps/a.map");
    auto window = newWindow();
    const QVariantMap before = storeContents();
    // Every field is changed before leaving, so any value applied on Cancel or close would show in
    // the checks below.
    ShellHooks::setModalRunner([closed](QDialog* dialog) {
        auto* d = qobject_cast<EditPreferencesDialog*>(dialog);
        d->setFrameRate(50);
        d->setCanvasWidth(30000);
        d->setCanvasHeight(30000);
        d->setGridSpacing(40);
        d->setRecentMapsEnabled(false);
        d->setNumRecentMaps(1);
        if (closed)
            d->close();
        else
            d->cancelButtonClicked();
        return d->result();
    });
    window->handleEditPreferencesAction();
    QCOMPARE(storeContents(), before);
    // Defaults that survive: a frame rate of 10 with a period of 100, a grid of 12, a canvas width
    // of 10000 and 5 recent maps.
    QCOMPARE(window->frameRate(), 10);
    QCOMPARE(window->engine()->getPeriod(), 100u);
    QCOMPARE(window->gridSpacing(), 12);
    QCOMPARE(window->canvasWidth(), 10000u);
    QCOMPARE(window->numRecentMaps(), 5);
    // The menu still holds the single entry seeded before the window was built.
    QCOMPARE(window->recentMapsMenu()->actions().size(), 1);
}

void TestRezoRizaPreferences::outOfRangeGridStaysUntilOk()
{
    // The window takes stored values as they are, out of range or not.
    store("/grid", 120);
    store("/canvas_width", 5000);
    auto window = newWindow();
    QCOMPARE(window->gridSpacing(), 120);
    QCOMPARE(window->layoutView()->gridSpacing(), 120);
    QCOMPARE(window->canvasWidth(), 5000u);
    int shownGrid = 0;
    int shownWidth = 0;
    answerPreferences(
        [&](EditPreferencesDialog* d) {
            shownGrid = d->getGridSpacing();
            shownWidth = d->getCanvasWidth();
        },
        true);
    window->handleEditPreferencesAction();
    // The dialog shows the clamped values 99 and 10000, and OK writes them back, so only the
    // dialog brings them into range.
    QCOMPARE(shownGrid, 99);
    QCOMPARE(shownWidth, 10000);
    QCOMPARE(window->gridSpacing(), 99);
    std::unique_ptr<QSettings> s(openStore());
    QCOMPARE(s->value("/grid").toInt(), 99);
    QCOMPARE(s->value("/canvas_width").toInt(), 10000);
}

// QTEST_MAIN builds the test's main(). The .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestRezoRizaPreferences)
#include "tst_rezorizapreferences.moc"
