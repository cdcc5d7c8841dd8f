/*
 * Drives ColorPickerWidget, the colour form that holds a VtColorPicker, a library tree and an
 * OK/Cancel button box, and checks what it shows and which signals it sends. Each test builds its
 * own widget and finds its parts by object name. It watches mainColorChanged, accepted and
 * rejected either with QSignalSpy or by appending them to a list in the order they arrive. The
 * tree's library is the shared VtColorLibrary::Instance(), so its rows can carry from one test to
 * the next, while QSettings is cleared before each test.
 */
#include "colorpickerwidget.h"
#include "colordrag.h"
#include "colortreeandfilterwidget.h"
#include "colorviewwidget.h"
#include "colourpickerresources.h"
#include "formtesting.h"
#include "nchannelpickerwidget.h"
#include "settingsfolder.h"
#include "vtcolorlibrary.h"
#include "vtcolorlibrarytreeview.h"
#include "vtcolorpicker.h"
#include "vtcolorpickerbuttonswidget.h"
#include "vtcolorpickerwidget.h"

#include <QDialogButtonBox>
#include <QSplitter>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

Q_DECLARE_METATYPE(VtColor)
Q_DECLARE_METATYPE(FixtureProfile)

using namespace VtColorPickerLib;

class TestColorPickerWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formAndPicker();
    void setColorReportsAndClearsTree();
    void okThenAccepted();
    void cancelOnlyRejects();
    void comparisonChangeIsReported();
    void treeClickIsReported();
    void fixtureData_data();
    void fixtureData();
    void favouriteGoesToProjectSwatches();
    void hidingSavesPickerSettings();

private:
    // Kept as a member so the temporary home directory exists for the whole run; QTemporaryDir
    // removes it when the test object is destroyed.
    QTemporaryDir m_home;
};

void TestColorPickerWidget::initTestCase()
{
    // Registered so QSignalSpy can store VtColor arguments and the tests can read them back with
    // value<VtColor>().
    qRegisterMetaType<VtColor>();
    FormTesting::isolateHome(m_home);
}

void TestColorPickerWidget::init()
{
    // Starts every test from empty settings; hidingSavesPickerSettings depends on the zoom key
    // being absent until the widget is hidden.
    QSettings().clear();
}

