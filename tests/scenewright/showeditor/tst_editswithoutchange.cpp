/*
 * Drives a whole program window with simulated clicks and keys, checking that edits which change
 * nothing leave the show, its saved file, the title and the unsaved mark as they were, and that
 * typed values are kept to the last digit. Each test opens a fresh window in one of two ways: on
 * the fixture map with exactvalues.sho opened through a hooked file chooser, or on the example map
 * with a writable copy of example.sho in a temporary folder. Boxes the window raises are gathered
 * in m_boxes. init clears stored settings, hooks and gathered boxes, and makes the group picker
 * accept at once. cleanup removes the save-output hook and the picker runner so that one test's
 * failing save cannot reach the next. Results are judged by showText of the root effect, the
 * window title and hasUnsavedChanges.
 */
#include "editortesting.h"
#include "mapmodelfixture.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showfilewriter.h"
#include "showfixture.h"
#include "windowtesting.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace EditorTesting;
using namespace WindowTesting;

// The show editor in the show program's window, used as a user does: an
// editor opened and closed without typing, or a time the editor refuses,
// leaves the show as it was and as saved as it was; a value typed is held
// to its last digit.
class TestEditsWithoutChange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void untypedReturnKeepsTheShow_data();
    void untypedReturnKeepsTheShow();
    void typedValueIsHeldExactly_data();
    void typedValueIsHeldExactly();
    void refusedBoxLeavesTheSaveAlone_data();
    void refusedBoxLeavesTheSaveAlone();
    void timeTypedBackMarksNothing_data();
    void timeTypedBackMarksNothing();
    void sameLinkTargetMarksNothing_data();
    void sameLinkTargetMarksNothing();

private:
    // exactvalues.sho (see showfixture.h) opened with Open Show in a window
    // on the fixture map, or the example map and a copy of its show.
    std::unique_ptr<DaroRaredodu> exactValuesWindow();
    std::unique_ptr<DaroRaredodu> exampleWindow();
    // Returns whether the window became active; without an active window the simulated keys would
    // not reach its fields.
    bool activate(DaroRaredodu& window);
    // The effect table of the window's meta widget, whose rows and cells the tests read and open.
    static QTableWidget* table(DaroRaredodu& window) { return window.metaWidget()->effectTable(); }
    // The keys, "\b" pressed as Backspace.
    static void typeKeys(QWidget* field, const QString& keys);

    // Holds the show copy that saves overwrite; the folder is removed along with the test object.
    QTemporaryDir m_dir;
    // Path of the copy, set by exampleWindow and read back after a save to compare the bytes on
    // disk.
    QString m_showCopy;
    // Boxes seen since init; tests expect it empty, or one entry per refused or failed step.
    QList<BoxSeen> m_boxes;
};

void TestEditsWithoutChange::initTestCase()
{
    // If the temporary folder cannot be made, no test can save, so the run stops here.
    QVERIFY(m_dir.isValid());
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initScenewrightResources();
}

void TestEditsWithoutChange::init()
{
    // Clears everything stored under the program's settings name, so every test starts from empty
    // settings.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    ShellHooks::reset();
    m_boxes.clear();
    // Recording is set up again after the clear so that boxes from this test alone are counted.
    recordBoxes(m_boxes);
    // The group picker, closed with OK and nothing clicked.
    MetaWidget::setGroupPickerRunner([](GroupPicker&) { return int(QDialog::Accepted); });
}

void TestEditsWithoutChange::cleanup()
{
    ShellHooks::reset();
    // An empty hook lets saves write normally again after a row that forced a write failure.
    ShowFileWriter::setOutputHook({});
    MetaWidget::setGroupPickerRunner({});
}

