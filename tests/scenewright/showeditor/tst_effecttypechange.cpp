/*
 * Tests that picking a new type in an effect row's type combo box asks a confirmation question,
 * and that the answer decides whether the effect object is replaced by one of the new type. Each
 * test builds its own Editor from the map model loaded once in initTestCase, sets an answer with
 * answer(), then drives the row's combo box through choose(). The hooked dialog runner counts each
 * question and copies its texts, buttons, default and escape buttons into the member fields, so
 * tests can compare exactly what was asked. init clears stored settings, zeroes the count and sets
 * the answer to No before every test, and cleanup removes the hooks.
 */
#include "editortesting.h"
#include "mapmodelfixture.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showfixture.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

using namespace EditorTesting;

// Changing an effect's type from its row: the question, its answers, what
// the new effect keeps, and bad input.
class TestEffectTypeChange : public QObject
{
    Q_OBJECT

public:
    // The button the hooked dialog returns; Dismissed returns no button at all, as when the box is
    // closed or Escape is pressed. Q_ENUM registers the type so it can be a QTest data column.
    enum Answer { Yes, YesDontAskAgain, No, Dismissed };
    Q_ENUM(Answer)

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void questionHasTextsAndButtons();
    void noPutsTheRowBack();
    void answersDecide_data();
    void answersDecide();
    void dontAskAgainIsStored();
    void newEffectKeepsIdentityTimesAndRules();
    void linkedEffectStaysLinked();
    void emptyTypeCellConverts();
    void sameTypeChangesNothing();
    void unbuiltTypeKeepsTheEffect_data();
    void unbuiltTypeKeepsTheEffect();
    void comboWithoutEffectChangesNothing_data();
    void comboWithoutEffectChangesNothing();

private:
    // Finds the row for eid through getRow, then takes that row's type-column cell widget; the
    // result is null when that cell holds no combo box.
    static QComboBox* typeCombo(const Editor& editor, int eid);
    // Chooses a type in the row's combo box, as the user does.
    static void choose(const Editor& editor, int eid, const QString& type);
    // Replaces the dialog runner hook, so the last call made before a question decides its answer.
    void answer(Answer answer);

    std::unique_ptr<MapModel> m_model;
    // Counts runner calls since init; the string fields below hold what the latest question
    // showed.
    int m_questions = 0;
    QString m_text;
    QString m_informative;
    // Each entry is "text/role number", for example "No/" followed by the integer of
    // QMessageBox::NoRole, so a label and its role are compared together.
    QStringList m_buttons;
    QString m_default;
    QString m_escape;
};

void TestEffectTypeChange::initTestCase()
{
    // Settings are isolated before anything loads; the map model is then shared by every test in
    // this class.
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    m_model = ShowFixture::loadMap();
    QVERIFY(m_model);
}

void TestEffectTypeChange::init()
{
    // Drops any "askeffectchange" value stored by an earlier test, so each test starts out being
    // asked.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    m_questions = 0;
    // Any group picker the editor opens is rejected at once instead of waiting for the user.
    MetaWidget::setGroupPickerRunner([](GroupPicker&) { return int(QDialog::Rejected); });
    // With No as the default answer, a test that sets no answer cannot change an effect by
    // accident.
    answer(No);
}

void TestEffectTypeChange::cleanup()
{
    // Resets the hooks so the dialog runner, which captures this, does not outlive the test.
    ShellHooks::reset();
    MetaWidget::setGroupPickerRunner({});
}

