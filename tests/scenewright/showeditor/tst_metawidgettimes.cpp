/*
 * Tests the show editor's time entry by driving it with real clicks and keystrokes in an active
 * window. soloShow and linkedShow each build a fresh editor whose times are settled and whose
 * modified flag is cleared. typeIntoCell and typeIntoBox then type into a table cell or a
 * parameter box. Each test checks the effect times, the saved show text, what the cell or box
 * shows, and the boxes recorded in m_boxes. init starts recording boxes and stubs the group picker
 * before each data row, and cleanup removes both.
 */
#include "editortesting.h"
#include "effectengine.h"
#include "mapmodelfixture.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showfixture.h"
#include "windowtesting.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace EditorTesting;
using namespace WindowTesting;

// Times and values typed into the show editor's cells and its start and
// end boxes, as a user types them: a time beyond one day is refused with the
// one-day message and nothing of the show changes; what the show takes
// otherwise than typed is what the cell or box shows.
class TestMetaWidgetTimes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Each *_data slot adds the rows that QtTest runs one by one through the slot of the same
    // name.
    void typedTimes_data();
    void typedTimes();
    void cellShowsWhatTheShowHolds_data();
    void cellShowsWhatTheShowHolds();

    void refusedBoxTimeMovesNothing_data();
    void refusedBoxTimeMovesNothing();
    void boxShowsWhatTheShowHolds_data();
    void boxShowsWhatTheShowHolds();
    void untypedLongTimeTellsNothing();

private:
    // The editor shown in an active window.
    bool showActive(Editor& editor);
    // Double-clicks the cell, replaces its text and presses Return.
    bool typeIntoCell(Editor& editor, int row, int column, const QString& typed);
    // Clicks into the box, replaces its text and ends with the key.
    void typeIntoBox(QLineEdit* box, const QString& typed, Qt::Key end = Qt::Key_Return);
    // A show of one: "Solo" fixed at 2 s for 3 s, fading in and out 0.5 s.
    Editor soloShow();
    // A show of three: "A" fixed at 2 s for 3 s; "B" starting 0.5 s after
    // A's end and ending 2 s after it; "C" starting at B's end, for 1 s.
    Editor linkedShow();
    // Begin and end of each effect and of the show, in ms.
    QList<int> times(const Editor& editor) const;

    // Loaded once in initTestCase and kept for the whole run; every editor the show builders make
    // is built on it.
    std::unique_ptr<MapModel> m_model;
    // Emptied and handed to recordBoxes in init, so each row starts at zero; a refused time must
    // add exactly one entry, parented to the editor widget.
    QList<BoxSeen> m_boxes;
    // Counts calls to the picker runner set in init; reset to zero before each row.
    int m_pickerRuns = 0;
};

void TestMetaWidgetTimes::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    m_model = ShowFixture::loadMap();
    // Every show builder needs the loaded model, so a failed load fails the whole case here.
    QVERIFY(m_model);
}

void TestMetaWidgetTimes::init()
{
    ShellHooks::reset();
    // Clearing before recordBoxes keeps boxes of an earlier row out of this row's counts.
    m_boxes.clear();
    recordBoxes(m_boxes);
    m_pickerRuns = 0;
    // The stub answers Rejected without showing a dialog, so no test waits for a user; the "group
    // typed" row expects the group to stay as it was.
    MetaWidget::setGroupPickerRunner([this](GroupPicker&) {
        ++m_pickerRuns;
        return int(QDialog::Rejected);
    });
}

void TestMetaWidgetTimes::cleanup()
{
    ShellHooks::reset();
    // Handing an empty function clears the runner set in init.
    MetaWidget::setGroupPickerRunner({});
}

bool TestMetaWidgetTimes::showActive(Editor& editor)
{
    editor.widget->resize(1000, 700);
    editor.widget->show();
    // Key clicks go to the focus widget, which only takes keys once the window is active; a false
    // return lets the caller's QVERIFY fail.
    QApplication::setActiveWindow(editor.widget.get());
    return QTest::qWaitForWindowActive(editor.widget.get());
}