bool TestEditsWithoutChange::activate(DaroRaredodu& window)
{
    window.show();
    // The window is made active explicitly before waiting; qWaitForWindowActive returns false if
    // that does not happen within its timeout.
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

std::unique_ptr<DaroRaredodu> TestEditsWithoutChange::exactValuesWindow()
{
    // Returns null if the window does not activate or the opened show does not have exactly two
    // rows (Wide and Follower), so the caller's single QVERIFY(window) covers both cases.
    auto window = newWindow(ShowFixture::dataPath(QStringLiteral("fixture.map")));
    if (!activate(*window))
        return nullptr;
    // The chooser ignores its arguments and always answers with exactvalues.sho, so openShowAction
    // needs no dialog.
    ShellHooks::setOpenFileChooser([](QWidget*, const QString&, const QString&, const QString&) {
        return ShowFixture::dataPath(QStringLiteral("exactvalues.sho"));
    });
    runAction(*window, "openShowAction");
    if (table(*window)->rowCount() != 2)
        return nullptr;
    return window;
}

std::unique_ptr<DaroRaredodu> TestEditsWithoutChange::exampleWindow()
{
    // Saved over: a copy.
    m_showCopy = m_dir.filePath(QStringLiteral("example.sho"));
    // QFile::copy does not overwrite an existing file, so a copy left by an earlier test is
    // removed first.
    QFile::remove(m_showCopy);
    if (!QFile::copy(ShowFixture::examplePath(QStringLiteral("example.sho")), m_showCopy))
        return nullptr;
    // A copy keeps its source's permissions; the owner is given write access so that saving over
    // the copy can succeed.
    QFile::setPermissions(m_showCopy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    auto window = newWindow(ShowFixture::examplePath(QStringLiteral("example.map")), m_showCopy);
    if (!activate(*window))
        return nullptr;
    return window;
}

// Sends one click per character. For example, "12\b\b0.000" types 1 and 2, erases both, then types
// 0.000, so the box ends with "0.000".
void TestEditsWithoutChange::typeKeys(QWidget* field, const QString& keys)
{
    for (const QChar key : keys) {
        if (key == QLatin1Char('\b'))
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, QString(key));
    }
}

void TestEditsWithoutChange::untypedReturnKeepsTheShow_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<int>("column");
    // Wide: priority 3,000,000,000, fixed 1234.567 s to 1235.678 s, fades
    // 1234.567 s and 1.5 s. Follower: linked from 1236.189 s to 1238.023 s.
    const QList<QPair<const char*, int>> cells{
        {"name", MetaWidget::NameColumn},      {"group", MetaWidget::GroupColumn},
        {"priority", MetaWidget::PriorityColumn}, {"start", MetaWidget::StartColumn},
        {"end", MetaWidget::EndColumn},        {"fade in", MetaWidget::FadeInColumn},
        {"fade out", MetaWidget::FadeOutColumn}};
    // Two effects times seven cells gives fourteen rows, named as effect then cell, such as "Wide
    // start".
    for (const char* effect : {"Wide", "Follower"}) {
        for (const auto& cell : cells) {
            const QString name = QStringLiteral("%1 %2").arg(QLatin1String(effect), QLatin1String(cell.first));
            QTest::newRow(qPrintable(name)) << QString::fromLatin1(effect) << cell.second;
        }
    }
}

