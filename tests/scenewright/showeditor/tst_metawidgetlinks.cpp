/*
 * Qt Test suite that drives the show editor's meta widget through its child boxes, each found by
 * object name, and checks how the start and end timing rules are offered, enabled, written and
 * filled. Most tests build a small show with makeShow, link effects by calling the Effect setters
 * directly, and select a row by EID. They then read combo items, radio states and effect fields,
 * and count the root's updateEffectTimesComplete signals and the widget's m_modified flag. The map
 * model is loaded once for the whole suite. ShellHooks is reset around every test. Link candidates
 * are checked to leave out any effect whose links lead back to the selected one, and filling the
 * boxes on selection is checked to write nothing.
 */
#include "editortesting.h"
#include "mapmodelfixture.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showfixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace EditorTesting;

// The show editor's start and end boxes: candidates that never loop, the
// enable patterns, the user's edits and fills that never edit.
class TestMetaWidgetLinks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void candidatesLeaveOutChainsBack_data();
    void candidatesLeaveOutChainsBack();
    void currentCandidateIsTheStoredTarget();
    void enablePatternsFollowTheRule_data();
    void enablePatternsFollowTheRule();

    void fieldEditsWriteTheEffect_data();
    void fieldEditsWriteTheEffect();
    void linkingTheStartWritesTheRule();
    void linkingTheEndStepByStep();
    void cyclesAndTheSpinBoxRange();
    void noneAvailableKeepsTheTarget();
    void linkedStartFollowsItsTarget();

    void fillingNeverEdits();
    void fillKeepsUnshownDigits();
    void emptySelectionClearsTheBoxes();
    void linkWithoutCandidatesBecomesFixed();

    void loopsFromCodeAreNeverOffered();
    void longChainsAnswerAtOnce();
    void badRowsAndIndexesChangeNothing();
    void unknownLinkEidsShowAsFixed();
    void loopingShowFileLoadsAndSelects();

private:
    Editor makeShow(int count);
    // Looks a line edit up by object name; findChild returns nullptr when no child has that name.
    QLineEdit* edit(const Editor& e, const char* name) const
    {
        return e.widget->findChild<QLineEdit*>(QLatin1String(name));
    }
    QRadioButton* radio(const Editor& e, const char* name) const
    {
        return e.widget->findChild<QRadioButton*>(QLatin1String(name));
    }
    QComboBox* combo(const Editor& e, const char* name) const
    {
        return e.widget->findChild<QComboBox*>(QLatin1String(name));
    }
    // Texts in combo order, placeholder entries included, so QCOMPARE checks both the candidates
    // and their order.
    static QStringList items(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // Goes through getRow so tests select by EID rather than by table position.
    static void select(Editor& e, int eid) { e.table()->selectRow(e.widget->getRow(eid)); }

    // Created once in initTestCase and shared by every test's editor and effects.
    std::unique_ptr<MapModel> m_model;
};

void TestMetaWidgetLinks::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    m_model = ShowFixture::loadMap();
    // Every test uses m_model, so a failed map load stops the suite here.
    QVERIFY(m_model);
}

void TestMetaWidgetLinks::init()
{
    // Reset both before and after each test so no hook setting carries from one test into the
    // next.
    ShellHooks::reset();
}

void TestMetaWidgetLinks::cleanup()
{
    ShellHooks::reset();
}

// Effects "A", "B", ... with eids 1, 2, ... and priorities in that order;
// each fixed at 0 s for 1 s.
Editor TestMetaWidgetLinks::makeShow(int count)
{
    Editor editor = makeEditor(m_model.get());
    for (int i = 1; i <= count; ++i) {
        // EIDs 1 to 26 get the letters A to Z, e.g. i = 3 gives 'A' + 2 = "C"; from 27 on the name
        // is "E27", "E28" and so on.
        const QString name = i <= 26 ? QString(QChar('A' + i - 1)) : QStringLiteral("E%1").arg(i);
        editor.root->addChild(makeEffect(m_model.get(), "Fixed Color", i, name, quint32(i)));
    }
    // Refreshes the table so it shows the children just added.
    editor.widget->refreshMetaWidget();
    // Cleared so each test sees only the modifications that its own steps cause.
    editor.widget->m_modified = false;
    return editor;
}