void TestEffectTypeChange::answer(Answer answer)
{
    // Captures the answer by value, records the box, then returns the button whose text matches;
    // byText.value gives null for a missing label, which the box treats like Dismissed.
    ShellHooks::setDialogRunner([this, answer](QMessageBox* box) -> QAbstractButton* {
        ++m_questions;
        m_text = box->text();
        m_informative = box->informativeText();
        m_buttons.clear();
        QHash<QString, QAbstractButton*> byText;
        for (QAbstractButton* button : box->buttons()) {
            m_buttons << button->text() + QLatin1Char('/')
                             + QString::number(int(box->buttonRole(button)));
            byText.insert(button->text(), button);
        }
        // Empty strings stand for "no default button" and "no escape button".
        m_default = box->defaultButton() ? box->defaultButton()->text() : QString();
        m_escape = box->escapeButton() ? box->escapeButton()->text() : QString();
        switch (answer) {
        case Yes:
            return byText.value(QStringLiteral("Yes"));
        case YesDontAskAgain:
            return byText.value(QStringLiteral("Yes, and Don't Ask Again"));
        case No:
            return byText.value(QStringLiteral("No"));
        case Dismissed:
            return nullptr;
        }
        // Reached only for a value outside the enum.
        return nullptr;
    });
}

QComboBox* TestEffectTypeChange::typeCombo(const Editor& editor, int eid)
{
    // getRow takes a uint, so eid is cast before the lookup.
    const int row = editor.widget->getRow(uint(eid));
    return qobject_cast<QComboBox*>(editor.table()->cellWidget(row, MetaWidget::TypeColumn));
}

void TestEffectTypeChange::choose(const Editor& editor, int eid, const QString& type)
{
    // A failing QVERIFY here returns only from this helper; the test is already marked failed, and
    // the caller's own checks follow.
    QComboBox* combo = typeCombo(editor, eid);
    QVERIFY(combo);
    const int index = combo->findText(type);
    QVERIFY(index >= 0);
    // Setting the index emits the combo box's change signals as a user's choice would, which is
    // what starts the question.
    combo->setCurrentIndex(index);
}

void TestEffectTypeChange::questionHasTextsAndButtons()
{
    // In the loaded show, effect 1 is a Fixed Color effect on row 0, as every test here assumes.
    Editor editor = makeEditor(m_model.get(), ShowFixture::loadShow(m_model.get()));
    choose(editor, 1, QStringLiteral("Sweep"));
    QCOMPARE(m_questions, 1);
    QCOMPARE(m_text, QStringLiteral("Confirm Effect Type Change"));
    QCOMPARE(m_informative, QStringLiteral("Are you sure that you want to change the effect "
                                           "type?\nAll parameter values will be discarded."));
    const QString yesRole = QString::number(int(QMessageBox::YesRole));
    const QString noRole = QString::number(int(QMessageBox::NoRole));
    // Order and roles both count; with No as default and escape button, Enter and Escape both
    // refuse.
    QCOMPARE(m_buttons, (QStringList{"Yes/" + yesRole, "Yes, and Don't Ask Again/" + yesRole,
                                     "No/" + noRole}));
    QCOMPARE(m_default, QStringLiteral("No"));
    QCOMPARE(m_escape, QStringLiteral("No"));
}

void TestEffectTypeChange::noPutsTheRowBack()
{
    Editor editor = makeEditor(m_model.get(), ShowFixture::loadShow(m_model.get()));
    Effect* wash = editor.widget->getEffect(1);
    const QString before = showText(editor.root.get());
    answer(No);
    choose(editor, 1, QStringLiteral("Sweep"));
    // After No, the widget sets the combo box back to Fixed Color; that reset must not raise a
    // second question.
    QCOMPARE(m_questions, 1); // putting the combo box back asks nothing
    QCOMPARE(typeCombo(editor, 1)->currentText(), QStringLiteral("Fixed Color"));
    QCOMPARE(editor.cell(0, MetaWidget::TypeColumn), QStringLiteral("Fixed Color"));
    // Same pointer, same show text and m_modified still false: the refused change left no trace.
    QCOMPARE(editor.widget->getEffect(1), wash);
    QCOMPARE(showText(editor.root.get()), before);
    QVERIFY(!editor.widget->m_modified);

    // The next choice asks again.
    choose(editor, 1, QStringLiteral("Streak"));
    // A refusal is not remembered.
    QCOMPARE(m_questions, 2);
}