void TestEditsWithoutChange::untypedReturnKeepsTheShow()
{
    QFETCH(QString, effect);
    QFETCH(int, column);
    auto window = exactValuesWindow();
    QVERIFY(window);
    const QString title = window->windowTitle();
    Effect* wide = effectNamed(*window, QStringLiteral("Wide"));
    // 3,000,000,000 is above the largest signed 32-bit int, so it is compared as unsigned; the
    // begin value 1234567 is 1234.567 s held in milliseconds.
    QCOMPARE(wide->getPriority(), 3000000000u);
    QCOMPARE(wide->getBegin(), 1234567);
    QCOMPARE(wide->getEnd(), 1235678);
    QVERIFY(!window->hasUnsavedChanges());
    // Everything that could change is captured before editing: the show text, the row names and
    // the target cell's text.
    const QString show = showText(window->rootEffect());
    const auto rowNames = [&window] {
        QStringList names;
        for (int row = 0; row < table(*window)->rowCount(); ++row)
            names << table(*window)->item(row, MetaWidget::NameColumn)->text();
        return names;
    };
    const QStringList names = rowNames();
    const QString cellBefore = table(*window)->item(rowOf(*window, effect), column)->text();

    // Twice, as a user who is not sure the first took.
    for (int time = 0; time < 2; ++time) {
        // The editor is opened afresh in each round because Return closes it.
        QWidget* field = openCellEditor(*window, effect, column);
        QVERIFY(field);
        QTest::keyClick(field, Qt::Key_Return);
        // The view commits by a queued call.
        QCoreApplication::processEvents();
    }

    // After two untyped commits, the show text, the unsaved mark, the box list, the title, the row
    // order, the cell text and Wide's raw numbers must all be unchanged.
    QCOMPARE(showText(window->rootEffect()), show);
    QVERIFY(!window->hasUnsavedChanges());
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(rowNames(), names);
    QCOMPARE(table(*window)->item(rowOf(*window, effect), column)->text(), cellBefore);
    QCOMPARE(wide->getPriority(), 3000000000u);
    QCOMPARE(wide->getBegin(), 1234567);
    QCOMPARE(wide->getEnd(), 1235678);
}

void TestEditsWithoutChange::typedValueIsHeldExactly_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved"); // an element the file then holds
    QTest::addColumn<QString>("shown");
    const int priority = MetaWidget::PriorityColumn;
    const int start = MetaWidget::StartColumn;
    const int end = MetaWidget::EndColumn;
    // 2147483648 is one past the largest signed 32-bit int, and 4294967295 is the largest unsigned
    // one; both must be kept without wrapping.
    QTest::newRow("priority 2^31") << "Wide" << priority << "2147483648"
                                   << "<priority>2147483648</priority>" << "2147483648";
    QTest::newRow("priority largest") << "Follower" << priority << "4294967295"
                                      << "<priority>4294967295</priority>" << "4294967295";
    QTest::newRow("start to the ms") << "Wide" << start << "1234.568"
                                     << "<startfixedtime>1234568</startfixedtime>" << "1234.568";
    // The end is stored as its distance from the start: 1236.789 s minus Wide's start of 1234.567
    // s is 2.222 s, held as 2222.
    QTest::newRow("end to the ms") << "Wide" << end << "1236.789"
                                   << "<endfixedtime>2222</endfixedtime>" << "1236.789";
    QTest::newRow("linked start to the ms") << "Follower" << start << "1300.001"
                                            << "<startfixedtime>1300001</startfixedtime>" << "1300.001";
    // Follower starts at 1236.189 s, so an end typed as 1240.007 s is 3.818 s later and is stored
    // as 3818.
    QTest::newRow("linked end to the ms") << "Follower" << end << "1240.007"
                                          << "<endfixedtime>3818</endfixedtime>" << "1240.007";
}

void TestEditsWithoutChange::typedValueIsHeldExactly()
{
    QFETCH(QString, effect);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(QString, shown);
    auto window = exactValuesWindow();
    QVERIFY(window);

    QWidget* field = openCellEditor(*window, effect, column);
    QVERIFY(field);
    // Ctrl+A selects the text already in the field, so the typed value replaces it rather than
    // being added to it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, typed);
    QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::processEvents();

    QVERIFY(m_boxes.isEmpty());
    QVERIFY(window->hasUnsavedChanges());
    QCOMPARE(table(*window)->item(rowOf(*window, effect), column)->text(), shown);
    const QString show = showText(window->rootEffect());
    // On failure, the whole show text is printed to show which element differed.
    QVERIFY2(show.contains(saved), qPrintable(show));
}