// Writes the link straight into the effect instead of through the widget's boxes; toStart picks
// the target's start, and the default false picks its end.
void linkStart(Effect* e, int target, bool toStart = false)
{
    e->setStartType(Effect::StartLinked);
    e->setStartLinkEid(target);
    e->setStartLinkStart(toStart);
}

// End-side twin of linkStart, with the same meaning for toStart.
void linkEnd(Effect* e, int target, bool toStart = false)
{
    e->setEndType(Effect::EndLinked);
    e->setEndLinkEid(target);
    e->setEndLinkStart(toStart);
}

void TestMetaWidgetLinks::candidatesLeaveOutChainsBack_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("links"); // "effect:s|e:target" separated by spaces
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("offered");

    QTest::newRow("alone") << 1 << "" << 1 << QStringList{"None Available"};
    // "2:s:1" puts B's start on A; A may then link to nothing, because linking A to B would close
    // a loop.
    QTest::newRow("B after A: A") << 2 << "2:s:1" << 1 << QStringList{"None Available"};
    QTest::newRow("B after A: B") << 2 << "2:s:1" << 2 << QStringList{"A"};
    // C's start is on B and B's end is on A, so A is offered nothing, B only A, and C both.
    QTest::newRow("chain: A") << 3 << "3:s:2 2:e:1" << 1 << QStringList{"None Available"};
    QTest::newRow("chain: B") << 3 << "3:s:2 2:e:1" << 2 << QStringList{"A"};
    QTest::newRow("chain: C") << 3 << "3:s:2 2:e:1" << 3 << QStringList{"A", "B"};
    // Both of B's rules lead to A: reached twice, but no loop.
    QTest::newRow("diamond") << 3 << "2:s:1 2:e:1 3:s:2 3:e:1" << 3 << QStringList{"A", "B"};
    // B's start names EID 99, which no effect has; the chain stops there, so A may still link to
    // B.
    QTest::newRow("unknown eid ends a chain") << 2 << "2:s:99" << 1 << QStringList{"B"};
}

void TestMetaWidgetLinks::candidatesLeaveOutChainsBack()
{
    QFETCH(int, count);
    QFETCH(QString, links);
    QFETCH(int, selected);
    QFETCH(QStringList, offered);

    Editor editor = makeShow(count);
    // SkipEmptyParts turns the empty "links" text into no links at all; any middle part other than
    // "s" sets an end link.
    for (const QString& link : links.split(' ', Qt::SkipEmptyParts)) {
        const QStringList parts = link.split(':');
        Effect* effect = editor.root->getEffect(parts.at(0).toUInt());
        if (parts.at(1) == "s")
            linkStart(effect, parts.at(2).toInt());
        else
            linkEnd(effect, parts.at(2).toInt());
    }
    select(editor, selected);
    // Both combos must offer the same list, since the loop rule does not depend on which box is
    // being filled.
    QCOMPARE(items(combo(editor, "m_startLinkEffectComboBox")), offered);
    QCOMPARE(items(combo(editor, "m_endLinkEffectComboBox")), offered);
    // The linked radios are enabled only when there is a real candidate, not just the placeholder.
    const bool any = offered != QStringList{"None Available"};
    QCOMPARE(radio(editor, "m_startLinkedRadioButton")->isEnabled(), any);
    QCOMPARE(radio(editor, "m_endLinkedRadioButton")->isEnabled(), any);
    // Filling the boxes on selection must not count as an edit.
    QVERIFY(!editor.widget->m_modified);
}

void TestMetaWidgetLinks::currentCandidateIsTheStoredTarget()
{
    Editor editor = makeShow(4);
    Effect* d = editor.root->getEffect(4);
    linkStart(d, 2);
    // B is among D's candidates (A, B, C) and shows as current; EID 77 is not, so the end combo
    // falls back to index 0.
    linkEnd(d, 77); // not offered: the first candidate shows
    select(editor, 4);
    QCOMPARE(combo(editor, "m_startLinkEffectComboBox")->currentText(), QStringLiteral("B"));
    QCOMPARE(combo(editor, "m_endLinkEffectComboBox")->currentIndex(), 0);
    // The shown entry is not written until the user confirms it.
    QCOMPARE(d->getEndLinkEid(), 77);

    // Index for index: choosing the third entry links to the third candidate.
    QTest::qWait(0);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is
    // emitted by hand; index 2 among A, B, C is C, EID 3.
    combo(editor, "m_startLinkEffectComboBox")->setCurrentIndex(2);
    emit combo(editor, "m_startLinkEffectComboBox")->activated(2);
    QCOMPARE(d->getStartLinkEid(), 3);
}