bool TestMetaWidgetTimes::typeIntoCell(Editor& editor, int row, int column, const QString& typed)
{
    // A double click (press, release, press again) opens the cell's
    // editor; the typed text replaces its content and Return commits it.
    QTableWidget* table = editor.table();
    // Scrolling first makes visualItemRect give a rectangle inside the viewport, so the clicks
    // land on the cell.
    table->scrollToItem(table->item(row, column));
    const QPoint cell = table->visualItemRect(table->item(row, column)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    // An opened cell editor takes the focus; if nothing or the table itself has it, no editor
    // opened and the caller fails.
    QWidget* field = QApplication::focusWidget();
    if (!field || field == table)
        return false;
    // Ctrl+A selects the editor's whole text, so keyClicks overwrites it rather than adding to it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, typed);
    QTest::keyClick(field, Qt::Key_Return);
    // The delegate commits by a queued call.
    QCoreApplication::processEvents();
    return true;
}

void TestMetaWidgetTimes::typeIntoBox(QLineEdit* box, const QString& typed, Qt::Key end)
{
    // Keys go to whatever took the focus from the click, which need not be the box object itself.
    QTest::mouseClick(box, Qt::LeftButton);
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused, typed);
    // Return commits in place; Tab commits by leaving the box, which the "leaving the box" row
    // uses.
    QTest::keyClick(focused, end);
}

Editor TestMetaWidgetTimes::soloShow()
{
    Editor editor = makeEditor(m_model.get());
    Effect* effect = makeEffect(m_model.get(), "Fixed Color", 1, "Solo", 1, ShowFixture::NorthChase);
    effect->setStartFixedTime(2000);
    effect->setEndFixedTime(3000);
    effect->setFadeIn(500);
    effect->setFadeOut(500);
    editor.root->addChild(effect);
    // updateEffectTimes derives begin and end from the fixed times: begin 2000 ms, end 2000 + 3000
    // = 5000 ms. refreshMetaWidget then fills the table. m_modified is cleared last, so only later
    // typing can set it.
    editor.root->updateEffectTimes();
    editor.widget->refreshMetaWidget();
    editor.widget->m_modified = false;
    return editor;
}

Editor TestMetaWidgetTimes::linkedShow()
{
    Editor editor = makeEditor(m_model.get());
    Effect* a = makeEffect(m_model.get(), "Fixed Color", 1, "A", 1, ShowFixture::NorthChase);
    a->setStartFixedTime(2000);
    a->setEndFixedTime(3000);
    Effect* b = makeEffect(m_model.get(), "Fixed Color", 2, "B", 2, ShowFixture::SouthChase);
    b->setStartType(Effect::StartLinked);
    b->setStartLinkEid(1);
    // false links to A's end, not its start: B begins at 5000 + 500 = 5500 ms.
    b->setStartLinkStart(false);
    b->setStartLinkOffset(500);
    b->setEndType(Effect::EndLinked);
    b->setEndLinkEid(1);
    b->setEndLinkStart(false);
    // B ends at A's end plus 2000, at 7000 ms.
    b->setEndLinkOffset(2000);
    Effect* c = makeEffect(m_model.get(), "Fixed Color", 3, "C", 3, ShowFixture::AllLights);
    c->setStartType(Effect::StartLinked);
    c->setStartLinkEid(2);
    c->setStartLinkStart(false);
    // C begins at B's end, 7000, and ends 1000 later at 8000, which is also the show's end.
    c->setEndFixedTime(1000);
    for (Effect* effect : {a, b, c})
        editor.root->addChild(effect);
    editor.root->updateEffectTimes();
    editor.widget->refreshMetaWidget();
    editor.widget->m_modified = false;
    return editor;
}

QList<int> TestMetaWidgetTimes::times(const Editor& editor) const
{
    QList<int> out;
    // Reads eids 1 to 3, the three effects of linkedShow, giving seven values such as {2000, 5000,
    // 5500, 7000, 7000, 8000, 8000}.
    for (int eid = 1; eid <= 3; ++eid) {
        const Effect* effect = editor.root->getEffect(eid);
        out << effect->getBegin() << effect->getEnd();
    }
    out << editor.root->getEnd();
    return out;
}

void TestMetaWidgetTimes::typedTimes_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("begin"); // of the effect afterwards, ms
    QTest::addColumn<int>("end");
    const int start = MetaWidget::StartColumn;
    const int end = MetaWidget::EndColumn;
    const int fadeIn = MetaWidget::FadeInColumn;
    const int fadeOut = MetaWidget::FadeOutColumn;
    // The effect starts at 2 s and lasts 3 s; its fades are 0.5 s.
    QTest::newRow("start at one day") << start << "86400" << false << 86400000 << 86403000;
    QTest::newRow("start beyond a day") << start << "86400.01" << true << 2000 << 5000;
    QTest::newRow("start far beyond") << start << "9999999999" << true << 2000 << 5000;
    // The end cell holds the end time itself: the end becomes 86400000 ms while the begin stays at
    // 2000.
    QTest::newRow("end at one day") << end << "86400" << false << 2000 << 86400000;
    QTest::newRow("end beyond a day") << end << "86400.01" << true << 2000 << 5000;
    QTest::newRow("fade in beyond a day") << fadeIn << "86401" << true << 2000 << 5000;
    QTest::newRow("fade out 1e12") << fadeOut << "1e12" << true << 2000 << 5000;
    // A one-day fade is taken but moves neither begin nor end.
    QTest::newRow("fade out at one day") << fadeOut << "86400" << false << 2000 << 5000;
}

