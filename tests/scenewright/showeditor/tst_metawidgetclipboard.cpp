/*
 * Qt Test cases for the show editor's clipboard copy, cut, paste and delete, its context menu, the
 * host for effect parameter forms, the engine pause during preload, and demo mode. init() resets
 * the shell hooks, stubs modal dialogs and the group picker, clears the settings and the
 * clipboard, and installs RecordingForm makers so each test can see which forms were built and
 * with what. cleanup() removes those makers and the menu and picker runners again. Most tests
 * build an Editor from the fixture show, or from a hand-made root, and call MetaWidget handlers
 * directly. Others go through the main window's actions. They then check rows, eids, destruction
 * order and timing() strings.
 */
#include "debuglines.h"
#include "editortesting.h"
#include "effectformfactory.h"
#include "effectengine.h"
#include "filmshow.h"
#include "fixedcoloreffect.h"
#include "flasheffect.h"
#include "light.h"
#include "mapmodelfixture.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showfixture.h"
#include "windowtesting.h"

#include <QAction>
#include <QClipboard>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace EditorTesting;

// A parameter form that records how it was made and what it was asked.
class RecordingForm : public QWidget
{
    Q_OBJECT

public:
    // One record per maker call: the type number, the effect passed in, the model passed in (null
    // for an effect-only maker) and which maker kind was used.
    struct Made
    {
        int type;
        Effect* effect;
        MapModel* model;
        // True only for the map-taking maker kind; formsAreMadeByType compares it against its own
        // list of effect-only type numbers.
        bool tookMap;
    };
    // Static because the makers are capture-only lambdas held by the factory, with no form
    // instance yet; init() clears it before every test function and data row.
    static QList<Made> s_made;
    // Counts enableDemoMode calls; demoMode compares it with the expected count after building the
    // window.
    static int s_demoCalls;
    // QPointer entries turn null once a form is destroyed, so the list never dangles even though
    // the editor destroys the forms.
    static QList<QPointer<RecordingForm>> s_forms;

    RecordingForm()
    {
        // formReplacesTheOneBefore expects the parameter frame to take exactly this minimum and
        // the group box at least 20 more each way.
        setMinimumSize(300, 200);
        s_forms << this;
    }

    static void registerForEveryType()
    {
        // Covers type numbers 0 to 17. A type the factory reports as map-taking gets the
        // MapFormMaker even if it also has a form; a type with neither gets no maker here.
        for (int type = 0; type < 18; ++type) {
            if (EffectFormFactory::takesMap(type)) {
                // The type is captured by value, so each lambda records its own number rather than
                // the loop variable's final value.
                EffectFormFactory::setMaker(type, EffectFormFactory::MapFormMaker(
                                                      [type](Effect* effect, MapModel* model) {
                                                          s_made << Made{type, effect, model, true};
                                                          // Each call builds a fresh form, which lets tests
                                                          // count a second build when the same row is selected
                                                          // again.
                                                          return new RecordingForm;
                                                      }));
            } else if (EffectFormFactory::hasForm(type)) {
                EffectFormFactory::setMaker(type, EffectFormFactory::FormMaker([type](Effect* effect) {
                                                s_made << Made{type, effect, nullptr, false};
                                                return new RecordingForm;
                                            }));
            }
        }
    }

public slots:
    // Only counted, so demoMode can tell whether the window asked for demo mode and how often.
    void enableDemoMode() { ++s_demoCalls; }

signals:
    // Declared so preloadPausesTheEngine can emit it by hand; the test expects true to pause the
    // window's engine and false to resume it.
    void flashEffectPreloadToggled(bool preloading);
};

QList<RecordingForm::Made> RecordingForm::s_made;
int RecordingForm::s_demoCalls = 0;
QList<QPointer<RecordingForm>> RecordingForm::s_forms;

// An effect of a type number no form knows.
class OddEffect : public FixedColorEffect
{
public:
    // Built on the Fixed Color base so it saves and lists like one; only the type it reports
    // differs.
    explicit OddEffect(MapModel* model) : FixedColorEffect(model, 0xFFFFFFFFu, nullptr) {}
    // 42 lies outside the 0 to 17 range that registerForEveryType covers;
    // formlessEffectsLeaveTheBoxEmpty expects the debug line "Invalid Effect Type: 42" and no
    // form.
    EffectType effectType() override { return EffectType(42); }
};

// The show editor's clipboard, delete, context menu, parameter-form host,
// preload pause and demo mode.
class TestMetaWidgetClipboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void copyWritesMarkerAndElement();
    void cutRemovesAndKeepsTheText();
    void deleteTakesRowAndEffect_data();
    void deleteTakesRowAndEffect();
    void pasteAddsACopy();
    void pasteGivesTheNextEids();
    void pasteParts_data();
    void pasteParts();
    void pasteKeepsLinks();
    void pasteFollowsLinksOnlyWithinItsShow_data();
    void pasteFollowsLinksOnlyWithinItsShow();
    void pasteNeverLinksToItself();
    void pasteNeverClosesALoop();
    void deleteKeepsTheTimesOfItsFollowers_data();
    void deleteKeepsTheTimesOfItsFollowers();
    void deleteThenPasteClosesNoLoop();
    void saveNamesOnlyEffectsOfTheShow();
    void pastedAnimationWithoutFiles();
    void pastedAnimationPlaysWithoutLoad();

    void menuEnablesFollowTheSelection();
    void mainWindowActionsReachTheEditor();

    void formsAreMadeByType();
    void formReplacesTheOneBefore();
    void formlessEffectsLeaveTheBoxEmpty();
    void formNeverOutlivesItsEffect_data();
    void formNeverOutlivesItsEffect();
    void formGoesBeforeTheShowIsReplaced_data();
    void formGoesBeforeTheShowIsReplaced();
    void nestedShowGetsNoForm();

    void preloadPausesTheEngine();
    void demoMode_data();
    void demoMode();