void TestMetaWidgetLinks::enablePatternsFollowTheRule_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("start"); // the start box's pattern, else the end's
    QTest::addColumn<QString>("pattern"); // link buttons, combo, offset, fixed, cycles

    // Pattern letters: E enabled, D disabled, and '-' not checked. Start rows skip the cycles spin
    // box.
    QTest::newRow("start fixed") << "m_startFixedRadioButton" << true << "DDDE-";
    QTest::newRow("start linked") << "m_startLinkedRadioButton" << true << "EEED-";
    // With a fixed end only the fixed line edit is enabled: link radio, combo and offset D, fixed
    // E, cycles D.
    QTest::newRow("end fixed") << "m_endFixedRadioButton" << false << "DDDED";
    QTest::newRow("end linked") << "m_endLinkedRadioButton" << false << "EEEDD";
    QTest::newRow("end cycles") << "m_endCyclesRadioButton" << false << "DDDDE";
}

void TestMetaWidgetLinks::enablePatternsFollowTheRule()
{
    QFETCH(QString, button);
    QFETCH(bool, start);
    QFETCH(QString, pattern);

    Editor editor = makeShow(2);
    select(editor, 2);
    // From another rule first, so the click checks the button.
    QRadioButton* other = start ? radio(editor, "m_startLinkedRadioButton")
                                : radio(editor, "m_endCyclesRadioButton");
    // When the button under test is the usual "other" one, the fixed button is clicked first
    // instead, so the tested click always changes the checked state.
    if (other->objectName() == button)
        (start ? radio(editor, "m_startFixedRadioButton") : radio(editor, "m_endFixedRadioButton"))
            ->click();
    else
        other->click();
    editor.widget->findChild<QRadioButton*>(button)->click();
    QVERIFY(editor.widget->findChild<QRadioButton*>(button)->isChecked());

    const QString prefix = start ? "m_start" : "m_end";
    // Widgets in the pattern's order; the cycles spin box is shared, so start rows refer to it as
    // well.
    const QList<QWidget*> widgets{
        editor.widget->findChild<QWidget*>(prefix + "LinkStartRadioButton"),
        editor.widget->findChild<QWidget*>(prefix + "LinkEffectComboBox"),
        editor.widget->findChild<QWidget*>(prefix + "LinkOffsetLineEdit"),
        editor.widget->findChild<QWidget*>(prefix + "FixedLineEdit"),
        editor.widget->findChild<QWidget*>("m_endCyclesSpinBox")};
    for (int i = 0; i < pattern.size(); ++i) {
        if (pattern.at(i) == '-')
            continue;
        QVERIFY2(widgets.at(i)->isEnabled() == (pattern.at(i) == 'E'),
                 qPrintable(widgets.at(i)->objectName()));
    }
    // The link-end radio is enabled exactly when the link-start radio is, which is pattern
    // position 0.
    QCOMPARE(editor.widget->findChild<QWidget*>(prefix + "LinkEndRadioButton")->isEnabled(),
             pattern.at(0) == 'E');
    // Switching the rule through a click marks the show modified.
    QVERIFY(editor.widget->m_modified);
}

void TestMetaWidgetLinks::fieldEditsWriteTheEffect_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    // Expected values are milliseconds, while the fields take seconds.
    QTest::addColumn<double>("expected");

    QTest::newRow("fixed 2.5") << "m_startFixedLineEdit" << "2.5" << 2500.0;
    // Fixed times do not take negative, nan, infinite, empty or comma-decimal text; each of these
    // leaves 0.
    QTest::newRow("fixed negative") << "m_startFixedLineEdit" << "-3" << 0.0;
    QTest::newRow("fixed nan") << "m_startFixedLineEdit" << "nan" << 0.0;
    QTest::newRow("fixed inf") << "m_startFixedLineEdit" << "inf" << 0.0;
    QTest::newRow("fixed empty") << "m_startFixedLineEdit" << "" << 0.0;
    QTest::newRow("fixed comma") << "m_startFixedLineEdit" << "2,5" << 0.0;
    // Offsets may be negative: -1.5 s is stored as -1500 ms.
    QTest::newRow("offset negative") << "m_startLinkOffsetLineEdit" << "-1.5" << -1500.0;
    // Offsets keep fractions of a millisecond: 0.0015 s becomes 1.5 ms.
    QTest::newRow("offset fraction") << "m_startLinkOffsetLineEdit" << "0.0015" << 1.5;
    QTest::newRow("offset words") << "m_startLinkOffsetLineEdit" << "abc" << 0.0;
    QTest::newRow("offset nan") << "m_startLinkOffsetLineEdit" << "nan" << 0.0;
    QTest::newRow("duration 3") << "m_endFixedLineEdit" << "3" << 3000.0;
    QTest::newRow("end offset") << "m_endLinkOffsetLineEdit" << "1" << 1000.0;
}