void TestMetaWidgetTimes::typedTimes()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    QFETCH(int, begin);
    QFETCH(int, end);
    Editor editor = soloShow();
    Effect* effect = editor.root->getEffect(1);
    QVERIFY(showActive(editor));
    // Captured before typing so a refusal can be checked against the whole show, not just the two
    // times.
    const QString before = showText(editor.root.get());
    const QString cellBefore = editor.cell(0, column);

    QVERIFY(typeIntoCell(editor, 0, column, typed));

    QCOMPARE(effect->getBegin(), begin);
    QCOMPARE(effect->getEnd(), end);
    // A refusal must show exactly one one-day box on the editor widget and leave the cell, the
    // show text and m_modified as before; a taken time shows no box, marks the editor modified and
    // shows the text as typed.
    if (refused) {
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY(isOneDayError(m_boxes.first()));
        QCOMPARE(m_boxes.first().parent, editor.widget.get());
        QCOMPARE(editor.cell(0, column), cellBefore);
        QCOMPARE(showText(editor.root.get()), before);
        QVERIFY(!editor.widget->m_modified);
    } else {
        QVERIFY(m_boxes.isEmpty());
        QVERIFY(editor.widget->m_modified);
        QCOMPARE(editor.cell(0, column), typed);
    }
    // No time wraps: the show is as long as its effect's end.
    QCOMPARE(editor.root->getEnd(), end);
}

void TestMetaWidgetTimes::cellShowsWhatTheShowHolds_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("typed"); // one edit after the other
    QTest::addColumn<QString>("shown");     // null: the text shown before
    QTest::addColumn<QString>("saved");     // an element the file holds
    const int priority = MetaWidget::PriorityColumn;
    const int start = MetaWidget::StartColumn;
    const int end = MetaWidget::EndColumn;
    const int fadeIn = MetaWidget::FadeInColumn;
    const int fadeOut = MetaWidget::FadeOutColumn;
    // The effect starts at 2 s and lasts 3 s; its fades are 0.5 s.
    QTest::newRow("fade in -5") << fadeIn << QStringList{"-5"} << "0" << "<fadein>0</fadein>";
    QTest::newRow("fade out letters") << fadeOut << QStringList{"abc"} << "0" << "<fadeout>0</fadeout>";
    // 0.0015 s is 1.5 ms; the show keeps 1 ms, so the cell shows 0.001.
    QTest::newRow("fade in below a ms") << fadeIn << QStringList{"0.0015"} << "0.001"
                                        << "<fadein>1</fadein>";
    QTest::newRow("fade in 2.01") << fadeIn << QStringList{"2.01"} << "2.01" << "<fadein>2010</fadein>";
    QTest::newRow("fade out as typed") << fadeOut << QStringList{"1.5"} << "1.5"
                                       << "<fadeout>1500</fadeout>";
    // The priority's editor takes no minus: the cell keeps what it takes.
    QTest::newRow("priority twice") << priority << QStringList{"7", "-5"} << "5"
                                    << "<priority>5</priority>";
    QTest::newRow("start -5") << start << QStringList{"-5"} << "0"
                              << "<startfixedtime>0</startfixedtime>";
    QTest::newRow("start 2.01") << start << QStringList{"2.01"} << "2.01"
                                << "<startfixedtime>2010</startfixedtime>";
    // An end of 1 s lies before the 2 s begin: the stored length becomes 0, so the cell shows the
    // begin, 2.
    QTest::newRow("end before begin") << end << QStringList{"1"} << "2"
                                      << "<endfixedtime>0</endfixedtime>";
    // A null shown value makes the test expect the cell's earlier text; the effect keeps the
    // NorthChase group.
    QTest::newRow("group typed") << int(MetaWidget::GroupColumn) << QStringList{"Foo"} << QString()
                                 << QStringLiteral("<gid>%1</gid>").arg(ShowFixture::NorthChase);
}

