/*
 * Drives the example map and show through the editor window as a user would, then checks the
 * table, the parameter box, the root effect's times and the saved file. Each test opens a fresh
 * window with exampleWindow, finds rows and effects by name through the WindowTesting helpers, and
 * answers any boxes through ModalAnswerer or ShellHooks. init clears the settings and resets the
 * hooks before each test, and cleanup resets the hooks again so no chooser or exit handler set by
 * one test reaches the next. timeBoxes turns the start and end boxes into a single string, so that
 * cellEditsShowInTheTimeBoxes can compare what the boxes show against its data rows.
 */
#include "daroraredodu.h"
#include "effect.h"
#include "mapmodelfixture.h"
#include "metaeffect.h"
#include "metawidget.h"
#include "modalanswerer.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "windowtesting.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace WindowTesting;

// The example map and show in the show program's window, edited as a user
// does: clicks on the table's rows and cells, the buttons, the toolbar and
// menu actions, and the boxes they open answered by clicks.
class TestExampleShowEditing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void deletingALinkTargetKeepsTheShowsTiming();
    void aNewOrOpenedShowHasNothingToSave();
    void aNestedShowsRowLeavesNoFormOfAnother();
    // QtTest runs cellEditsShowInTheTimeBoxes once for each row added here and fetches the columns
    // by name.
    void cellEditsShowInTheTimeBoxes_data();
    void cellEditsShowInTheTimeBoxes();

private:
    static QString examplePath(const QString& name);
    std::unique_ptr<DaroRaredodu> exampleWindow();
    static QTableWidget* table(DaroRaredodu& window) { return window.metaWidget()->effectTable(); }
    static QString boxTitle(DaroRaredodu& window);
    // What the start and end boxes show, as "start: fixed 3 | end: fixed 8".
    static QString timeBoxes(DaroRaredodu& window);
    // Returns an empty array when the file cannot be opened, so a missing save makes the later
    // parse fail instead of crashing.
    static QByteArray fileBytes(const QString& name);

    // Lives for the whole test case, so files saved by one test stay until the object is
    // destroyed.
    QTemporaryDir m_dir;
};

void TestExampleShowEditing::initTestCase()
{
    // The temporary folder is checked first, because a save path built from an invalid folder
    // would point nowhere.
    QVERIFY(m_dir.isValid());
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initScenewrightResources();
    // Both example files must be found through examplePath before any test opens a window on them.
    QVERIFY(QFile::exists(examplePath(QStringLiteral("example.map"))));
    QVERIFY(QFile::exists(examplePath(QStringLiteral("example.sho"))));
}

void TestExampleShowEditing::init()
{
    // Cleared before each test so that settings written by an earlier test's window cannot change
    // what the next window shows or asks.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    ShellHooks::reset();
}

void TestExampleShowEditing::cleanup()
{
    ShellHooks::reset();
}

QString TestExampleShowEditing::examplePath(const QString& name)
{
    // The examples folder is found relative to the SCENEWRIGHT_TEST_DATA folder, and cleanPath
    // collapses the ".." parts into a plain path.
    return QDir::cleanPath(QStringLiteral(SCENEWRIGHT_TEST_DATA "/../../../examples/") + name);
}