void TestEffectTypeChange::answersDecide_data()
{
    QTest::addColumn<Answer>("reply");
    QTest::addColumn<bool>("changes");
    QTest::newRow("Yes") << Yes << true;
    QTest::newRow("Yes, and Don't Ask Again") << YesDontAskAgain << true;
    QTest::newRow("No") << No << false;
    QTest::newRow("Escape or closed") << Dismissed << false;
}

void TestEffectTypeChange::answersDecide()
{
    QFETCH(Answer, reply);
    QFETCH(bool, changes);
    Editor editor = makeEditor(m_model.get(), ShowFixture::loadShow(m_model.get()));
    // QPointer turns null when the old effect is deleted, so isNull() tells whether it was
    // replaced: Yes gives true, No gives false.
    QPointer<Effect> wash = editor.widget->getEffect(1);
    answer(reply);
    choose(editor, 1, QStringLiteral("Sweep"));
    QCOMPARE(wash.isNull(), changes);
    QCOMPARE(editor.widget->getEffect(1)->getType(),
             changes ? QStringLiteral("Sweep") : QStringLiteral("Fixed Color"));
    QCOMPARE(editor.cell(0, MetaWidget::TypeColumn), editor.widget->getEffect(1)->getType());
    QCOMPARE(editor.widget->m_modified, changes);
    // Only a change requires the root to be active.
    QVERIFY(editor.root->getActive() || !changes);
}

void TestEffectTypeChange::dontAskAgainIsStored()
{
    Editor editor = makeEditor(m_model.get(), ShowFixture::loadShow(m_model.get()));
    answer(YesDontAskAgain);
    choose(editor, 1, QStringLiteral("Sweep"));
    QCOMPARE(m_questions, 1);
    QSettings store(QStringLiteral("Vantrel"), QStringLiteral("Scenewright"));
    // The choice is stored as false under "askeffectchange" in the same settings that init clears.
    QCOMPARE(store.value(QStringLiteral("askeffectchange")), QVariant(false));

    answer(No); // would refuse, were it asked
    choose(editor, 1, QStringLiteral("Streak"));
    QCOMPARE(m_questions, 1);
    // With nothing asked, the change to Streak is applied straight away.
    QCOMPARE(editor.widget->getEffect(1)->getType(), QStringLiteral("Streak"));
}