void TestEditsWithoutChange::refusedBoxLeavesTheSaveAlone_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("savedFirst"); // typed and saved before the refused time
    QTest::addColumn<bool>("saveFails");
    QTest::addColumn<bool>("unsaved");  // afterwards
    QTest::addColumn<QString>("field"); // the effect's field afterwards, in its file's element
    // Amber wash starts at 0 for 10 s; Corner accents starts 2 s after the
    // start of White on the chase and ends with its end.
    QTest::newRow("start") << "Amber wash" << "m_startFixedLineEdit" << QString() << false << false
                           << "<startfixedtime>0</startfixedtime>";
    QTest::newRow("duration") << "Amber wash" << "m_endFixedLineEdit" << QString() << false << false
                              << "<endfixedtime>10000</endfixedtime>";
    QTest::newRow("start offset") << "Corner accents" << "m_startLinkOffsetLineEdit" << QString() << false
                                  << false << "<startlinkoffset>2000</startlinkoffset>";
    QTest::newRow("end offset") << "Corner accents" << "m_endLinkOffsetLineEdit" << QString() << false
                                << false << "<endlinkoffset>0</endlinkoffset>";
    // The file holds the time saved, the show the time before it.
    QTest::newRow("start saved, then refused") << "Amber wash" << "m_startFixedLineEdit" << "5" << false
                                               << true << "<startfixedtime>0</startfixedtime>";
    // A save that failed wrote nothing: the file holds what the show holds.
    QTest::newRow("start, the save failing") << "Amber wash" << "m_startFixedLineEdit" << "5" << true
                                             << false << "<startfixedtime>0</startfixedtime>";
}

// Each row selects the effect, types 100000 s into one time box (more than a day's 86400 s), saves
// around that typing, then presses Return and expects exactly one one-day box. After that, the box
// goes back to its text from before the typing, the show still holds the given element, and the
// unsaved mark matches the row.
void TestEditsWithoutChange::refusedBoxLeavesTheSaveAlone()
{
    QFETCH(QString, effect);
    QFETCH(QString, box);
    QFETCH(QString, savedFirst);
    QFETCH(bool, saveFails);
    QFETCH(bool, unsaved);
    QFETCH(QString, field);
    auto window = exampleWindow();
    QVERIFY(window);
    const QString title = window->windowTitle();
    QCOMPARE(title, QStringLiteral("Orvane Scenewright ") + m_showCopy);
    clickCell(*window, effect, MetaWidget::NameColumn);
    auto* line = window->metaWidget()->findChild<QLineEdit*>(box);
    QVERIFY(line && line->isEnabled());
    const QString shown = line->text();
    QVERIFY(!window->hasUnsavedChanges());
    if (saveFails) {
        // The hook marks the stream as failed, so the save goes through its failure path and
        // raises one box without changing the file.
        ShowFileWriter::setOutputHook(
            [](QSaveFile&, QTextStream& stream) { stream.setStatus(QTextStream::WriteFailed); });
    }

    QTest::mouseClick(line, Qt::LeftButton);
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    if (!savedFirst.isEmpty()) {
        QTest::keyClicks(line, savedFirst);
        runAction(*window, "saveShowAction");
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    }
    QTest::keyClicks(line, QStringLiteral("100000"));
    // With nothing saved first, the save comes after 100000 is typed but before Return commits it,
    // so the file holds the show as it was.
    if (savedFirst.isEmpty())
        runAction(*window, "saveShowAction");
    // Focus must still be in the box, so the Return below is handled by that box.
    QVERIFY(line->hasFocus());
    // The show holds the time before the editing while the box shows one
    // beyond a day.
    QVERIFY2(showText(window->rootEffect()).contains(field), qPrintable(field));
    // The file is read before Return, so the comparison below proves that the refusal did not need
    // a new save; an unreadable file gives an empty array.
    const QByteArray file = [this] {
        QFile saved(m_showCopy);
        return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
    }();

    const int boxesBefore = m_boxes.size(); // a failed save's own
    QCOMPARE(boxesBefore, saveFails ? 1 : 0);
    QTest::keyClick(line, Qt::Key_Return);
    // Exactly one more box appears, and it must be the one-day refusal.
    QCOMPARE(m_boxes.size(), boxesBefore + 1);
    QVERIFY(isOneDayError(m_boxes.last()));
    QCOMPARE(line->text(), shown);
    const QString show = showText(window->rootEffect());
    QVERIFY2(show.contains(field), qPrintable(show));
    QCOMPARE(window->hasUnsavedChanges(), unsaved);
    QCOMPARE(window->windowTitle(), title);
    // The file compares to the show only when the save succeeded and nothing is marked unsaved; in
    // the other rows the file's content is not checked here.
    if (!unsaved && !saveFails)
        QCOMPARE(QString::fromUtf8(file), show);
    // The key again has nothing more to refuse or to mark.
    QTest::keyClick(line, Qt::Key_Return);
    // A second Return after the refusal adds no box and does not change the unsaved mark.
    QCOMPARE(m_boxes.size(), boxesBefore + 1);
    QCOMPARE(window->hasUnsavedChanges(), unsaved);
}