std::unique_ptr<DaroRaredodu> TestExampleShowEditing::exampleWindow()
{
    auto window = std::make_unique<DaroRaredodu>(examplePath(QStringLiteral("example.map")),
                                                 examplePath(QStringLiteral("example.sho")), false);
    window->show();
    QApplication::setActiveWindow(window.get());
    // Returning null when the window never becomes active makes each caller's QVERIFY(window) stop
    // the test, rather than sending clicks to a window without focus.
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

QString TestExampleShowEditing::boxTitle(DaroRaredodu& window)
{
    // The box title names the selected effect, so comparing it tells whether a click on a row
    // actually selected that row.
    return window.metaWidget()->findChild<QGroupBox*>(QStringLiteral("m_effectGroupBox"))->title();
}

QByteArray TestExampleShowEditing::fileBytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestExampleShowEditing::deletingALinkTargetKeepsTheShowsTiming()
{
    auto window = exampleWindow();
    QVERIFY(window);
    MetaWidget* editor = window->metaWidget();
    QTableWidget* view = table(*window);
    // The show's total end of 18000 ms is the baseline that the deletion and the new effect must
    // leave unchanged.
    QCOMPARE(window->rootEffect()->getEnd(), 18000);

    // "Corner accents" starts 2 s after the start of "White on the chase"
    // and ends with it.
    clickCell(*window, QStringLiteral("White on the chase"), MetaWidget::NameColumn);
    // This confirms that the delete button will act on "White on the chase" and not on some other
    // selected row.
    QCOMPARE(boxTitle(*window), QStringLiteral("White on the chase Parameters"));
    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("m_deleteEffectButton")),
                      Qt::LeftButton);
    // The example show opens with three rows, so two rows remain after the delete.
    QCOMPARE(view->rowCount(), 2);
    QVERIFY(!effectNamed(*window, QStringLiteral("White on the chase")));

    // Its times stay, as fixed ones: no link marks, no id of the gone effect.
    Effect* accents = effectNamed(*window, QStringLiteral("Corner accents"));
    QVERIFY(accents);
    // The row is looked up again on each call, because deleting and adding effects shift the rows.
    // A start or end cell that carries an icon gets "(link)" appended, which is why "12 18" means
    // two plain fixed times.
    const auto timesShown = [&] {
        const int row = rowOf(*window, QStringLiteral("Corner accents"));
        QTableWidgetItem* start = view->item(row, MetaWidget::StartColumn);
        QTableWidgetItem* end = view->item(row, MetaWidget::EndColumn);
        return QStringLiteral("%1%2 %3%4")
            .arg(start->text(), start->icon().isNull() ? "" : "(link)", end->text(),
                 end->icon().isNull() ? "" : "(link)");
    };
    QCOMPARE(timesShown(), QStringLiteral("12 18"));
    QCOMPARE(accents->getStartType(), Effect::StartFixed);
    QCOMPARE(accents->getStartFixedTime(), 12000u);
    QCOMPARE(accents->getEndType(), Effect::EndFixed);
    // The end's fixed time is held as 6000 ms past the start: 12000 plus 6000 gives the 18 s shown
    // in the table.
    QCOMPARE(accents->getEndFixedTime(), 6000u);
    QCOMPARE(accents->getStartLinkEid(), -1);
    QCOMPARE(accents->getEndLinkEid(), -1);

    // Its start and end boxes, once it is selected, show the fixed times.
    clickCell(*window, QStringLiteral("Corner accents"), MetaWidget::NameColumn);
    QVERIFY(editor->findChild<QRadioButton*>(QStringLiteral("m_startFixedRadioButton"))->isChecked());
    QCOMPARE(editor->findChild<QLineEdit*>(QStringLiteral("m_startFixedLineEdit"))->text(), QStringLiteral("12"));
    QCOMPARE(editor->findChild<QLineEdit*>(QStringLiteral("m_endFixedLineEdit"))->text(), QStringLiteral("6"));

    // A new effect (its group picker answered OK) moves nothing.
    {
        // The braces limit the answerer to the New Effect click. It must see exactly one box, the
        // group picker, and that box must have no text.
        ModalAnswerer answers({ModalAnswerer::press(QStringLiteral("OK"))});
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("m_newEffectButton")),
                          Qt::LeftButton);
        QCOMPARE(answers.unexpected(), QStringList());
        QCOMPARE(answers.seen().size(), 1);
        QCOMPARE(answers.seen().first().title, QStringLiteral("Group Picker"));
        QCOMPARE(answers.seen().first().text, QString());
    }
    QCOMPARE(view->rowCount(), 3);
    QCOMPARE(timesShown(), QStringLiteral("12 18"));
    QCOMPARE(accents->getBegin(), 12000);
    QCOMPARE(accents->getEnd(), 18000);
    QCOMPARE(window->rootEffect()->getEnd(), 18000);
    auto* total = window->findChild<QLabel*>(QStringLiteral("m_totalTimeLabel"));
    QVERIFY(total);
    // QTRY_COMPARE keeps processing events until the label catches up, because the total time
    // label may update after the click has returned.
    QTRY_COMPARE(total->text(), QStringLiteral("18.000000"));

    // Saved, the file names no effect it does not hold.
    const QString saved = m_dir.filePath(QStringLiteral("deleted.sho"));
    // Replacing the file chooser with a hook that returns a path in the temporary folder means
    // Save As writes there without any dialog appearing.
    ShellHooks::setSaveFileChooser([&](QWidget*, const QString&, const QString&, const QString&) { return saved; });
    runAction(*window, "saveShowAsAction");
    QDomDocument document;
    QVERIFY(document.setContent(fileBytes(saved)));
    QStringList dangling;
    // A std::function is used so that the lambda can call itself for nested effects.
    const std::function<void(const QDomElement&)> check = [&](const QDomElement& show) {
        // The ids of one level's direct child effects are collected before any links are checked,
        // so each link is checked only against its siblings. The starting value keeps any link
        // that holds it out of the dangling list.
        QSet<QString> held{QStringLiteral("4294967295")};
        for (QDomElement e = show.firstChildElement(QStringLiteral("effect")); !e.isNull();
             e = e.nextSiblingElement(QStringLiteral("effect")))
            held.insert(e.firstChildElement(QStringLiteral("eid")).text());
        for (QDomElement e = show.firstChildElement(QStringLiteral("effect")); !e.isNull();
             e = e.nextSiblingElement(QStringLiteral("effect"))) {
            for (const char* tag : {"startlinkeid", "endlinkeid"}) {
                const QString id = e.firstChildElement(QLatin1String(tag)).text();
                if (!held.contains(id))
                    dangling << e.firstChildElement(QStringLiteral("name")).text() + ":" + tag + "=" + id;
            }
            // Each effect is searched in turn as a nested show of its own.
            check(e);
        }
    };
    check(document.documentElement());
    QCOMPARE(dangling, QStringList());
}