void TestMetaWidgetTimes::cellShowsWhatTheShowHolds()
{
    QFETCH(int, column);
    QFETCH(QStringList, typed);
    QFETCH(QString, shown);
    QFETCH(QString, saved);
    Editor editor = soloShow();
    QVERIFY(showActive(editor));
    // A null value stands for whatever the cell showed before the typing.
    if (shown.isNull())
        shown = editor.cell(0, column);

    // The edits go in one after another, each committed before the next.
    for (const QString& text : qAsConst(typed))
        QVERIFY(typeIntoCell(editor, 0, column, text));

    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(editor.cell(0, column), shown);
    // save writes the show into the string through the stream; the flush makes all of it readable
    // before the search.
    QString file;
    QTextStream stream(&file);
    editor.widget->save(stream);
    stream.flush();
    QVERIFY2(file.contains(saved), qPrintable(file));
    // Rebuilt from the show, the cell reads the same.
    editor.widget->refreshMetaWidget();
    QCOMPARE(editor.cell(0, column), shown);
}

void TestMetaWidgetTimes::refusedBoxTimeMovesNothing_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("eid"); // the effect selected
    QTest::addColumn<QString>("refused");
    QTest::addColumn<int>("endKey");
    QTest::addColumn<QString>("valid");
    QTest::addColumn<QList<int>>("after"); // A, B, C and the show, ms, once valid is typed
    const int enter = Qt::Key_Return;
    const int tab = Qt::Key_Tab;
    // A's start is refused, then 1 s is typed. A runs 1000 to 4000, B follows at 4500 and ends at
    // 6000, and C ends the show at 7000.
    QTest::newRow("start 1e12") << "m_startFixedLineEdit" << 1 << "1e12" << enter << "1"
                                << QList<int>{1000, 4000, 4500, 6000, 6000, 7000, 7000};
    QTest::newRow("start 1e12, leaving the box")
        << "m_startFixedLineEdit" << 1 << "1e12" << tab << "1"
        << QList<int>{1000, 4000, 4500, 6000, 6000, 7000, 7000};
    QTest::newRow("start just beyond a day")
        << "m_startFixedLineEdit" << 1 << "86400.001" << enter << "86400"
        << QList<int>{86400000, 86403000, 86403500, 86405000, 86405000, 86406000, 86406000};
    // This box holds the length, not the end: a length of 1 s gives A 2000 to 3000, B 3500 to 5000
    // and C 5000 to 6000.
    QTest::newRow("duration 1e12") << "m_endFixedLineEdit" << 1 << "1e12" << enter << "1"
                                   << QList<int>{2000, 3000, 3500, 5000, 5000, 6000, 6000};
    // B's start offset from A's end: +1 s gives 6000 and -1 s gives 4000. B's end stays linked at
    // 7000.
    QTest::newRow("start offset 1e12") << "m_startLinkOffsetLineEdit" << 2 << "1e12" << enter << "1"
                                       << QList<int>{2000, 5000, 6000, 7000, 7000, 8000, 8000};
    QTest::newRow("start offset -1e12") << "m_startLinkOffsetLineEdit" << 2 << "-1e12" << enter << "-1"
                                        << QList<int>{2000, 5000, 4000, 7000, 7000, 8000, 8000};
    // An end offset of 3 s moves B's end to 5000 + 3000 = 8000, and C with it to 8000 to 9000.
    QTest::newRow("end offset 1e12") << "m_endLinkOffsetLineEdit" << 2 << "1e12" << enter << "3"
                                     << QList<int>{2000, 5000, 5500, 8000, 8000, 9000, 9000};
}

void TestMetaWidgetTimes::refusedBoxTimeMovesNothing()
{
    QFETCH(QString, box);
    QFETCH(int, eid);
    QFETCH(QString, refused);
    QFETCH(int, endKey);
    QFETCH(QString, valid);
    QFETCH(QList<int>, after);
    Editor editor = linkedShow();
    QVERIFY(showActive(editor));
    // Selecting the row fills the boxes with that effect's values.
    editor.table()->selectRow(editor.widget->getRow(quint32(eid)));
    // Cleared after the selection so only the typing can set it.
    editor.widget->m_modified = false;
    const QList<int> before = times(editor);
    // Confirms the linked baseline every row's after list is computed from.
    QCOMPARE(before, (QList<int>{2000, 5000, 5500, 7000, 7000, 8000, 8000}));
    const QString show = showText(editor.root.get());
    auto* line = editor.widget->findChild<QLineEdit*>(box);
    QVERIFY(line && line->isEnabled());
    // The box's text before the refusal, which it must show again afterwards.
    const QString shown = line->text();

    typeIntoBox(line, refused, Qt::Key(endKey));
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(isOneDayError(m_boxes.first()));
    QCOMPARE(m_boxes.first().parent, editor.widget.get());
    QCOMPARE(times(editor), before);
    QCOMPARE(showText(editor.root.get()), show);
    QCOMPARE(line->text(), shown);
    QVERIFY(!editor.widget->m_modified);
    // The same key again has nothing more to refuse.
    if (line->hasFocus())
        QTest::keyClick(line, Qt::Key(endKey));
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(times(editor), before);

    // The valid time ends with Return, the default key, and must raise no further box.
    typeIntoBox(line, valid);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(times(editor), after);
    QCOMPARE(line->text(), valid);
    QVERIFY(editor.widget->m_modified);
}