void TestEffectTypeChange::newEffectKeepsIdentityTimesAndRules()
{
    Editor editor = makeEditor(m_model.get());
    // Effect 7 gets a distinct value in every field below so each one can be checked for a
    // faithful copy.
    Effect* old = makeEffect(m_model.get(), "Fixed Color", 7, "Kept", 4, ShowFixture::NorthChase);
    old->setTransparency(0.25);
    old->setFadeIn(300);
    old->setFadeOut(400);
    old->setStartType(Effect::StartLinked);
    old->setStartLinkEid(1);
    old->setStartFixedTime(1200);
    old->setStartLinkStart(false);
    old->setStartLinkOffset(-250.5);
    old->setEndType(Effect::EndCycles);
    old->setEndLinkEid(9);
    old->setEndFixedTime(3300);
    old->setEndLinkStart(false);
    old->setEndLinkOffset(75.25);
    old->setEndCycleCount(6);
    Effect* first = makeEffect(m_model.get(), "Fixed Color", 1, "First", 1);
    first->setEndFixedTime(5000);
    editor.root->addChild(first);
    editor.root->addChild(old);
    // Root order is First, Kept, Last: Kept starts linked to eid 1 and keeps eid 9 as its end
    // link.
    editor.root->addChild(makeEffect(m_model.get(), "Fixed Color", 9, "Last", 9));
    editor.root->updateEffectTimes();
    editor.widget->refreshMetaWidget();
    const int row = editor.widget->getRow(7);
    // Recorded before the change; the new effect must work out the same begin from its copied
    // start fields.
    const int begin = old->getBegin();
    // Proves the old object is destroyed exactly once, not merely detached.
    QSignalSpy destroyed(old, &QObject::destroyed);

    answer(Yes);
    choose(editor, 7, QStringLiteral("Sweep"));

    QCOMPARE(destroyed.size(), 1);
    Effect* now = editor.widget->getEffect(7);
    QVERIFY(now);
    QCOMPARE(now->getType(), QStringLiteral("Sweep"));
    QCOMPARE(now->getName(), QStringLiteral("Kept"));
    QCOMPARE(now->getGid(), ShowFixture::NorthChase);
    QCOMPARE(now->getTransparency(), 0.25);
    QCOMPARE(now->getPriority(), 4u);
    QCOMPARE(now->getFadeIn(), 300u);
    QCOMPARE(now->getFadeOut(), 400u);
    QCOMPARE(now->getStartType(), int(Effect::StartLinked));
    QCOMPARE(now->getStartLinkEid(), 1);
    QCOMPARE(now->getStartFixedTime(), 1200u);
    QCOMPARE(now->getStartLinkStart(), false);
    QCOMPARE(now->getStartLinkOffset(), -250.5);
    QCOMPARE(now->getEndType(), int(Effect::EndCycles));
    QCOMPARE(now->getEndLinkEid(), 9);
    QCOMPARE(now->getEndFixedTime(), 3300u);
    QCOMPARE(now->getEndLinkStart(), false);
    QCOMPARE(now->getEndLinkOffset(), 75.25);
    QCOMPARE(now->getEndCycleCount(), 6u);
    // Still linked to the end of "First", less 250.5 ms.
    QCOMPARE(now->getBegin(), begin);
    QVERIFY(begin > 0);
    // The new effect takes the old one's index 1 among the root's effects, keeps its table row,
    // and that row stays current.
    QCOMPARE(editor.root->getEffects().indexOf(now), 1);
    QCOMPARE(editor.widget->getRow(7), row);
    QCOMPARE(editor.table()->currentRow(), row);
    QVERIFY(editor.root->getActive());
    QVERIFY(editor.widget->m_modified);
}

void TestEffectTypeChange::linkedEffectStaysLinked()
{
    Editor editor = makeEditor(m_model.get(), ShowFixture::loadShow(m_model.get()));
    Effect* glow = editor.widget->getEffect(2);
    answer(Yes);
    choose(editor, 1, QStringLiteral("Sweep"));
    Effect* wash = editor.widget->getEffect(1);
    QCOMPARE(wash->getType(), QStringLiteral("Sweep"));
    // Glow still refers to eid 1 by number, so it now follows the new Sweep effect.
    QCOMPARE(glow->getStartLinkEid(), 1);
    // Linked to the end of the new effect.
    QCOMPARE(glow->getBegin(), wash->getEnd());
    // The start cell holds the begin in seconds; a begin of 5000 ms reads 5.0.
    QCOMPARE(editor.table()->item(editor.widget->getRow(2), MetaWidget::StartColumn)
                 ->data(Qt::EditRole)
                 .toDouble(),
             quint32(glow->getBegin()) / 1000.0);
}

void TestEffectTypeChange::emptyTypeCellConverts()
{
    Editor editor = makeEditor(m_model.get());
    Effect* text = makeEffect(m_model.get(), "Fixed Color", 1, "Words", 1, ShowFixture::NorthChase);
    // The combo box has no entry for this type, so its index is -1.
    text->setType(QStringLiteral("Text")); // a kind the rows do not offer
    editor.root->addChild(text);
    editor.widget->refreshMetaWidget();
    QCOMPARE(typeCombo(editor, 1)->currentIndex(), -1);
    answer(Yes);
    choose(editor, 1, QStringLiteral("Sweep"));
    // A row showing no type still asks and converts.
    QCOMPARE(editor.widget->getEffect(1)->effectType(), SweepType);
    QCOMPARE(editor.cell(0, MetaWidget::TypeColumn), QStringLiteral("Sweep"));

    // Refused on such a row, the cell shows empty again.
    Effect* other = makeEffect(m_model.get(), "Fixed Color", 2, "More", 2);
    other->setType(QStringLiteral("Text"));
    editor.root->addChild(other);
    editor.widget->refreshMetaWidget();
    answer(No);
    choose(editor, 2, QStringLiteral("Sweep"));
    QCOMPARE(typeCombo(editor, 2)->currentIndex(), -1);
    // Refused, the row returns to index -1 and an empty cell rather than showing Sweep.
    QCOMPARE(editor.cell(editor.widget->getRow(2), MetaWidget::TypeColumn), QString());
    QCOMPARE(editor.widget->getEffect(2), other);
}