private:
    // A new editor over a fresh load of the fixture show each time. Tests rely on its eids 1 Wash,
    // 2 Glow (starting at the end of Wash) and 3 Sweep, giving three rows.
    Editor fixtureEditor() { return makeEditor(m_model.get(), ShowFixture::loadShow(m_model.get())); }
    // Reads only the Clipboard mode, never the X11 selection, to match setClipboard.
    static QString clipboard() { return QGuiApplication::clipboard()->text(QClipboard::Clipboard); }
    static void setClipboard(const QString& text)
    {
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    }
    // Builds expected clipboard text through the effect's own save(). flush() is needed because
    // QTextStream buffers, and without it the string could be short.
    static QString effectText(Effect* effect)
    {
        QString text;
        QTextStream stream(&text);
        effect->save(stream);
        stream.flush();
        return text;
    }
    // Selection goes through the table, so the editor's selection handling runs as it would for a
    // click, including building a parameter form.
    static void select(Editor& e, int eid) { e.table()->selectRow(e.widget->getRow(eid)); }
    // A show of one Fixed Color effect, "Late", eid 1, fixed from 60 s to 70 s.
    std::unique_ptr<MetaEffect> lateShow();
    // Linear search returning the first effect whose name matches, skipping null entries; null
    // when none matches.
    static Effect* named(MetaEffect* root, const QString& name);
    // A (eid 1) fixed; B (2) starts at the end of eid 4, which the show
    // does not hold yet; C (3) starts at the end of B.
    std::unique_ptr<MetaEffect> chainShow();
    // An effect's start and end rules and its window, as
    // "S<type>:<fixed>:<link> E<type>:<fixed>:<link> <begin>-<end>".
    static QString timing(const Effect* effect);
    // Writes a show file of one effect per listed type and returns its path, or an empty string
    // when the file cannot be opened.
    QString writeShow(const QStringList& types);

    // Loaded once in initTestCase and shared by every test; each Editor attaches its own root to
    // it.
    std::unique_ptr<MapModel> m_model;
    // Holds written show files and film frames; the directory goes away with the test object.
    QTemporaryDir m_dir;
};

void TestMetaWidgetClipboard::initTestCase()
{
    // Done before anything reads QSettings, so the user's real settings are never touched.
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    // Loaded after MapModelFixture::setUp(); every later helper passes this model on.
    m_model = ShowFixture::loadMap();
    QVERIFY(m_model);
    QVERIFY(m_dir.isValid());
}

void TestMetaWidgetClipboard::init()
{
    ShellHooks::reset();
    // No modal loop may run here.
    ShellHooks::setDialogRunner([](QMessageBox* box) -> QAbstractButton* {
        qWarning("unexpected question: %s", qPrintable(box->text()));
        return nullptr;
    });
    // Other modal dialogs return 0 at once.
    ShellHooks::setModalRunner([](QDialog*) { return 0; });
    // The group picker always reports Rejected.
    MetaWidget::setGroupPickerRunner([](GroupPicker&) { return int(QDialog::Rejected); });
    // Cleared first so a value written by an earlier test cannot carry over; the key below is then
    // set explicitly.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright"))
        .setValue(QStringLiteral("askeffectchange"), false);
    RecordingForm::s_made.clear();
    RecordingForm::s_demoCalls = 0;
    RecordingForm::s_forms.clear();
    // Reinstalled each time because cleanup() resets the factory after every test.
    RecordingForm::registerForEveryType();
    // Starting from an empty clipboard lets copyWritesMarkerAndElement detect that a copy without
    // a selection wrote nothing.
    setClipboard(QString());
}

void TestMetaWidgetClipboard::cleanup()
{
    ShellHooks::reset();
    // Drops the RecordingForm makers, so a test that resets the factory itself, as
    // nestedShowGetsNoForm does, starts from the same state.
    EffectFormFactory::reset();
    // Empty runners hand control back to the widget's own menu and picker handling.
    MetaWidget::setMenuRunner({});
    MetaWidget::setGroupPickerRunner({});
}

QString TestMetaWidgetClipboard::writeShow(const QStringList& types)
{
    MetaEffect root(m_model.get(), 0, nullptr);
    int eid = 0;
    for (const QString& type : types) {
        // Eids run 1, 2, … in list order, with names E1, E2, ….
        ++eid;
        root.addChild(makeEffect(m_model.get(), type, eid, QStringLiteral("E%1").arg(eid)));
    }
    // Spaces are removed from the file name only. For example {"Fixed Color", "Sweep"} gives
    // "showFixedColor_Sweep.sho" inside m_dir.
    const QString path = m_dir.filePath(QStringLiteral("show%1.sho").arg(types.join('_')).remove(' '));
    QFile file(path);
    // An empty path makes demoMode behave as if no show were given.
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(showText(&root).toUtf8());
    return path;
}

void TestMetaWidgetClipboard::copyWritesMarkerAndElement()
{
    Editor editor = fixtureEditor();
    // With no row selected the copy writes nothing, so the cleared clipboard stays empty.
    editor.widget->handleCopyEffect();
    QCOMPARE(clipboard(), QString());

    select(editor, 1);
    editor.widget->handleCopyEffect();
    // The clipboard holds the marker line, then the saved element. Copying does not mark the show
    // modified.
    QCOMPARE(clipboard(), "<EFFECT-ENTRY>\n" + effectText(editor.root->getEffect(1)));
    QVERIFY(!editor.widget->m_modified);
}

void TestMetaWidgetClipboard::cutRemovesAndKeepsTheText()
{
    Editor editor = fixtureEditor();
    Effect* sweep = editor.root->getEffect(3);
    const QString text = "<EFFECT-ENTRY>\n" + effectText(sweep);
    // Watching destroyed proves the cut deletes the effect itself, not just its row.
    QSignalSpy gone(sweep, &QObject::destroyed);
    select(editor, 3);
    editor.widget->handleCutEffect();
    QCOMPARE(gone.count(), 1);
    // Three fixture rows minus the cut one.
    QCOMPARE(editor.table()->rowCount(), 2);
    QCOMPARE(editor.widget->getRow(3), -1);
    QCOMPARE(clipboard(), text);
    QVERIFY(editor.widget->m_modified);
}

void TestMetaWidgetClipboard::deleteTakesRowAndEffect_data()
{
    // Delete is reached three ways: the handler slot, the context menu action and the editor's
    // delete button.
    QTest::addColumn<QString>("way");
    QTest::newRow("edit action") << "slot";
    QTest::newRow("popup action") << "popup";
    QTest::newRow("button") << "button";
}

void TestMetaWidgetClipboard::deleteTakesRowAndEffect()
{
    QFETCH(QString, way);
    Editor editor = fixtureEditor();
    // A delete must leave this text alone, unlike a cut.
    setClipboard(QStringLiteral("kept"));
    QSignalSpy gone(editor.root->getEffect(2), &QObject::destroyed);
    select(editor, 2);
    if (way == "slot") {
        editor.widget->handleDeleteEffect();
    } else if (way == "popup") {
        // Stands in for the user picking "Delete Selected Effects". The cast gives both returns
        // the same QAction* type for lambda return deduction.
        MetaWidget::setMenuRunner([](QMenu& menu, const QPoint&) {
            for (QAction* action : menu.actions()) {
                if (action->text() == QLatin1String("Delete Selected Effects"))
                    return action;
            }
            return static_cast<QAction*>(nullptr);
        });
        // A widget-local point; the menu runner receives the global one.
        editor.widget->handleContextMenuRequested(QPoint(5, 5));
    } else {
        editor.widget->findChild<QPushButton*>(QStringLiteral("m_deleteEffectButton"))->click();
    }
    QCOMPARE(gone.count(), 1);
    QCOMPARE(editor.table()->rowCount(), 2);
    QVERIFY(!editor.root->getEffect(2));
    QCOMPARE(clipboard(), QStringLiteral("kept"));
    // With the row gone and nothing selected, the start and end rule groups are disabled and the
    // start time field is blank.
    QVERIFY(!editor.widget->findChild<QGroupBox*>(QStringLiteral("m_startButtonGroup"))->isEnabled());
    QVERIFY(!editor.widget->findChild<QGroupBox*>(QStringLiteral("m_endButtonGroup"))->isEnabled());
    QVERIFY(editor.widget->findChild<QLineEdit*>(QStringLiteral("m_startFixedLineEdit"))->text().isEmpty());
    QVERIFY(editor.widget->m_modified);
}