void TestExampleShowEditing::aNewOrOpenedShowHasNothingToSave()
{
    // The example file is read before the window opens, so the final comparison proves that
    // nothing was written to it.
    const QByteArray example = fileBytes(examplePath(QStringLiteral("example.sho")));
    auto window = exampleWindow();
    QVERIFY(window);
    MetaWidget* editor = window->metaWidget();
    QTableWidget* view = table(*window);

    // An edited cell: Amber wash fades in over 1.5 s.
    const int row = rowOf(*window, QStringLiteral("Amber wash"));
    QTableWidgetItem* fadeIn = view->item(row, MetaWidget::FadeInColumn);
    clickCell(*window, QStringLiteral("Amber wash"), MetaWidget::FadeInColumn);
    // A double-click on the cell opens its editor. The editor then has the focus, so it is found
    // through focusWidget.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                       view->visualItemRect(fadeIn).center());
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(field);
    // Selecting all first makes the typed text replace the cell's value instead of adding to it;
    // "1.5" s is stored as 1500 ms.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("1.5"));
    QTest::keyClick(field, Qt::Key_Return);
    // The view commits the typed text once the key's event is done.
    QTRY_COMPARE(effectNamed(*window, QStringLiteral("Amber wash"))->getFadeIn(), 1500u);
    QVERIFY(editor->isModified());

    // New Show, the changes not wanted.
    ModalAnswerer answers({ModalAnswerer::press(QStringLiteral("No"))});
    runAction(*window, "newShowAction");
    QCOMPARE(answers.unexpected(), QStringList());
    QCOMPARE(answers.seen().size(), 1);
    QCOMPARE(answers.seen().first().title, QStringLiteral("Scenewright"));
    QCOMPARE(answers.seen().first().text,
             QStringLiteral("Do you want to save changes to your current show?\n"));
    // A new show has no rows, and because the changes were refused it counts as unmodified.
    QCOMPARE(view->rowCount(), 0);
    QVERIFY(!editor->isModified());

    // Opening a show has nothing to ask about.
    ShellHooks::setOpenFileChooser([](QWidget*, const QString&, const QString&, const QString&) {
        return examplePath(QStringLiteral("example.sho"));
    });
    runAction(*window, "openShowAction");
    QCOMPARE(answers.seen().size(), 1);
    QCOMPARE(view->rowCount(), 3);

    // Nor has Exit: the program ends, the file untouched.
    int exitCode = -1;
    // The hook records the exit code, so Exit ends nothing in the test process and the code can be
    // checked.
    ShellHooks::setExitHandler([&exitCode](int code) { exitCode = code; });
    runAction(*window, "exitAction");
    QCOMPARE(answers.seen().size(), 1);
    QCOMPARE(exitCode, 0);
    QCOMPARE(fileBytes(examplePath(QStringLiteral("example.sho"))), example);
}