void TestMetaWidgetLinks::fieldEditsWriteTheEffect()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(double, expected);

    Editor editor = makeShow(2);
    Effect* b = editor.root->getEffect(2);
    select(editor, 2);
    // Returns the stored value behind the field under test as a double, converting the integer
    // fixed times.
    const auto held = [&] {
        if (field == "m_startFixedLineEdit")
            return double(b->getStartFixedTime());
        if (field == "m_startLinkOffsetLineEdit")
            return b->getStartLinkOffset();
        if (field == "m_endFixedLineEdit")
            return double(b->getEndFixedTime());
        return b->getEndLinkOffset();
    };
    const double original = held();
    QSignalSpy recomputed(editor.root.get(), &MetaEffect::updateEffectTimesComplete);
    QLineEdit* line = editor.widget->findChild<QLineEdit*>(field);
    line->setText(QStringLiteral("x")); // so that the empty text is a change
    const double before = held();
    // Cleared so that only the final setText is counted.
    recomputed.clear();
    line->setText(text);
    // Times are recomputed when the field changes; the show is modified
    // when the field differs from what it held before the editing.
    QCOMPARE(recomputed.count(), expected != before ? 1 : 0);
    // E.g. "fixed 2.5": makeShow starts B at 0, 2500 differs from it, so the show is modified.
    // "fixed negative" ends at 0 again, so it is not, even though the text changed twice.
    QCOMPARE(editor.widget->m_modified, expected != original);

    if (field == "m_startFixedLineEdit") {
        QCOMPARE(double(b->getStartFixedTime()), expected);
        // The table's start column shows seconds: 2500 / 1000 = 2.5.
        QCOMPARE(editor.cell(editor.widget->getRow(2), MetaWidget::StartColumn).toDouble(),
                 expected / 1000.0);
    } else if (field == "m_startLinkOffsetLineEdit") {
        QCOMPARE(b->getStartLinkOffset(), expected);
    } else if (field == "m_endFixedLineEdit") {
        QCOMPARE(double(b->getEndFixedTime()), expected);
    } else {
        QCOMPARE(b->getEndLinkOffset(), expected);
    }

    // An offset on a linked start gives no negative begin.
    if (field == "m_startLinkOffsetLineEdit") {
        // Makes the offset take effect, including the -1500 ms row, and then checks that the
        // recomputed begin stays at or above zero.
        radio(editor, "m_startLinkedRadioButton")->click();
        editor.root->updateEffectTimes();
        QVERIFY(b->getBegin() >= 0);
    }
}

// The boxes are set before the linked rule is chosen; the single click then writes rule, side,
// target and offset together.
void TestMetaWidgetLinks::linkingTheStartWritesTheRule()
{
    Editor editor = makeShow(3);
    Effect* c = editor.root->getEffect(3);
    select(editor, 3);
    edit(editor, "m_startLinkOffsetLineEdit")->setText("0.25");
    radio(editor, "m_startLinkEndRadioButton")->setChecked(true);
    // C's candidates are A and B, so index 1 is B, EID 2.
    combo(editor, "m_startLinkEffectComboBox")->setCurrentIndex(1);
    // Cleared so that the check below tests the click alone.
    editor.widget->m_modified = false;
    QSignalSpy recomputed(editor.root.get(), &MetaEffect::updateEffectTimesComplete);
    radio(editor, "m_startLinkedRadioButton")->click();
    // One recompute for the whole click, not one per value it writes.
    QCOMPARE(recomputed.count(), 1);
    QCOMPARE(c->getStartType(), Effect::StartLinked);
    QCOMPARE(c->getStartLinkStart(), false);
    QCOMPARE(c->getStartLinkEid(), 2);
    QCOMPARE(c->getStartLinkOffset(), 250.0);
    QVERIFY(editor.widget->m_modified);
}