void TestMetaWidgetClipboard::pasteAddsACopy()
{
    Editor editor = fixtureEditor();
    Effect* wash = editor.root->getEffect(1);
    select(editor, 1);
    editor.widget->handleCopyEffect();
    const QString copied = effectText(wash);
    // Each paste must recompute the show's times exactly once.
    QSignalSpy recomputed(editor.root.get(), &MetaEffect::updateEffectTimesComplete);
    editor.widget->handlePasteEffect();
    QCOMPARE(recomputed.count(), 1);
    QVERIFY(editor.widget->m_modified);

    Effect* copy = editor.root->getEffect(4);
    QVERIFY(copy);
    // A pasted effect gets "Copy of " before its saved name and the next free eid, here 4 after
    // the fixture's 1 to 3.
    QCOMPARE(copy->getName(), QStringLiteral("Copy of Wash"));
    const int row = editor.widget->getRow(4);
    QCOMPARE(editor.cell(row, MetaWidget::NameColumn), QStringLiteral("Copy of Wash"));
    QCOMPARE(editor.cell(row, MetaWidget::GroupColumn),
             m_model->getGroup(ShowFixture::NorthChase)->name());
    // Name and eid are the only saved elements allowed to differ between the original and the
    // copy.
    const auto withoutIdentity = [](QString text) {
        text.remove(QRegularExpression("<name>[^<]*</name>"));
        text.remove(QRegularExpression("<eid>[^<]*</eid>"));
        return text;
    };
    QCOMPARE(withoutIdentity(effectText(copy)), withoutIdentity(copied));

    // A group the map lacks shows as "None".
    setClipboard(QString(copied).replace("<gid>512</gid>", "<gid>999</gid>"));
    editor.widget->handlePasteEffect();
    QCOMPARE(editor.cell(editor.widget->getRow(5), MetaWidget::GroupColumn), QStringLiteral("None"));
}

void TestMetaWidgetClipboard::pasteGivesTheNextEids()
{
    Editor editor = fixtureEditor();
    select(editor, 3);
    editor.widget->handleCopyEffect();
    editor.widget->handlePasteEffect();
    editor.widget->handlePasteEffect();
    // Two pastes of one copy give two effects, eids 4 and 5.
    QVERIFY(editor.root->getEffect(4) && editor.root->getEffect(5));

    Editor other = fixtureEditor();
    select(other, 3);
    // After cutting eid 3, only eids 1 and 2 remain, so the paste takes eid 3 again.
    other.widget->handleCutEffect();
    other.widget->handlePasteEffect();
    QCOMPARE(other.root->getEffect(3)->getName(), QStringLiteral("Copy of Sweep"));
}

void TestMetaWidgetClipboard::pasteParts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("added");

    // A bare element with only a type and a name is enough to paste.
    const QString element = QStringLiteral("<effect><type>Fixed Color</type><name>One</name></effect>");
    // Without a marker the whole text is read as one element.
    QTest::newRow("no marker") << element << QStringList{"Copy of One"};
    // Marked parts are read separately. The bogus type is dropped with a debug line and the other
    // two are added in order.
    QTest::newRow("three parts, one bogus")
        << "<EFFECT-ENTRY>\n" + element
               + "<EFFECT-ENTRY>\n<effect><type>Bogus</type><name>X</name></effect>"
               + "<EFFECT-ENTRY>\n<effect><type>Sweep</type><name>Two</name></effect>"
        << QStringList{"Copy of One", "Copy of Two"};
    QTest::newRow("plain words") << "just some words" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
    // Markers with nothing between them add nothing.
    QTest::newRow("markers only") << "<EFFECT-ENTRY><EFFECT-ENTRY>" << QStringList{};
    QTest::newRow("unclosed") << "<effect><type>Fixed Color</type>" << QStringList{};
    QTest::newRow("not an effect") << "<show><type>Fixed Color</type></show>" << QStringList{};
    // Two elements in one part are refused as a whole, not split.
    QTest::newRow("two elements in a part") << element + element << QStringList{};
    // A 1 MiB random buffer; the fixed seed 7 keeps every run's bytes the same, and fromLatin1
    // maps each byte to one character.
    QByteArray noise(1 << 20, '\0');
    QRandomGenerator generator(7);
    for (char& byte : noise)
        byte = char(generator.bounded(256));
    QTest::newRow("1 MB of noise") << QString::fromLatin1(noise) << QStringList{};
    // Nesting that would exhaust the parser's stack, alone and behind a
    // character a strict reader refuses and a lenient one takes.
    const QString deep = QStringLiteral("<effect>").repeated(120000);
    QTest::newRow("deep nesting") << deep << QStringList{};
    // The \x01 control character sits in front of the deep nesting.
    QTest::newRow("control character, then deep nesting") << "<effect>\x01" + deep << QStringList{};
}

void TestMetaWidgetClipboard::pasteParts()
{
    QFETCH(QString, text);
    QFETCH(QStringList, added);
    Editor editor = fixtureEditor();
    setClipboard(text);
    // Turns on debug output for the "effects" category while in scope, so the unsupported-type
    // line is emitted and the expectation below can match it.
    DebugLines on(QStringLiteral("effects"));
    if (text.contains("Bogus"))
        QTest::ignoreMessage(QtDebugMsg, "Unsupported Effect Type: Bogus");
    QSignalSpy recomputed(editor.root.get(), &MetaEffect::updateEffectTimesComplete);
    editor.widget->handlePasteEffect();
    // Every row, including those that add nothing, recomputes once and marks the show modified.
    QCOMPARE(recomputed.count(), 1);
    QVERIFY(editor.widget->m_modified);
    QCOMPARE(editor.table()->rowCount(), 3 + added.size());
    for (int i = 0; i < added.size(); ++i) {
        // Added effects take eids from 4 upward in clipboard order.
        Effect* effect = editor.root->getEffect(4 + i);
        QVERIFY(effect);
        QCOMPARE(effect->getName(), added.at(i));
    }
}