void TestMetaWidgetTimes::boxShowsWhatTheShowHolds_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("eid");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("begin"); // of the effect afterwards, ms
    QTest::addColumn<int>("end");
    // The start box holds the begin: -5 and letters become 0, and the kept 3 s length ends A at
    // 3000.
    QTest::newRow("start -5") << "m_startFixedLineEdit" << 1 << "-5" << "0" << 0 << 3000;
    QTest::newRow("start letters") << "m_startFixedLineEdit" << 1 << "abc" << "0" << 0 << 3000;
    // 2.0005 s is under a whole ms past 2 s, so the begin stays 2000 and the box shows 2.
    QTest::newRow("start below a ms") << "m_startFixedLineEdit" << 1 << "2.0005" << "2" << 2000 << 5000;
    QTest::newRow("start 2.01") << "m_startFixedLineEdit" << 1 << "2.01" << "2.01" << 2010 << 5010;
    // A negative length becomes 0, so A ends where it begins, at 2000.
    QTest::newRow("duration -5") << "m_endFixedLineEdit" << 1 << "-5" << "0" << 2000 << 2000;
    // The box keeps 0.0015 as typed while B begins at 5000 + 1 = 5001.
    QTest::newRow("offset below a ms") << "m_startLinkOffsetLineEdit" << 2 << "0.0015" << "0.0015"
                                       << 5001 << 7000;
    // Letters make the end offset 0, so B ends at A's end, 5000, earlier than its 5500 begin.
    QTest::newRow("offset letters") << "m_endLinkOffsetLineEdit" << 2 << "abc" << "0" << 5500 << 5000;
}

void TestMetaWidgetTimes::boxShowsWhatTheShowHolds()
{
    QFETCH(QString, box);
    QFETCH(int, eid);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, begin);
    QFETCH(int, end);
    Editor editor = linkedShow();
    QVERIFY(showActive(editor));
    // The eid's row is selected so the boxes show that effect before typing.
    editor.table()->selectRow(editor.widget->getRow(quint32(eid)));
    auto* line = editor.widget->findChild<QLineEdit*>(box);
    QVERIFY(line && line->isEnabled());

    typeIntoBox(line, typed);
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(line->text(), shown);
    const Effect* effect = editor.root->getEffect(eid);
    QCOMPARE(effect->getBegin(), begin);
    QCOMPARE(effect->getEnd(), end);
    // Selected anew, the box reads the same.
    editor.table()->clearSelection();
    editor.table()->selectRow(editor.widget->getRow(quint32(eid)));
    QCOMPARE(line->text(), shown);
}

void TestMetaWidgetTimes::untypedLongTimeTellsNothing()
{
    // A show file may hold a start beyond one day; the box shows it, and
    // passing through the box is no edit of it.
    Editor editor = linkedShow();
    // 100000000 ms is 100000 s, past the 86400 s that typed times may hold; the box shows it in
    // seconds.
    editor.root->getEffect(1)->setStartFixedTime(100000000);
    editor.root->updateEffectTimes();
    QVERIFY(showActive(editor));
    editor.table()->selectRow(editor.widget->getRow(1));
    // Cleared after selecting, so the flag reflects only what the Return and Tab below do.
    editor.widget->m_modified = false;
    const QString show = showText(editor.root.get());
    auto* line = editor.widget->findChild<QLineEdit*>(QStringLiteral("m_startFixedLineEdit"));
    QCOMPARE(line->text(), QStringLiteral("100000"));

    QTest::mouseClick(line, Qt::LeftButton);
    QVERIFY(line->hasFocus());
    // Return and Tab over unchanged text must raise no box, change no text and leave the editor
    // unmodified.
    QTest::keyClick(line, Qt::Key_Return);
    QTest::keyClick(line, Qt::Key_Tab);
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(line->text(), QStringLiteral("100000"));
    QCOMPARE(showText(editor.root.get()), show);
    QVERIFY(!editor.widget->m_modified);
}

// QTEST_MAIN creates the application the widgets need and runs every private slot, each data row
// in turn.
QTEST_MAIN(TestMetaWidgetTimes)
#include "tst_metawidgettimes.moc"