void TestMetaWidgetLinks::linkingTheEndStepByStep()
{
    Editor editor = makeShow(3);
    Effect* a = editor.root->getEffect(1);
    select(editor, 1);
    radio(editor, "m_endLinkedRadioButton")->click();
    radio(editor, "m_endLinkEndRadioButton")->click();
    QComboBox* box = combo(editor, "m_endLinkEffectComboBox");
    // Nothing links to A, so both later effects are offered; index 1 is C, EID 3.
    QCOMPARE(items(box), (QStringList{"B", "C"}));
    box->setCurrentIndex(1);
    emit box->activated(1);
    // "1" s is stored as 1000 ms.
    edit(editor, "m_endLinkOffsetLineEdit")->setText("1");
    QCOMPARE(a->getEndType(), Effect::EndLinked);
    QCOMPARE(a->getEndLinkStart(), false);
    QCOMPARE(a->getEndLinkEid(), 3);
    QCOMPARE(a->getEndLinkOffset(), 1000.0);
    QVERIFY(editor.widget->m_modified);
}

void TestMetaWidgetLinks::cyclesAndTheSpinBoxRange()
{
    Editor editor = makeShow(1);
    Effect* a = editor.root->getEffect(1);
    select(editor, 1);
    auto* spin = editor.widget->findChild<QSpinBox*>("m_endCyclesSpinBox");
    radio(editor, "m_endCyclesRadioButton")->click();
    spin->setValue(3);
    QCOMPARE(a->getEndType(), Effect::EndCycles);
    QCOMPARE(a->getEndCycleCount(), 3u);

    // Both typed values lie outside the 1 to 1000 range; neither the spin box nor the effect may
    // end up outside it.
    for (const char* typed : {"0", "1001"}) {
        // Keys go to the spin box's inner line edit, the way a user types them.
        auto* line = spin->findChild<QLineEdit*>();
        line->selectAll();
        QTest::keyClicks(line, QLatin1String(typed));
        QTest::keyClick(line, Qt::Key_Enter);
        QVERIFY(spin->value() >= 1 && spin->value() <= 1000);
        QVERIFY(a->getEndCycleCount() >= 1 && a->getEndCycleCount() <= 1000);
    }
}

// A alone is offered only "None Available"; activating that placeholder must not overwrite the
// stored EID 5, recompute, or mark the show modified.
void TestMetaWidgetLinks::noneAvailableKeepsTheTarget()
{
    Editor editor = makeShow(1);
    Effect* a = editor.root->getEffect(1);
    a->setStartLinkEid(5);
    select(editor, 1);
    QSignalSpy recomputed(editor.root.get(), &MetaEffect::updateEffectTimesComplete);
    emit combo(editor, "m_startLinkEffectComboBox")->activated(0);
    emit combo(editor, "m_endLinkEffectComboBox")->activated(0);
    QCOMPARE(a->getStartLinkEid(), 5);
    QCOMPARE(recomputed.count(), 0);
    QVERIFY(!editor.widget->m_modified);
}

void TestMetaWidgetLinks::linkedStartFollowsItsTarget()
{
    Editor editor = makeShow(2);
    Effect* a = editor.root->getEffect(1);
    // A runs from 0 to 2 s. B's start goes on A's end plus 0.5 s, giving 2.5, and B's 1 s duration
    // then ends it at 3.5.
    a->setEndFixedTime(2000);
    Effect* b = editor.root->getEffect(2);
    b->setEndFixedTime(1000);
    editor.root->updateEffectTimes();
    select(editor, 2);
    radio(editor, "m_startLinkEndRadioButton")->setChecked(true);
    edit(editor, "m_startLinkOffsetLineEdit")->setText("0.5");
    radio(editor, "m_startLinkedRadioButton")->click();
    const int row = editor.widget->getRow(2);
    QCOMPARE(editor.cell(row, MetaWidget::StartColumn), QStringLiteral("2.5"));
    QCOMPARE(editor.cell(row, MetaWidget::EndColumn), QStringLiteral("3.5"));
}