void TestMetaWidgetClipboard::pasteKeepsLinks()
{
    Editor editor = fixtureEditor();
    QCOMPARE(editor.root->getEffect(2)->getStartType(), Effect::StartLinked);
    select(editor, 2);
    editor.widget->handleCopyEffect();
    editor.widget->handlePasteEffect();
    Effect* copy = editor.root->getEffect(4);
    QCOMPARE(copy->getStartType(), Effect::StartLinked);
    // Within its own show the copy keeps following eid 1, as Glow does.
    QCOMPARE(copy->getStartLinkEid(), 1);
}

std::unique_ptr<MetaEffect> TestMetaWidgetClipboard::lateShow()
{
    auto root = std::make_unique<MetaEffect>(m_model.get(), 0, nullptr);
    Effect* late = makeEffect(m_model.get(), QStringLiteral("Fixed Color"), 1, QStringLiteral("Late"));
    // Start fixed at 60000 ms. The end's fixed time acts as a length here, so 10000 gives a window
    // of 60 to 70 s.
    late->setStartFixedTime(60000);
    late->setEndFixedTime(10000);
    root->addChild(late);
    // Times are computed before handing the root to an editor, so getBegin and getEnd are already
    // valid.
    root->updateEffectTimes();
    return root;
}

Effect* TestMetaWidgetClipboard::named(MetaEffect* root, const QString& name)
{
    for (Effect* effect : root->getEffects()) {
        if (effect && effect->getName() == name)
            return effect;
    }
    return nullptr;
}

QString TestMetaWidgetClipboard::timing(const Effect* effect)
{
    // "none" lets a missing effect fail the comparison with readable text instead of crashing on a
    // null pointer.
    if (!effect)
        return QStringLiteral("none");
    // For example "S0:4000:-1 E0:3000:-1 4000-7000" means a fixed start at 4000 ms with no link, a
    // fixed 3000 ms length and a window of 4000 to 7000. In the rows here, types 0 and 1 are fixed
    // and linked.
    return QStringLiteral("S%1:%2:%3 E%4:%5:%6 %7-%8")
        .arg(effect->getStartType())
        .arg(effect->getStartFixedTime())
        .arg(effect->getStartLinkEid())
        .arg(effect->getEndType())
        .arg(effect->getEndFixedTime())
        .arg(effect->getEndLinkEid())
        .arg(effect->getBegin())
        .arg(effect->getEnd());
}

std::unique_ptr<MetaEffect> TestMetaWidgetClipboard::chainShow()
{
    auto root = std::make_unique<MetaEffect>(m_model.get(), 0, nullptr);
    int eid = 0;
    for (const char* name : {"A", "B", "C"}) {
        Effect* effect = makeEffect(m_model.get(), QStringLiteral("Fixed Color"), ++eid, QLatin1String(name));
        // A stays fixed. B links to eid 4, which is absent, and C links to eid 2.
        // setStartLinkStart(false) makes each follow its target's end. No times are computed here.
        if (eid > 1) {
            effect->setStartType(Effect::StartLinked);
            effect->setStartLinkEid(eid == 2 ? 4 : 2);
            effect->setStartLinkStart(false);
        }
        root->addChild(effect);
    }
    return root;
}

void TestMetaWidgetClipboard::pasteFollowsLinksOnlyWithinItsShow_data()
{
    QTest::addColumn<QString>("into");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<int>("begin");
    // 4000 is Glow's begin in the fixture, at the end of Wash; the copy keeps that window in every
    // row.
    QTest::newRow("the same show") << "same" << true << 4000;
    QTest::newRow("the same show after edits") << "edited" << true << 4000;
    QTest::newRow("another show") << "other" << false << 4000;
    QTest::newRow("a new show in the same editor") << "new" << false << 4000;
    // Text this program did not put there: the links stay (Late ends at 70 s).
    QTest::newRow("text from another program") << "elsewhere" << true << 70000;
}

void TestMetaWidgetClipboard::pasteFollowsLinksOnlyWithinItsShow()
{
    QFETCH(QString, into);
    QFETCH(bool, linked);
    QFETCH(int, begin);
    std::unique_ptr<MetaEffect> newRoot = lateShow();
    Editor editor = fixtureEditor();
    // A second editor holding only Late as eid 1, so a kept link to eid 1 would land on Late.
    Editor other = makeEditor(m_model.get(), lateShow());
    // Glow starts at the end of Wash (eid 1), at 4 s, and lasts 3 s.
    select(editor, 2);
    editor.widget->handleCopyEffect();

    Editor* target = &editor;
    if (into == "edited") {
        // Renames Wash through its table cell and then adds a new effect. The show changes but
        // stays the same, so the link must survive.
        QTableWidgetItem* name = editor.table()->item(editor.widget->getRow(1), MetaWidget::NameColumn);
        name->setText(QStringLiteral("Wash, renamed"));
        QCOMPARE(editor.root->getEffect(1)->getName(), QStringLiteral("Wash, renamed"));
        editor.widget->handleNewEffectClicked();
    } else if (into == "other") {
        target = &other;
    } else if (into == "new") {
        // Swaps a different root into the same editor; newRoot is declared before both editors so
        // it is destroyed after them.
        editor.widget->connectMetaEffect(newRoot.get());
        editor.widget->refreshMetaWidget();
    } else if (into == "elsewhere") {
        // Changing the name makes the clipboard differ from what this editor copied; such text
        // keeps its links.
        setClipboard(clipboard().replace(QStringLiteral("<name>Glow</name>"),
                                         QStringLiteral("<name>Glow, typed</name>")));
        target = &other;
    }
    // Taken before the paste, because the target editor's root is fixed by then.
    MetaEffect* root = target->widget->metaEffect();
    target->widget->handlePasteEffect();

    Effect* copy = named(root, into == "elsewhere" ? QStringLiteral("Copy of Glow, typed")
                                                   : QStringLiteral("Copy of Glow"));
    QVERIFY(copy);
    if (linked) {
        QCOMPARE(copy->getStartType(), Effect::StartLinked);
        QCOMPARE(copy->getStartLinkEid(), 1);
    } else {
        // Fixed where the copied effect was; no id of the other show kept.
        QCOMPARE(timing(copy), QStringLiteral("S0:4000:-1 E0:3000:-1 4000-7000"));
    }
    QCOMPARE(copy->getBegin(), begin);
    QCOMPARE(copy->getEnd(), begin + 3000);
}