void TestEffectTypeChange::sameTypeChangesNothing()
{
    Editor editor = makeEditor(m_model.get(), ShowFixture::loadShow(m_model.get()));
    Effect* wash = editor.widget->getEffect(1);
    answer(Yes);
    // Even with Yes set, passing the effect's current type keeps the same object and leaves
    // m_modified false.
    editor.widget->handleEffectTypeChanged(wash, QStringLiteral("Fixed Color"));
    QCOMPARE(editor.widget->getEffect(1), wash);
    QVERIFY(!editor.widget->m_modified);
}

void TestEffectTypeChange::unbuiltTypeKeepsTheEffect_data()
{
    // Two paths to a type name no effect kind builds: editing the type item's text, which the
    // widget reacts to, or calling the handler directly.
    QTest::addColumn<bool>("throughTheCell");
    QTest::newRow("type item text changed by code") << true;
    QTest::newRow("called with a name no kind has") << false;
}

void TestEffectTypeChange::unbuiltTypeKeepsTheEffect()
{
    QFETCH(bool, throughTheCell);
    Editor editor = makeEditor(m_model.get(), ShowFixture::loadShow(m_model.get()));
    QPointer<Effect> wash = editor.widget->getEffect(1);
    const QString before = showText(editor.root.get());
    answer(Yes);
    if (throughTheCell)
        editor.table()->item(0, MetaWidget::TypeColumn)->setText(QStringLiteral("Bogus"));
    else
        editor.widget->handleEffectTypeChanged(wash, QStringLiteral("Bogus"));
    // No effect is built for "Bogus", so the old one stays alive and the row and combo box show
    // Fixed Color again.
    QVERIFY(wash);
    QCOMPARE(editor.widget->getEffect(1), wash.data());
    QCOMPARE(showText(editor.root.get()), before);
    QCOMPARE(editor.cell(0, MetaWidget::TypeColumn), QStringLiteral("Fixed Color"));
    QCOMPARE(typeCombo(editor, 1)->currentText(), QStringLiteral("Fixed Color"));
}

void TestEffectTypeChange::comboWithoutEffectChangesNothing_data()
{
    // Each row breaks the combo box's "eid" property differently: a non-numeric string, a number
    // with no effect, or no value at all.
    QTest::addColumn<QVariant>("eid");
    QTest::newRow("not a number") << QVariant(QStringLiteral("abc"));
    QTest::newRow("no such effect") << QVariant(uint(999));
    QTest::newRow("no property") << QVariant();
}

void TestEffectTypeChange::comboWithoutEffectChangesNothing()
{
    QFETCH(QVariant, eid);
    Editor editor = makeEditor(m_model.get(), ShowFixture::loadShow(m_model.get()));
    const QString before = showText(editor.root.get());
    QComboBox* combo = typeCombo(editor, 1);
    // Overwrites the property the widget uses to find the effect; in every case nothing is asked
    // and nothing changes.
    combo->setProperty("eid", eid);
    answer(Yes);
    choose(editor, 1, QStringLiteral("Sweep"));
    QCOMPARE(m_questions, 0);
    QCOMPARE(showText(editor.root.get()), before);
    QVERIFY(!editor.widget->m_modified);
}

// Creates the application object and runs every private slot as a test.
QTEST_MAIN(TestEffectTypeChange)
#include "tst_effecttypechange.moc"