void TestMetaWidgetLinks::fillingNeverEdits()
{
    std::unique_ptr<MetaEffect> show = ShowFixture::loadShow(m_model.get());
    QVERIFY(show);
    Editor editor = makeEditor(m_model.get(), std::move(show));
    // Text snapshot of the whole show, compared after every row has been filled and cleared.
    const QString before = showText(editor.root.get());
    QSignalSpy recomputed(editor.root.get(), &MetaEffect::updateEffectTimesComplete);
    for (int row = 0; row < editor.table()->rowCount(); ++row)
        editor.table()->selectRow(row);
    editor.table()->clearSelection();
    QCOMPARE(showText(editor.root.get()), before);
    QVERIFY(!editor.widget->m_modified);
    QCOMPARE(recomputed.count(), 0);
}

void TestMetaWidgetLinks::fillKeepsUnshownDigits()
{
    Editor editor = makeShow(1);
    Effect* a = editor.root->getEffect(1);
    // 1234567 ms shows as "1234.57" s; filling again and clearing must not write back the rounded
    // 1234570.
    a->setStartFixedTime(1234567);
    select(editor, 1);
    QCOMPARE(edit(editor, "m_startFixedLineEdit")->text(), QStringLiteral("1234.57"));
    editor.table()->clearSelection();
    select(editor, 1);
    editor.table()->clearSelection();
    QCOMPARE(a->getStartFixedTime(), 1234567u);
    QVERIFY(!editor.widget->m_modified);
}

void TestMetaWidgetLinks::emptySelectionClearsTheBoxes()
{
    Editor editor = makeShow(2);
    editor.root->getEffect(1)->setEndCycleCount(7);
    select(editor, 1);
    // The spin box shows the stored count of 7 while A is selected.
    QCOMPARE(editor.widget->findChild<QSpinBox*>("m_endCyclesSpinBox")->value(), 7);
    editor.table()->clearSelection();
    QVERIFY(!editor.widget->findChild<QGroupBox*>("m_startButtonGroup")->isEnabled());
    QVERIFY(!editor.widget->findChild<QGroupBox*>("m_endButtonGroup")->isEnabled());
    for (const char* name : {"m_startFixedLineEdit", "m_startLinkOffsetLineEdit",
                             "m_endFixedLineEdit", "m_endLinkOffsetLineEdit"})
        QVERIFY2(edit(editor, name)->text().isEmpty(), name);
    QCOMPARE(combo(editor, "m_startLinkEffectComboBox")->count(), 0);
    QCOMPARE(combo(editor, "m_endLinkEffectComboBox")->count(), 0);
    // With nothing selected the spin box drops to 1 while the effect keeps its 7.
    QCOMPARE(editor.widget->findChild<QSpinBox*>("m_endCyclesSpinBox")->value(), 1);
    QCOMPARE(editor.root->getEffect(1)->getEndCycleCount(), 7u);
    QVERIFY(!editor.widget->m_modified);
}

void TestMetaWidgetLinks::linkWithoutCandidatesBecomesFixed()
{
    Editor editor = makeShow(2);
    Effect* b = editor.root->getEffect(2);
    linkStart(b, 1);
    // The fixed time is set alongside the link, so a fixed start still has a value once the link
    // is lost.
    b->setStartFixedTime(1500);
    editor.root->updateEffectTimes();
    // Only the other effect goes (as a delete does).
    Effect* a = editor.root->getEffect(1);
    // The effect is taken out of the root before it is deleted, so the root never holds a deleted
    // child.
    editor.root->removeEffect(a);
    delete a;
    editor.widget->refreshMetaWidget();
    editor.widget->m_modified = false;
    QSignalSpy recomputed(editor.root.get(), &MetaEffect::updateEffectTimesComplete);
    select(editor, 2);
    QCOMPARE(b->getStartType(), Effect::StartFixed);
    QVERIFY(radio(editor, "m_startFixedRadioButton")->isChecked());
    QVERIFY(!radio(editor, "m_startLinkedRadioButton")->isEnabled());
    // Converting the dead link to a fixed start recomputes once and counts as a modification,
    // unlike an ordinary fill.
    QCOMPARE(recomputed.count(), 1);
    QVERIFY(editor.widget->m_modified);
}