void TestMetaWidgetClipboard::pasteNeverLinksToItself()
{
    Editor editor = makeEditor(m_model.get(), lateShow());
    // Copied elsewhere from 5 s to 8 s, start and end following eid 2:
    // here the copy gets that eid itself.
    setClipboard(QStringLiteral(
        "<EFFECT-ENTRY>\n<effect><type>Fixed Color</type><name>Self</name><eid>7</eid>"
        "<begin>5000</begin><end>8000</end>"
        "<starttype>1</starttype><startlinkeid>2</startlinkeid><startlinkstart>0</startlinkstart>"
        "<endtype>1</endtype><endlinkeid>2</endlinkeid><endlinkstart>0</endlinkstart>"
        "<endlinkoffset>3000</endlinkoffset></effect>"));
    editor.widget->handlePasteEffect();
    QCOMPARE(timing(named(editor.root.get(), QStringLiteral("Copy of Self"))),
             QStringLiteral("S0:5000:-1 E0:3000:-1 5000-8000"));
    // Row of the copy: the start shows 5 s and has no link icon.
    const int row = editor.widget->getRow(2);
    QCOMPARE(editor.cell(row, MetaWidget::StartColumn).toDouble(), 5.0);
    QVERIFY(editor.table()->item(row, MetaWidget::StartColumn)->icon().isNull());
}

void TestMetaWidgetClipboard::pasteNeverClosesALoop()
{
    // B still follows eid 4 (as a file may have it), C the end of B. A
    // copy of C gets eid 4: following B, it would close a loop.
    auto root = chainShow();
    Effect* b = root->getEffect(2);
    b->setBegin(3000);
    b->setEnd(5000);
    Effect* c = root->getEffect(3);
    c->setBegin(5000);
    c->setEnd(6000);
    Editor editor = makeEditor(m_model.get(), std::move(root));
    select(editor, 3);
    editor.widget->handleCopyEffect();
    editor.widget->handlePasteEffect();

    // The copy, eid 4, is fixed at C's copied window, a 5000 start and a 1000 length.
    QCOMPARE(timing(named(editor.root.get(), QStringLiteral("Copy of C"))),
             QStringLiteral("S0:5000:-1 E0:1000:-1 5000-6000"));
    // B follows the copy, as the id says; nothing follows itself.
    QCOMPARE(b->getStartType(), Effect::StartLinked);
    // B now follows the end of the copy, 6000, while the copy follows nothing.
    QCOMPARE(b->getBegin(), 6000);
}

void TestMetaWidgetClipboard::deleteKeepsTheTimesOfItsFollowers_data()
{
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<QString>("follower");
    QTest::addColumn<QString>("timingAfter");
    // Glow starts at the end of Wash (4 s) and lasts 3 s; Sweep runs from
    // 1 s to 3 s.
    QTest::newRow("start at its end") << "" << 1 << "Glow" << "S0:4000:-1 E0:3000:-1 4000-7000";
    // Sweep's end follows Glow's end at 7000, so it runs from 1000 to 7000. Once Glow goes, the
    // end becomes a fixed length of 6000.
    QTest::newRow("end at its end") << "sweep ends with glow" << 2 << "Sweep"
                                    << "S0:1000:-1 E0:6000:-1 1000-7000";
    // Sweep's start is fixed but names eid 1. Deleting Wash only clears that id to -1; the window
    // 1000 to 3000 stays.
    QTest::newRow("a fixed rule naming it") << "sweep names wash" << 1 << "Sweep"
                                            << "S0:1000:-1 E0:2000:-1 1000-3000";
    // Sweep follows Glow's end at 7000 and runs 2000 ms. Deleting Wash fixes Glow at 4000, so
    // Sweep keeps its link to 2 and its 7000 to 9000 window.
    QTest::newRow("a chain through a survivor") << "sweep starts after glow" << 1 << "Sweep"
                                                << "S1:1000:2 E0:2000:-1 7000-9000";
}

void TestMetaWidgetClipboard::deleteKeepsTheTimesOfItsFollowers()
{
    QFETCH(QString, setUp);
    QFETCH(int, deleted);
    QFETCH(QString, follower);
    QFETCH(QString, timingAfter);
    Editor editor = fixtureEditor();
    Effect* sweep = editor.root->getEffect(3);
    if (setUp == "sweep ends with glow") {
        sweep->setEndType(Effect::EndLinked);
        sweep->setEndLinkEid(2);
        sweep->setEndLinkStart(false);
    } else if (setUp == "sweep names wash") {
        sweep->setStartLinkEid(1);
    } else if (setUp == "sweep starts after glow") {
        sweep->setStartType(Effect::StartLinked);
        sweep->setStartLinkEid(2);
        sweep->setStartLinkStart(false);
    }
    // Recomputed so the set-up links take effect before the show's length is taken.
    editor.root->updateEffectTimes();
    // The show's end before the delete; it must be the same after.
    const quint32 length = quint32(editor.root->getEnd());

    select(editor, deleted);
    editor.widget->handleDeleteEffect();
    QVERIFY(!editor.root->getEffect(quint32(deleted)));
    Effect* effect = named(editor.root.get(), follower);
    QVERIFY(effect);
    QCOMPARE(timing(effect), timingAfter);
    QCOMPARE(quint32(editor.root->getEnd()), length);
    // A new effect takes the next id; nothing moves.
    editor.widget->handleNewEffectClicked();
    QCOMPARE(timing(effect), timingAfter);
}

void TestMetaWidgetClipboard::deleteThenPasteClosesNoLoop()
{
    // B follows the end of D, C the end of B; D goes, then C is copied
    // and pasted: the copy takes D's id.
    auto root = chainShow();
    Effect* b = root->getEffect(2);
    Effect* c = root->getEffect(3);
    // D's start is fixed at 2000. After recomputing, B begins at D's end, 3000, and C at B's end,
    // 4000.
    Effect* d = makeEffect(m_model.get(), QStringLiteral("Fixed Color"), 4, QStringLiteral("D"));
    d->setStartFixedTime(2000);
    root->addChild(d);
    root->updateEffectTimes();
    Editor editor = makeEditor(m_model.get(), std::move(root));
    QCOMPARE(b->getBegin(), 3000);
    QCOMPARE(c->getBegin(), 4000);

    select(editor, 4);
    // Deleting D turns B's start into a fixed one, so the eid 4 that the copy takes next has no
    // follower.
    editor.widget->handleDeleteEffect();
    select(editor, 3);
    editor.widget->handleCopyEffect();
    editor.widget->handlePasteEffect();

    Effect* copy = editor.root->getEffect(4);
    QVERIFY(copy);
    QCOMPARE(copy->getName(), QStringLiteral("Copy of C"));
    // Unlike pasteNeverClosesALoop, B no longer follows eid 4, so it does not move to follow the
    // copy.
    QCOMPARE(b->getStartType(), Effect::StartFixed);
    QCOMPARE(b->getBegin(), 3000);
    QCOMPARE(copy->getStartType(), Effect::StartLinked);
    // The copy keeps C's link to B, so it also begins at 4000.
    QCOMPARE(copy->getStartLinkEid(), 2);
    QCOMPARE(copy->getBegin(), 4000);
    QCOMPARE(c->getBegin(), 4000);
}