void TestExampleShowEditing::aNestedShowsRowLeavesNoFormOfAnother()
{
    auto window = exampleWindow();
    QVERIFY(window);
    MetaWidget* editor = window->metaWidget();
    Effect* amber = effectNamed(*window, QStringLiteral("Amber wash"));
    QVERIFY(amber);
    auto* frame = editor->findChild<QFrame*>(QStringLiteral("m_effectParameterFrame"));
    QVERIFY(frame);
    // What a user could change in the box: its enabled, visible controls.
    const auto controls = [frame] {
        QStringList found;
        for (QWidget* widget : frame->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget)
                                 || qobject_cast<QAbstractSpinBox*>(widget)
                                 || qobject_cast<QAbstractSlider*>(widget) || qobject_cast<QComboBox*>(widget);
            if (control && widget->isVisibleTo(frame) && widget->isEnabled())
                found << widget->objectName();
        }
        return found;
    };

    clickCell(*window, QStringLiteral("Amber wash"), MetaWidget::NameColumn);
    QCOMPARE(boxTitle(*window), QStringLiteral("Amber wash Parameters"));
    QVERIFY(editor->effectWidget());
    // Amber wash has a form of its own, so its box holds at least one control.
    QVERIFY(!controls().isEmpty());

    clickCell(*window, QStringLiteral("Corner accents"), MetaWidget::NameColumn);
    QCOMPARE(boxTitle(*window), QStringLiteral("Corner accents Parameters"));
    // Corner accents has no effect form, so any control still found in the frame would be one left
    // over from Amber wash.
    QVERIFY(!editor->effectWidget());
    QCOMPARE(controls(), QStringList());
    // Its start and end are its own.
    QVERIFY(editor->findChild<QRadioButton*>(QStringLiteral("m_startLinkedRadioButton"))->isChecked());

    // Back to Amber wash: its form again.
    clickCell(*window, QStringLiteral("Amber wash"), MetaWidget::NameColumn);
    QCOMPARE(boxTitle(*window), QStringLiteral("Amber wash Parameters"));
    // Returning to Amber wash must bring its form back, because the Corner accents selection
    // removed it.
    QVERIFY(editor->effectWidget());
}

QString TestExampleShowEditing::timeBoxes(DaroRaredodu& window)
{
    MetaWidget* editor = window.metaWidget();
    // The prefix is joined to each suffix to name a widget; for example "m_start" plus
    // "FixedRadioButton" gives m_startFixedRadioButton. Fixed is tried first, then linked, then
    // cycles (for the end only), and "none" is returned when no choice is checked.
    const auto side = [editor](const QString& prefix) {
        const auto checked = [&](const char* name) {
            return editor->findChild<QRadioButton*>(prefix + QLatin1String(name))->isChecked();
        };
        const auto text = [&](const char* name) {
            return editor->findChild<QLineEdit*>(prefix + QLatin1String(name))->text();
        };
        if (checked("FixedRadioButton"))
            return QStringLiteral("fixed ") + text("FixedLineEdit");
        if (checked("LinkedRadioButton"))
            return QStringLiteral("linked %1 of %2 + %3")
                .arg(checked("LinkStartRadioButton") ? "start" : "end",
                     editor->findChild<QComboBox*>(prefix + QLatin1String("LinkEffectComboBox"))->currentText(),
                     text("LinkOffsetLineEdit"));
        // Only the end side has a cycles choice, so the start side skips straight to "none".
        if (prefix == QLatin1String("m_end") && checked("CyclesRadioButton"))
            return QStringLiteral("cycles ")
                   + editor->findChild<QAbstractSpinBox*>(QStringLiteral("m_endCyclesSpinBox"))->text();
        return QStringLiteral("none");
    };
    // For Amber wash as opened, this gives "start: fixed 0 | end: fixed 10".
    return QStringLiteral("start: %1 | end: %2").arg(side(QStringLiteral("m_start")), side(QStringLiteral("m_end")));
}