void TestColorPickerWidget::cleanup()
{
    // Flushes objects queued with deleteLater so they are gone before the next test builds its
    // widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestColorPickerWidget::formAndPicker()
{
    ColorPickerWidget body;
    QCOMPARE(body.windowTitle(), QStringLiteral("Form"));
    QCOMPARE(body.windowModality(), Qt::ApplicationModal);
    QCOMPARE(body.minimumWidth(), 900);
    QVERIFY(body.acceptDrops());
    QVERIFY(!body.findChild<QSplitter*>("splitter")->childrenCollapsible());
    QVERIFY(body.findChild<QSplitter*>("splitter")->isCollapsible(1));
    QCOMPARE(body.findChild<VtColorPickerButtonsWidget*>("colorPickerButtons")->size(), QSize(149, 40));
    QVERIFY(body.findChild<QDialogButtonBox*>("dialogButtonBox")->button(QDialogButtonBox::Ok));
    QVERIFY(body.findChild<QDialogButtonBox*>("dialogButtonBox")->button(QDialogButtonBox::Cancel));

    // Shown first because isVisible() is false for every child of an unshown window, which would
    // fail the checks below.
    body.show();
    // body() reaches the VtColorPickerWidget inside the VtColorPicker, which holds the pages and
    // swatches.
    VtColorPickerWidget* picker = body.findChild<VtColorPicker*>("colorPicker")->body();
    QVERIFY(picker->findChild<QWidget*>(QStringLiteral("opacitySliderWidget"))->isVisible());
    QVERIFY(picker->findChild<QWidget*>(QStringLiteral("colorComparisonFrame"))->isVisible());
    // Even after show() the RGB channel page stays hidden, unlike the opacity slider and
    // comparison frame.
    QVERIFY(!picker->rgbChannelPage()->isVisible());
    for (const char* name : {"showRgbPickerButton", "showWhitePickerButton", "showNChannelPickerButton",
                             "addToFavoritesButton"})
        QVERIFY2(body.findChild<VtColorPickerButtonsWidget*>("colorPickerButtons")->findChild<QToolButton*>(QLatin1String(name))->isVisible(), name);
    // The picker starts on an Invalid colour.
    QCOMPARE(body.findChild<VtColorPicker*>("colorPicker")->getColor().spec, VtColor::Invalid);
}

void TestColorPickerWidget::setColorReportsAndClearsTree()
{
    ColorPickerWidget body;
    body.show();
    VtColorLibraryTreeView* tree = body.findChild<ColorTreeAndFilterWidget*>("colorTreeAndFilter")->getTreeView();
    const QModelIndex list = VtColorLibrary::Instance()->getIndexOfListId(QStringLiteral("MVt Swatches"));
    // Gives the tree a selection in the "MVt Swatches" list, so the test can show that setColor
    // clears it.
    tree->selectionModel()->select(VtColorLibrary::Instance()->index(0, 0, list),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QVERIFY(tree->selectionModel()->hasSelection());
    QSignalSpy changed(&body, &ColorPickerWidget::mainColorChanged);
    const VtColor colour = VtColor::fromRgb8(10, 200, 90);
    body.setColor(colour);
    // More than one emission is allowed; only the last must carry the new colour, compared by
    // aName().
    QVERIFY(changed.count() >= 1);
    QCOMPARE(changed.last().at(0).value<VtColor>().aName(), colour.aName());
    QVERIFY(!tree->selectionModel()->hasSelection());
    QCOMPARE(body.findChild<VtColorPicker*>("colorPicker")->getColor().aName(), colour.aName());
}

void TestColorPickerWidget::okThenAccepted()
{
    ColorPickerWidget body;
    body.setColor(VtColor(Qt::blue));
    QStringList order;
    // Connected after setColor so the setup colour is not recorded; from here on the list holds
    // colour names and event words in arrival order.
    connect(&body, &ColorPickerWidget::mainColorChanged, [&](VtColor c) { order << c.aName(); });
    connect(&body, &ColorPickerWidget::accepted, [&] { order << QStringLiteral("accepted"); });
    connect(&body, &ColorPickerWidget::rejected, [&] { order << QStringLiteral("rejected"); });
    body.findChild<QDialogButtonBox*>("dialogButtonBox")->button(QDialogButtonBox::Ok)->click();
    // OK emits mainColorChanged with the current colour first, then accepted; the reverse order
    // fails.
    QCOMPARE(order, (QStringList{VtColor(Qt::blue).aName(), QStringLiteral("accepted")}));
}

void TestColorPickerWidget::cancelOnlyRejects()
{
    ColorPickerWidget body;
    body.setColor(VtColor(Qt::blue));
    QStringList order;
    connect(&body, &ColorPickerWidget::mainColorChanged, [&](VtColor c) { order << c.aName(); });
    connect(&body, &ColorPickerWidget::accepted, [&] { order << QStringLiteral("accepted"); });
    connect(&body, &ColorPickerWidget::rejected, [&] { order << QStringLiteral("rejected"); });
    body.findChild<QDialogButtonBox*>("dialogButtonBox")->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(order, QStringList{QStringLiteral("rejected")});
}

void TestColorPickerWidget::comparisonChangeIsReported()
{
    ColorPickerWidget body;
    body.setColor(VtColor(Qt::blue));
    VtColorPickerWidget* picker = body.findChild<VtColorPicker*>("colorPicker")->body();
    // Moves the selection from swatch 0 to swatch 2, so the colour set next lands on a comparison
    // swatch rather than the first one.
    picker->swatch(0)->setSelected(false);
    picker->swatch(2)->setSelected(true);
    QSignalSpy changed(&body, &ColorPickerWidget::mainColorChanged);
    body.findChild<VtColorPicker*>("colorPicker")->setColor(VtColor(Qt::yellow), QString());
    // Setting the inner picker directly is still reported through the form, exactly once, with
    // yellow.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<VtColor>().getQColor(), QColor(Qt::yellow));
}

void TestColorPickerWidget::treeClickIsReported()
{
    ColorPickerWidget body;
    QSignalSpy changed(&body, &ColorPickerWidget::mainColorChanged);
    VtColorLibraryTreeView* tree = body.findChild<ColorTreeAndFilterWidget*>("colorTreeAndFilter")->getTreeView();
    const VtColor colour = VtColor::fromRgb8(1, 2, 3);
    // Emitted by hand on an unshown widget, so exactly one mainColorChanged shows the form
    // forwards tree clicks.
    emit tree->colorItemClicked(colour, QString());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<VtColor>().aName(), colour.aName());
}

void TestColorPickerWidget::fixtureData_data()
{
    QTest::addColumn<QList<FixtureProfile>>("profiles");
    QTest::addColumn<QString>("records");
    using P = ColorUtils::TintlockProfileID;
    // Records read profile:state. A profile given only as true gets 1, only as false 0, and both
    // 2: here 5 appears true and false, giving "5:2", and 7 only false, giving "7:0". In every row
    // a profile with state 2 comes after the others.
    QTest::newRow("mixed") << QList<FixtureProfile>{{P(5), true}, {P(7), false}, {P(5), false}} << "7:0 5:2";
    QTest::newRow("both on") << QList<FixtureProfile>{{P(5), true}, {P(7), true}} << "5:1 7:1";
    QTest::newRow("three of one") << QList<FixtureProfile>{{P(3), false}, {P(4), true}, {P(3), true}, {P(3), false}}
                                  << "4:1 3:2";
    // An empty profile list gives no records and an empty joined string.
    QTest::newRow("empty") << QList<FixtureProfile>{} << "";
}

void TestColorPickerWidget::fixtureData()
{
    QFETCH(QList<FixtureProfile>, profiles);
    QFETCH(QString, records);
    QStringList texts;
    for (const FixtureData& record : ColorPickerWidget::fixtureDataFromProfiles(profiles))
        texts << QStringLiteral("%1:%2").arg(int(record.profile)).arg(record.state);
    QCOMPARE(texts.join(QLatin1Char(' ')), records);

    ColorPickerWidget body;
    // The same list, the empty one included, is also handed to a widget; nothing is checked, so
    // the row only has to run without failing.
    body.setFixtureProfiles(profiles);
}

void TestColorPickerWidget::favouriteGoesToProjectSwatches()
{
    VtColorLibrary* library = VtColorLibrary::Instance();
    const QModelIndex before = library->getIndexOfListId(VtColorLibrary::ProjectSwatchesList);
    // The library is shared across tests, so the row count is read first; 0 stands for a list that
    // does not exist yet.
    const int count = before.isValid() ? library->rowCount(before) : 0;
    ColorPickerWidget body;
    body.setColor(VtColor(Qt::darkCyan));
    body.findChild<VtColorPicker*>("colorPicker")->addCurrentColorToFavorites();
    const QModelIndex list = library->getIndexOfListId(VtColorLibrary::ProjectSwatchesList);
    QCOMPARE(library->rowCount(list), count + 1);
    QCOMPARE(library->index(count, 0, list).data().toString(), QStringLiteral("Color"));
    // Adding to favourites must not write a userColors.xml file into the application support
    // folder.
    QVERIFY(!QFile::exists(VtColorLibrary::applicationSupportDir() + QStringLiteral("/userColors.xml")));
}

void TestColorPickerWidget::hidingSavesPickerSettings()
{
    ColorPickerWidget body;
    body.show();
    // show() alone writes neither key; both settings appear only once the widget is hidden.
    QVERIFY(!QSettings().contains(QStringLiteral("colorPickerZoomLevel")));
    body.hide();
    QSettings settings;
    QVERIFY(settings.contains(QStringLiteral("colorPickerZoomLevel")));
    QVERIFY(settings.contains(QStringLiteral("colorPickerTopSplitterState")));
}

QTEST_MAIN(TestColorPickerWidget)
#include "tst_colorpickerwidget.moc"