void TestMetaWidgetClipboard::saveNamesOnlyEffectsOfTheShow()
{
    Editor editor = fixtureEditor();
    // Read so from a file: Sweep's fixed rules name an effect 9, and Wash's
    // end follows it (its times not yet computed again).
    Effect* sweep = editor.root->getEffect(3);
    // Eid 9 is not in the show.
    sweep->setStartLinkEid(9);
    sweep->setEndLinkEid(9);
    Effect* wash = editor.root->getEffect(1);
    wash->setEndType(Effect::EndLinked);
    wash->setEndLinkEid(9);

    QString text;
    QTextStream stream(&text);
    // Saving drops every link id that names an absent effect, here 9, and keeps the link to eid 1.
    editor.widget->save(stream);
    stream.flush();
    QVERIFY(!text.contains(QStringLiteral("<startlinkeid>9<")));
    QVERIFY(!text.contains(QStringLiteral("<endlinkeid>9<")));
    // Wash keeps the end it had; Glow still follows Wash.
    QCOMPARE(timing(wash), QStringLiteral("S0:0:-1 E0:4000:-1 0-4000"));
    QCOMPARE(editor.root->getEffect(2)->getStartType(), Effect::StartLinked);
    QCOMPARE(editor.root->getEffect(2)->getStartLinkEid(), 1);
    QVERIFY(text.contains(QStringLiteral("<startlinkeid>1</startlinkeid>")));
}

void TestMetaWidgetClipboard::pastedAnimationWithoutFiles()
{
    Editor editor = fixtureEditor();
    // The animation names an image file that does not exist. The paste still adds eid 4, and
    // selecting it still builds a form.
    setClipboard("<EFFECT-ENTRY>\n<effect><type>Animation</type><name>Film</name>"
                 "<imagefile>" + m_dir.filePath("missing.png") + "</imagefile></effect>");
    editor.widget->handlePasteEffect();
    QVERIFY(editor.root->getEffect(4));
    select(editor, 4);
    QVERIFY(editor.widget->effectWidget());
}

void TestMetaWidgetClipboard::pastedAnimationPlaysWithoutLoad()
{
    // A copied film pasted plays at once, as the copy did: nobody presses
    // Load in its form.
    Editor editor = fixtureEditor();
    const QString frames = m_dir.filePath(QStringLiteral("film"));
    // Writes film frames into m_dir; the element built from them is pasted with the marker.
    QVERIFY(FilmShow::writeFrames(frames));
    setClipboard(QStringLiteral("<EFFECT-ENTRY>\n") + QString::fromUtf8(FilmShow::animationElement(frames)));
    editor.widget->handlePasteEffect();
    auto* film = qobject_cast<FlashEffect*>(editor.root->getEffect(4));
    QVERIFY(film);
    // The frame count comes back as a string.
    QCOMPARE(film->getFrameCount(), QStringLiteral("4"));

    // 600 ms into the film: its second frame on every light of the group.
    const QDateTime start = QDateTime::currentDateTime();
    // Lights are reset first so any colour seen afterwards comes from the film.
    for (Light* light : m_model->getLights())
        light->resetProperties();
    film->setActive(true);
    film->setStartDateTime(start);
    // At 600 ms into the film each light must show frame index 1.
    film->updateLights(start.addMSecs(600), 1);
    for (Light* light : m_model->getLights())
        QCOMPARE(light->getScreenColor().name(), FilmShow::frameColour(1));
}

void TestMetaWidgetClipboard::menuEnablesFollowTheSelection()
{
    Editor editor = fixtureEditor();
    QStringList seen;
    QPoint where;
    QString title;
    // Records the menu's title, global position and each action as "text:E" or "text:D", with "-"
    // for separators, then returns null as if nothing were chosen.
    MetaWidget::setMenuRunner([&](QMenu& menu, const QPoint& global) {
        where = global;
        title = menu.title();
        seen.clear();
        for (QAction* action : menu.actions())
            seen << (action->isSeparator() ? QStringLiteral("-")
                                           : action->text() + (action->isEnabled() ? ":E" : ":D"));
        return static_cast<QAction*>(nullptr);
    });
    editor.widget->handleContextMenuRequested(QPoint(10, 20));
    QCOMPARE(title, QStringLiteral("Popup Menu"));
    // With no row selected every entry is disabled.
    QCOMPARE(seen, (QStringList{"Cut Selected Effects:D", "Copy Selected Effects:D",
                                "Paste Selected Effects:D", "-", "Delete Selected Effects:D"}));
    // The runner receives the widget point mapped to global coordinates.
    QCOMPARE(where, editor.widget->mapToGlobal(QPoint(10, 20)));
    select(editor, 1);
    editor.widget->handleContextMenuRequested(QPoint(10, 20));
    // With a row selected every entry is enabled, including Paste, even though the clipboard is
    // still empty.
    QCOMPARE(seen, (QStringList{"Cut Selected Effects:E", "Copy Selected Effects:E",
                                "Paste Selected Effects:E", "-", "Delete Selected Effects:E"}));
    // Opening the menu changes nothing in the show.
    QVERIFY(!editor.widget->m_modified);
}

void TestMetaWidgetClipboard::mainWindowActionsReachTheEditor()
{
    // A full main window over the fixture map and show, so the actions run through the window
    // rather than the editor's slots.
    auto window = WindowTesting::newWindow(ShowFixture::dataPath("fixture.map"),
                                           ShowFixture::dataPath("fixture.sho"));
    MetaWidget* editor = window->metaWidget();
    QTableWidget* table = editor->effectTable();
    QCOMPARE(table->rowCount(), 3);
    const auto action = [&](const char* name) {
        return window->findChild<QAction*>(QLatin1String(name));
    };
    QCOMPARE(action("cutEffectAction")->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
    QCOMPARE(action("copyEffectAction")->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    QCOMPARE(action("pasteEffectAction")->shortcut(), QKeySequence(QStringLiteral("Ctrl+V")));
    QCOMPARE(action("selectAllEffectAction")->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));

    table->selectRow(editor->getRow(1));
    action("selectAllEffectAction")->trigger();
    // Eight items are one row's cells: select-all leaves the single-row selection as it was.
    QCOMPARE(table->selectedItems().size(), 8); // single rows only: nothing changes
    action("copyEffectAction")->trigger();
    QVERIFY(clipboard().startsWith("<EFFECT-ENTRY>\n<effect>"));
    action("pasteEffectAction")->trigger();
    // The pasted copy takes eid 4.
    QCOMPARE(table->rowCount(), 4);
    table->selectRow(editor->getRow(4));
    action("cutEffectAction")->trigger();
    QCOMPARE(table->rowCount(), 3);
    table->selectRow(editor->getRow(3));
    action("deleteEffectAction")->trigger();
    QCOMPARE(table->rowCount(), 2);

    // Copied text outlives the show (its changes are not saved).
    QList<WindowTesting::BoxSeen> seen;
    // Answers each box with its button in NoRole, so the unsaved changes are dropped without
    // saving.
    WindowTesting::recordBoxes(seen, [](QMessageBox* box) -> QAbstractButton* {
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == QMessageBox::NoRole)
                return button;
        }
        return nullptr;
    });
    window->handleNewShowAction();
    // The new show is empty, yet the text copied earlier still pastes into it as one effect.
    QCOMPARE(table->rowCount(), 0);
    action("pasteEffectAction")->trigger();
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(window->rootEffect()->getEffects().size(), 1);
}