void TestExampleShowEditing::cellEditsShowInTheTimeBoxes_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QStringList>("edits"); // "Start 3", "End 8" typed in the cells; "cycles" chosen
    QTest::addColumn<QString>("shown");     // the effect whose boxes are read after the edits
    QTest::addColumn<QString>("boxes");
    // Amber wash: 0 s for 10 s. White on the chase: from Amber wash's end
    // for 8 s. Corner accents: from 2 s after the start of White on the
    // chase (12 s) to its end (18 s).
    const QString amber = QStringLiteral("Amber wash");
    const QString white = QStringLiteral("White on the chase");
    const QString accents = QStringLiteral("Corner accents");
    // Typing End 8 on Amber wash, which starts at 0, leaves its end box reading fixed 8.
    QTest::newRow("End 8") << amber << QStringList{"End 8"} << amber << "start: fixed 0 | end: fixed 8";
    QTest::newRow("Start 3") << amber << QStringList{"Start 3"} << amber << "start: fixed 3 | end: fixed 10";
    QTest::newRow("End 8, then Start 3") << amber << QStringList{"End 8", "Start 3"} << amber
                                         << "start: fixed 3 | end: fixed 8";
    QTest::newRow("cycles chosen, then End 8") << amber << QStringList{"cycles", "End 8"} << amber
                                               << "start: fixed 0 | end: fixed 8";
    QTest::newRow("linked start, Start 3") << white << QStringList{"Start 3"} << white
                                           << "start: fixed 3 | end: fixed 8";
    // White on the chase starts at Amber wash's end, 10 s, so End 20 gives an end box of fixed 10
    // (20 minus 10), while the start keeps its link.
    QTest::newRow("linked start, End 20") << white << QStringList{"End 20"} << white
                                          << "start: linked end of Amber wash + 0 | end: fixed 10";
    // Corner accents starts at 12 s, so End 15 gives an end box of fixed 3 (15 minus 12), while
    // the start keeps its link with an offset of 2.
    QTest::newRow("linked end, End 15") << accents << QStringList{"End 15"} << accents
                                        << "start: linked start of White on the chase + 2 | end: fixed 3";
    // The effect that follows the edited one moves; its rule stays a link.
    QTest::newRow("Start 3, the follower selected") << amber << QStringList{"Start 3"} << white
                                                    << "start: linked end of Amber wash + 0 | end: fixed 8";
}

void TestExampleShowEditing::cellEditsShowInTheTimeBoxes()
{
    QFETCH(QString, effect);
    QFETCH(QStringList, edits);
    QFETCH(QString, shown);
    QFETCH(QString, boxes);
    auto window = exampleWindow();
    QVERIFY(window);
    MetaWidget* editor = window->metaWidget();
    clickCell(*window, effect, MetaWidget::NameColumn);

    for (const QString& edit : qAsConst(edits)) {
        // The cycles choice is made by clicking the radio button, and the effect's end type is
        // checked right away before the next edit.
        if (edit == QLatin1String("cycles")) {
            QTest::mouseClick(editor->findChild<QRadioButton*>(QStringLiteral("m_endCyclesRadioButton")),
                              Qt::LeftButton);
            QCOMPARE(effectNamed(*window, effect)->getEndType(), Effect::EndCycles);
            continue;
        }
        // An edit such as "End 8" splits into the column word "End" and the text "8" that is typed
        // into the cell.
        const QStringList parts = edit.split(QLatin1Char(' '));
        const int column = parts.first() == QLatin1String("Start") ? MetaWidget::StartColumn : MetaWidget::EndColumn;
        QWidget* field = openCellEditor(*window, effect, column);
        QVERIFY2(field, qPrintable(edit));
        // Ctrl+A selects the cell's current text so that the typed value replaces it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, parts.last());
        QTest::keyClick(field, Qt::Key_Return);
        // The delegate commits by a queued call.
        QCoreApplication::processEvents();
        const Effect* edited = effectNamed(*window, effect);
        // The typed seconds are compared in milliseconds; for example "8" becomes qRound(8.0 *
        // 1000) = 8000, checked against the effect's begin or end.
        QCOMPARE(column == MetaWidget::StartColumn ? edited->getBegin() : edited->getEnd(),
                 qRound(parts.last().toDouble() * 1000));
    }
    // Clicking another effect rebuilds the boxes from that effect, so "the follower selected"
    // reads White on the chase after Amber wash was edited.
    if (shown != effect)
        clickCell(*window, shown, MetaWidget::NameColumn);
    QCOMPARE(timeBoxes(*window), boxes);
    // What the effect holds: selected anew, the boxes read the same.
    const QString other = shown == QLatin1String("Amber wash") ? QStringLiteral("White on the chase")
                                                                : QStringLiteral("Amber wash");
    clickCell(*window, other, MetaWidget::NameColumn);
    clickCell(*window, shown, MetaWidget::NameColumn);
    QCOMPARE(timeBoxes(*window), boxes);
    // Every data row makes at least one change, so the window must report unsaved changes.
    QVERIFY(window->hasUnsavedChanges());
}

QTEST_MAIN(TestExampleShowEditing)
#include "tst_exampleshowediting.moc"