void TestMetaWidgetLinks::loopsFromCodeAreNeverOffered()
{
    Editor editor = makeShow(3);
    linkStart(editor.root->getEffect(1), 2);
    linkStart(editor.root->getEffect(2), 1);
    select(editor, 3);
    QCOMPARE(items(combo(editor, "m_startLinkEffectComboBox")), QStringList{"None Available"});
    // A and B link to each other, so linking C to either would tie C to that loop; legalToLink
    // refuses it directly as well.
    QVERIFY(!editor.widget->legalToLink(editor.root->getEffect(3), editor.root->getEffect(1)));
    select(editor, 1);
    // From A, B is left out because B's start leads back to A, and C remains.
    QCOMPARE(items(combo(editor, "m_startLinkEffectComboBox")), QStringList{"C"});
}

void TestMetaWidgetLinks::longChainsAnswerAtOnce()
{
    Editor editor = makeShow(60);
    // Every effect links both its start and its end to its predecessor, so, as in the diamond row,
    // each earlier effect is reached twice at every step.
    for (int eid = 2; eid <= 60; ++eid) {
        linkStart(editor.root->getEffect(eid), eid - 1);
        linkEnd(editor.root->getEffect(eid), eid - 1);
    }
    select(editor, 1);
    QCOMPARE(items(combo(editor, "m_startLinkEffectComboBox")), QStringList{"None Available"});
    select(editor, 60);
    // The last effect may link to all 59 others, on both sides.
    QCOMPARE(combo(editor, "m_startLinkEffectComboBox")->count(), 59);
    QCOMPARE(combo(editor, "m_endLinkEffectComboBox")->count(), 59);
}

void TestMetaWidgetLinks::badRowsAndIndexesChangeNothing()
{
    Editor editor = makeShow(2);
    editor.root->updateEffectTimes();
    const QString before = showText(editor.root.get());
    select(editor, 2);
    // B's only candidate is A, so -1 and 5 are both outside the combo's range.
    for (int index : {-1, 5}) {
        editor.widget->handleStartLinkEffectActivated(index);
        editor.widget->handleEndLinkEffectActivated(index);
    }
    // A selected row whose EID names no child.
    editor.table()->item(editor.widget->getRow(2), MetaWidget::EidColumn)->setText("99");
    // Called directly while the selected row names EID 99; none of these calls may write anything.
    editor.widget->handleStartLinkedToggled(true);
    editor.widget->handleEndCyclesToggled(true);
    editor.widget->handleStartFixedTimeChanged("4");
    QCOMPARE(showText(editor.root.get()), before);
    QVERIFY(!editor.widget->m_modified);
}

void TestMetaWidgetLinks::unknownLinkEidsShowAsFixed()
{
    Editor editor = makeShow(2);
    Effect* b = editor.root->getEffect(2);
    linkStart(b, 42);
    linkEnd(b, 43);
    editor.root->updateEffectTimes();
    select(editor, 2);
    // By the time the row is selected, links to unknown EIDs 42 and 43 have become fixed rules.
    QCOMPARE(b->getStartType(), Effect::StartFixed);
    QCOMPARE(b->getEndType(), Effect::EndFixed);
    QVERIFY(radio(editor, "m_startFixedRadioButton")->isChecked());
    QVERIFY(radio(editor, "m_endFixedRadioButton")->isChecked());
}

void TestMetaWidgetLinks::loopingShowFileLoadsAndSelects()
{
    std::unique_ptr<MetaEffect> show = ShowFixture::loadShow(m_model.get());
    QVERIFY(show);
    // Wash's start on Sweep's end, Sweep's start on Glow's, Glow's on Wash's.
    linkStart(show->getEffect(1), 3);
    linkStart(show->getEffect(3), 2);
    // The show is written as text and loaded back through EffectFactory, so the loop also goes
    // through the file loader.
    QTemporaryDir dir;
    const QString path = dir.filePath("loop.sho");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(showText(show.get()).toUtf8());
    }
    std::unique_ptr<MetaEffect> loaded(EffectFactory::loadShowFile(path, m_model.get()));
    QVERIFY(loaded);
    Editor editor = makeEditor(m_model.get(), std::move(loaded));
    editor.root->updateEffectTimes();
    for (int row = 0; row < editor.table()->rowCount(); ++row) {
        editor.table()->selectRow(row);
        // Every row gets at least one combo entry, either a candidate or the placeholder.
        QVERIFY(combo(editor, "m_startLinkEffectComboBox")->count() >= 1);
    }
    // Runs the lights once over the looping show; the test needs only that the call returns.
    editor.root->updateLights(QDateTime::currentDateTime(), 1);
}

QTEST_MAIN(TestMetaWidgetLinks)
#include "tst_metawidgetlinks.moc"