void TestMetaWidgetClipboard::formsAreMadeByType()
{
    Editor editor = makeEditor(m_model.get());
    // One effect per registered effect name, with eids 1, 2, … in name order.
    const QStringList names = EffectFactory::getEffectNames();
    int eid = 0;
    for (const QString& name : names) {
        ++eid;
        Effect* effect = makeEffect(m_model.get(), name, eid, name, quint32(eid));
        editor.root->addChild(effect);
    }
    editor.widget->refreshMetaWidget();
    for (Effect* effect : editor.root->getEffects()) {
        const int type = int(effect->effectType());
        // Nested shows are skipped; nestedShowGetsNoForm covers them.
        if (type == MetaEffectType)
            continue;
        RecordingForm::s_made.clear();
        select(editor, effect->getEid());
        // Each selection builds exactly one form, through the maker for the effect's own type.
        QCOMPARE(RecordingForm::s_made.size(), 1);
        const RecordingForm::Made made = RecordingForm::s_made.first();
        QCOMPARE(made.type, type);
        QCOMPARE(made.effect, effect);
        // These type numbers are expected to get the effect-only maker and a null model; all
        // others get the map-taking maker and the shared model.
        const bool effectOnly = QList<int>{4, 10, 13, 14, 15, 16, 17}.contains(type);
        QCOMPARE(made.tookMap, !effectOnly);
        QCOMPARE(made.model, effectOnly ? nullptr : m_model.get());
        // Cleared so the next select() is a real selection change.
        editor.table()->clearSelection();
    }
}

void TestMetaWidgetClipboard::formReplacesTheOneBefore()
{
    Editor editor = fixtureEditor();
    auto* frame = editor.widget->findChild<QFrame*>(QStringLiteral("m_effectParameterFrame"));
    auto* layout = editor.widget->findChild<QLayout*>(QStringLiteral("m_effectParameterLayout"));
    select(editor, 1);
    QPointer<QWidget> first = editor.widget->effectWidget();
    QVERIFY(first);
    QCOMPARE(first->parentWidget(), frame);
    QVERIFY(layout->indexOf(first) >= 0);
    // The box: 20 more than the form each way, and room for its own title
    // and margins around the frame.
    auto* box = editor.widget->findChild<QGroupBox*>(QStringLiteral("m_effectGroupBox"));
    // The box must be at least 20 wider and taller than the 300 by 200 form, and never smaller
    // than its own layout needs.
    QVERIFY(box->minimumWidth() >= 320 && box->minimumHeight() >= 220);
    QCOMPARE(box->minimumSize().expandedTo(box->layout()->totalMinimumSize()), box->minimumSize());
    QCOMPARE(frame->minimumSize(), QSize(300, 200));

    // The same row again builds a new form.
    editor.table()->clearSelection();
    // Clearing the selection keeps the current form.
    QCOMPARE(editor.widget->effectWidget(), first.data()); // no row: the form stays
    select(editor, 1);
    // Selecting the same row again destroys the old form and builds a second one.
    QVERIFY(!first);
    QVERIFY(editor.widget->effectWidget());
    QVERIFY(layout->indexOf(editor.widget->effectWidget()) >= 0);
    QCOMPARE(RecordingForm::s_made.size(), 2);
}

void TestMetaWidgetClipboard::formlessEffectsLeaveTheBoxEmpty()
{
    Editor editor = fixtureEditor();
    auto* nestedShow = new MetaEffect(m_model.get(), 0, nullptr);
    nestedShow->setName(QStringLiteral("Inner"));
    editor.root->addChild(nestedShow);
    // An effect whose type number has no maker; its eid 11 keeps it clear of the fixture's 1 to 3.
    auto* odd = new OddEffect(m_model.get());
    odd->setEid(11);
    odd->setName(QStringLiteral("Odd"));
    editor.root->addChild(odd);
    editor.widget->refreshMetaWidget();
    auto* box = editor.widget->findChild<QGroupBox*>(QStringLiteral("m_effectGroupBox"));
    select(editor, 1);
    QPointer<QWidget> shown = editor.widget->effectWidget();
    QVERIFY(shown);

    // The form of Wash must not stay under another effect's title.
    const int nested = editor.widget->getRow(4);
    QVERIFY(nested >= 0);
    editor.table()->selectRow(nested);
    // Selecting the nested show destroys Wash's form and shows none. The title is the effect's
    // name plus " Parameters".
    QVERIFY(!shown);
    QVERIFY(!editor.widget->effectWidget());
    QCOMPARE(box->title(), QStringLiteral("Inner Parameters"));

    select(editor, 1);
    QVERIFY(editor.widget->effectWidget());
    // Debug output for the "scenewright" category is on while in scope, so the invalid-type line
    // is emitted and can be expected.
    DebugLines on(QStringLiteral("scenewright"));
    QTest::ignoreMessage(QtDebugMsg, "Invalid Effect Type: 42");
    select(editor, 11);
    QVERIFY(!editor.widget->effectWidget());
    QCOMPARE(box->title(), QStringLiteral("Odd Parameters"));
    // Only the two selections of Wash built forms.
    QCOMPARE(RecordingForm::s_made.size(), 2);
}

void TestMetaWidgetClipboard::formNeverOutlivesItsEffect_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("cut") << "cut";
    QTest::newRow("delete") << "delete";
    QTest::newRow("type change") << "type";
    QTest::newRow("effect gone elsewhere") << "elsewhere";
}

void TestMetaWidgetClipboard::formNeverOutlivesItsEffect()
{
    QFETCH(QString, way);
    Editor editor = fixtureEditor();
    select(editor, 1);
    QPointer<QWidget> form = editor.widget->effectWidget();
    QVERIFY(form);
    Effect* wash = editor.root->getEffect(1);
    QStringList order;
    // Destruction order is recorded for the form and for Wash.
    connect(form, &QObject::destroyed, this, [&order] { order << "form"; });
    connect(wash, &QObject::destroyed, this, [&order] { order << "effect"; });
    if (way == "cut") {
        editor.widget->handleCutEffect();
    } else if (way == "delete") {
        editor.widget->handleDeleteEffect();
    } else if (way == "type") {
        editor.widget->handleEffectTypeChanged(wash, QStringLiteral("Sweep"));
    } else {
        // The effect is removed and deleted outside the editor; the editor must still drop the
        // form first.
        editor.root->removeEffect(wash);
        delete wash;
    }
    QVERIFY(!form);
    // (Deleted elsewhere, the form goes while the effect's destroyed()
    // is delivered, before this test's own watch hears it.)
    QCOMPARE(order, (QStringList{"form", "effect"}));
    if (way == "type") {
        // The new effect's form.
        QVERIFY(editor.widget->effectWidget());
        // A type change destroys Wash's form and builds one for the replacement effect at eid 1.
        QCOMPARE(RecordingForm::s_made.last().effect, editor.root->getEffect(1));
    } else {
        QVERIFY(!editor.widget->effectWidget());
        // With no form left, the box falls back to the plain title "Effect Parameters".
        QCOMPARE(editor.widget->findChild<QGroupBox*>(QStringLiteral("m_effectGroupBox"))->title(),
                 QStringLiteral("Effect Parameters"));
    }
}