void TestEditsWithoutChange::timeTypedBackMarksNothing_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys"); // "\b" a Backspace
    // Amber wash starts at 0 for 10 s.
    QTest::newRow("start typed back") << "m_startFixedLineEdit" << "5\b0";
    // "0.000" differs in text from the 0 the box showed but is the same time, so it must not mark
    // the show.
    QTest::newRow("start emptied, then 0") << "m_startFixedLineEdit" << "12\b\b0.000";
    QTest::newRow("duration typed back") << "m_endFixedLineEdit" << "100\b";
    QTest::newRow("duration typed as it is") << "m_endFixedLineEdit" << "10";
}

void TestEditsWithoutChange::timeTypedBackMarksNothing()
{
    QFETCH(QString, box);
    QFETCH(QString, keys);
    auto window = exampleWindow();
    QVERIFY(window);
    const QString show = showText(window->rootEffect());
    clickCell(*window, QStringLiteral("Amber wash"), MetaWidget::NameColumn);
    auto* line = window->metaWidget()->findChild<QLineEdit*>(box);
    QVERIFY(line && line->isEnabled());

    QTest::mouseClick(line, Qt::LeftButton);
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    // The final text equals the stored value in every row, so Return must find no change to
    // commit.
    typeKeys(line, keys);
    QTest::keyClick(line, Qt::Key_Return);
    QCOMPARE(showText(window->rootEffect()), show);
    QVERIFY(m_boxes.isEmpty());
    // No box, no change to the show and no unsaved mark means that text equal in value counts as
    // no edit.
    QVERIFY(!window->hasUnsavedChanges());
}

void TestEditsWithoutChange::sameLinkTargetMarksNothing_data()
{
    QTest::addColumn<QString>("combo");
    // Corner accents starts and ends linked to White on the chase.
    QTest::newRow("start") << "m_startLinkEffectComboBox";
    QTest::newRow("end") << "m_endLinkEffectComboBox";
}

void TestEditsWithoutChange::sameLinkTargetMarksNothing()
{
    QFETCH(QString, combo);
    auto window = exampleWindow();
    QVERIFY(window);
    const QString show = showText(window->rootEffect());
    clickCell(*window, QStringLiteral("Corner accents"), MetaWidget::NameColumn);
    auto* target = window->metaWidget()->findChild<QComboBox*>(combo);
    QVERIFY(target && target->isEnabled());
    QCOMPARE(target->currentText(), QStringLiteral("White on the chase"));

    // The list opened and its entry taken as it is, twice.
    for (int time = 0; time < 2; ++time) {
        // A mouse click opens the popup list; the popup appears asynchronously, so QTRY_VERIFY
        // polls until it is visible or hidden.
        QTest::mouseClick(target, Qt::LeftButton);
        QAbstractItemView* list = target->view();
        QTRY_VERIFY(list->isVisible());
        // Return takes the list's current entry, which is the target already set, so the selection
        // is re-chosen without changing.
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
    }
    QCOMPARE(target->currentText(), QStringLiteral("White on the chase"));
    // After two unchanged picks, the target, the show text and the unsaved mark must be as before.
    QCOMPARE(showText(window->rootEffect()), show);
    QVERIFY(!window->hasUnsavedChanges());
}

QTEST_MAIN(TestEditsWithoutChange)
#include "tst_editswithoutchange.moc"