void TestMetaWidgetClipboard::formGoesBeforeTheShowIsReplaced_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("new show") << "new";
    QTest::newRow("open show") << "open";
    QTest::newRow("clear effects") << "clear";
}

void TestMetaWidgetClipboard::formGoesBeforeTheShowIsReplaced()
{
    QFETCH(QString, way);
    auto window = WindowTesting::newWindow(ShowFixture::dataPath("fixture.map"),
                                           ShowFixture::dataPath("fixture.sho"));
    MetaWidget* editor = window->metaWidget();
    editor->effectTable()->selectRow(editor->getRow(1));
    QPointer<QWidget> form = editor->effectWidget();
    QVERIFY(form);
    QStringList order;
    connect(form, &QObject::destroyed, this, [&order] { order << "form"; });
    connect(window->rootEffect()->getEffect(1), &QObject::destroyed, this,
            [&order] { order << "effect"; });
    // Nothing was changed: no question is asked.
    ShellHooks::setDialogRunner([](QMessageBox* box) -> QAbstractButton* {
        qWarning("unexpected question: %s", qPrintable(box->text()));
        return nullptr;
    });
    if (way == "new") {
        window->handleNewShowAction();
    } else if (way == "open") {
        window->loadShow(ShowFixture::dataPath("fixture.sho"));
    } else {
        QList<WindowTesting::BoxSeen> seen;
        // Here loading the map asks a question, which is answered Yes and must actually be asked.
        WindowTesting::recordBoxes(seen, [](QMessageBox* box) {
            return WindowTesting::buttonNamed(box, QStringLiteral("Yes"));
        });
        window->loadMap(ShowFixture::dataPath("fixture.map"));
        QVERIFY(!seen.isEmpty());
    }
    // Whichever way replaces the show, the form is destroyed before the effect it edits.
    QCOMPARE(order, (QStringList{"form", "effect"}));
    QVERIFY(!editor->effectWidget());
}

void TestMetaWidgetClipboard::nestedShowGetsNoForm()
{
    // With no RecordingForm makers installed, the nested show must still add no widget to the
    // frame.
    EffectFormFactory::reset();
    // A show within the show is edited as rows of its own, not in a form.
    auto root = std::make_unique<MetaEffect>(m_model.get(), 0, nullptr);
    Effect* nested = makeEffect(m_model.get(), QStringLiteral("Meta Effect"), 1, QStringLiteral("Inner"));
    QVERIFY(nested);
    root->addChild(nested);
    Editor editor = makeEditor(m_model.get(), std::move(root));
    select(editor, 1);
    QVERIFY(!editor.widget->effectWidget());
    auto* frame = editor.widget->findChild<QFrame*>(QStringLiteral("m_effectParameterFrame"));
    QVERIFY(frame);
    // Direct children only, so the frame's own layout internals are not counted.
    QVERIFY(frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
}

void TestMetaWidgetClipboard::preloadPausesTheEngine()
{
    auto window = WindowTesting::newWindow(ShowFixture::dataPath("fixture.map"),
                                           ShowFixture::dataPath("fixture.sho"));
    MetaWidget* editor = window->metaWidget();
    // No marker: the single element is pasted as eid 4.
    setClipboard("<effect><type>Animation</type><name>Film</name></effect>");
    editor->handlePasteEffect();
    editor->effectTable()->selectRow(editor->getRow(4));
    auto* form = qobject_cast<RecordingForm*>(editor->effectWidget());
    QVERIFY(form);
    // Unpaused first, so the pause seen next can only come from the form's signal.
    window->pause(false);
    QVERIFY(!window->engine()->getPaused());
    emit form->flashEffectPreloadToggled(true);
    QVERIFY(window->engine()->getPaused());
    emit form->flashEffectPreloadToggled(false);
    QVERIFY(!window->engine()->getPaused());

    // A form signalling with no show left.
    Editor bare = fixtureEditor();
    setClipboard("<effect><type>Animation</type><name>Film</name></effect>");
    bare.widget->handlePasteEffect();
    select(bare, 4);
    auto* lone = qobject_cast<RecordingForm*>(bare.widget->effectWidget());
    QVERIFY(lone);
    QSignalSpy paused(bare.widget.get(), &MetaWidget::pauseEffectEngine);
    // The widget goes before its root; no pause request may be sent while the form and widget are
    // torn down.
    bare.widget.reset();
    bare.root.reset();
    QCOMPARE(paused.count(), 0);
}

void TestMetaWidgetClipboard::demoMode_data()
{
    // An empty list means no show file is written and an empty path is passed.
    QTest::addColumn<QStringList>("types"); // empty: no show given
    QTest::addColumn<int>("calls");
    // Only a show of exactly one Fixed Color effect leads to one demo-mode call; two effects or a
    // Sweep lead to none.
    QTest::newRow("one Fixed Color") << QStringList{"Fixed Color"} << 1;
    QTest::newRow("two effects") << QStringList{"Fixed Color", "Fixed Color"} << 0;
    QTest::newRow("one Sweep") << QStringList{"Sweep"} << 0;
    QTest::newRow("no show") << QStringList{} << 0;
}

void TestMetaWidgetClipboard::demoMode()
{
    QFETCH(QStringList, types);
    QFETCH(int, calls);
    const QString show = types.isEmpty() ? QString() : writeShow(types);
    // Constructed with the fixture map, the written show path (or an empty one) and true.
    DaroRaredodu window(ShowFixture::dataPath("fixture.map"), show, true);
    QCOMPARE(RecordingForm::s_demoCalls, calls);
    if (calls) {
        QTableWidget* table = window.metaWidget()->effectTable();
        // In demo mode the current cell is row 0 in the eid column, and that effect's form is
        // shown.
        QCOMPARE(table->currentRow(), 0);
        QCOMPARE(table->currentColumn(), int(MetaWidget::EidColumn));
        QVERIFY(window.metaWidget()->effectWidget());
    }
}

QTEST_MAIN(TestMetaWidgetClipboard)
#include "tst_metawidgetclipboard.moc"
