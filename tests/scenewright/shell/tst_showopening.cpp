/*
 * Tests how the main window replaces its show through New Show, Open Show, loadShow and a show
 * file given at start. answerOpen and answerSave swap the file choosers through ShellHooks, and
 * they count calls and record the open folder. Message boxes land in m_boxes and can be answered
 * with a button chosen per test. engineRuns drives one timer tick a day ahead and checks the
 * root's frame time, which shows that the engine runs a given root. Failed loads must leave the
 * root, its effects, the title, the folder and the engine state as they were. Every command must
 * also restore the engine's paused state.
 */
#include "daroraredodu.h"
#include "effectengine.h"
#include "filmshow.h"
#include "framecolours.h"
#include "hardtexts.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "messagelog.h"
#include "metaeffect.h"
#include "metawidget.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showfixture.h"
#include "windowtesting.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace WindowTesting;

// New Show, Open Show and loading a show: the question before replacing an
// edited show, the new root in the engine and the editor, the title, and
// files that hold no show leaving the current show as it was.
class TestShowOpening : public QObject
{
    Q_OBJECT

public:
    // Names one window command for the engine-state rows. LoadBadShow calls loadShow directly on a
    // file that is not XML.
    enum Command { NewShow, OpenShow, SaveShow, SaveShowAs, LoadBadShow };
    Q_ENUM(Command)

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newShowInstallsAnEmptyShow();
    void newShowAsksAboutChanges_data();
    void newShowAsksAboutChanges();
    void openShowDialogAndCancel();
    void openShowAsksAboutChanges();
    void openingTheFixtureShowsItsRows();
    void loadedShowPlaysFromItsBeginning();
    void loadShowAddsTheExtension();
    void commandLineLoadsMapThenShow();
    void commandsPutTheEngineBack_data();
    void commandsPutTheEngineBack();
    void badShowKeepsTheCurrentShow_data();
    void badShowKeepsTheCurrentShow();
    void allFilesNameGetsTheExtension();
    void missingShowAtStartLeavesAnEmptyShow();
    void opensEditorSavedUnicode_data();
    void opensEditorSavedUnicode();
    void anOpenedAnimationPlaysWithoutLoad_data();
    void anOpenedAnimationPlaysWithoutLoad();

private:
    // Returns the target path whether or not the copy succeeded.
    QString copyFixtureShow(const QString& name) const;
    // Truncates any earlier content. Returns the path even when the file could not be opened.
    QString writeFile(const QString& name, const QByteArray& bytes) const;
    void answerOpen(const QString& answer);
    void answerSave(const QString& answer);
    static QStringList tableNames(DaroRaredodu& window);
    // True when the engine runs this root: one driven frame reaches it.
    static bool engineRuns(DaroRaredodu& window, MetaEffect* root);
    static QStringList names(DaroRaredodu& window);
    // Clicks the Open Show button of the shown window's tool bar; false
    // when it has none.
    static bool clickOpenShow(DaroRaredodu& window);

    QTemporaryDir m_dir;
    QList<BoxSeen> m_boxes;
    // The folder the open chooser was last given, so a test can check where the next dialog
    // starts.
    QString m_openFolder;
    int m_openCalls = 0;
    int m_saveCalls = 0;
};

void TestShowOpening::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initScenewrightResources();
}

void TestShowOpening::init()
{
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    ShellHooks::reset();
    m_boxes.clear();
    // Counters are per test; the hooks that bump them are reset in cleanup.
    m_openCalls = 0;
    m_saveCalls = 0;
    recordBoxes(m_boxes);
}

void TestShowOpening::cleanup()
{
    ShellHooks::reset();
}

QString TestShowOpening::copyFixtureShow(const QString& name) const
{
    const QString target = m_dir.filePath(name);
    // QFile::copy does not overwrite an existing file, so any copy left by an earlier test is
    // removed first.
    QFile::remove(target);
    QFile::copy(ShowFixture::dataPath(QStringLiteral("fixture.sho")), target);
    return target;
}

QString TestShowOpening::writeFile(const QString& name, const QByteArray& bytes) const
{
    const QString target = m_dir.filePath(name);
    QFile file(target);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return target;
}

void TestShowOpening::answerOpen(const QString& answer)
{
    // The answer is captured by value, so the caller's string may go away; the counters live in
    // the test object.
    ShellHooks::setOpenFileChooser([this, answer](QWidget*, const QString&, const QString& folder,
                                                  const QString&) {
        ++m_openCalls;
        m_openFolder = folder;
        return answer;
    });
}

void TestShowOpening::answerSave(const QString& answer)
{
    ShellHooks::setSaveFileChooser(
        [this, answer](QWidget*, const QString&, const QString&, const QString&) {
            ++m_saveCalls;
            return answer;
        });
}

bool TestShowOpening::engineRuns(DaroRaredodu& window, MetaEffect* root)
{
    // The paused state is kept and put back after the tick, so the check leaves the engine as it
    // found it.
    const bool paused = window.engine()->getPaused();
    // A day ahead cannot equal any frame time the root already had, so an equal frame time means
    // this tick reached this root.
    const QDateTime probe = QDateTime::currentDateTime().addDays(1);
    window.engine()->handleTimer(probe);
    window.engine()->setPaused(paused);
    return root->getCurrentFrameTime() == probe;
}

QStringList TestShowOpening::names(DaroRaredodu& window)
{
    QStringList result;
    for (Effect* effect : window.rootEffect()->getEffects())
        result << effect->getName();
    return result;
}

bool TestShowOpening::clickOpenShow(DaroRaredodu& window)
{
    auto* action = window.findChild<QAction*>(QStringLiteral("openShowAction"));
    QToolButton* button = nullptr;
    // widgetForAction returns null on bars without the action; when several bars show it, the last
    // match wins.
    for (QToolBar* bar : window.findChildren<QToolBar*>()) {
        if (auto* shown = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
            button = shown;
    }
    // Returns false when the action is missing, when no bar shows it, or when the button is
    // hidden; the window must be shown first.
    if (!action || !button || !button->isVisible())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

QStringList TestShowOpening::tableNames(DaroRaredodu& window)
{
    auto* table = window.metaWidget()->findChild<QTableWidget*>(QStringLiteral("m_effectTable"));
    QStringList result;
    // A missing table gives an empty list instead of a crash.
    for (int row = 0; table && row < table->rowCount(); ++row)
        result << table->item(row, MetaWidget::NameColumn)->text();
    return result;
}

void TestShowOpening::newShowInstallsAnEmptyShow()
{
    auto window = newWindow();
    QPointer<MetaEffect> old = window->rootEffect();
    // Stopped first, so the later isActive check shows that New Show restarts the timer at 500 ms.
    window->transportTimer()->stop();
    window->handleNewShowAction();

    // The QPointer turns null only when the old root was deleted.
    QVERIFY(!old);
    MetaEffect* root = window->rootEffect();
    QVERIFY(root);
    QVERIFY(root->getActive());
    QVERIFY(root->getEffects().isEmpty());
    QVERIFY(engineRuns(*window, root));
    QVERIFY(window->metaWidget()->isEnabled());
    // With no file, the title is the fixed prefix with its trailing space and nothing after it.
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvane Scenewright "));
    QVERIFY(window->showFile().isEmpty());
    QVERIFY(window->transportTimer()->isActive());
    QCOMPARE(window->transportTimer()->interval(), 500);
    QVERIFY(m_boxes.isEmpty());
}

void TestShowOpening::newShowAsksAboutChanges_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("saveAs");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<bool>("modifiedAfter");
    QTest::newRow("no: replaced, the changes gone with it") << "No" << "" << true << false;
    QTest::newRow("cancel: nothing changes") << "Cancel" << "" << false << true;
    // An empty answer matches no button, so the box is closed without one and acts as Cancel.
    QTest::newRow("dismissed: nothing changes") << "" << "" << false << true;
    // Yes leads to Save As. A chosen name writes the show and lets it be replaced, while an empty
    // name keeps the old show and its edits.
    QTest::newRow("yes, saved: replaced") << "Yes" << "saved" << true << false;
    QTest::newRow("yes, save cancelled: kept") << "Yes" << "" << false << true;
}

void TestShowOpening::newShowAsksAboutChanges()
{
    QFETCH(QString, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, replaced);
    QFETCH(bool, modifiedAfter);
    recordBoxes(m_boxes, [answer](QMessageBox* box) { return buttonNamed(box, answer); });
    answerSave(saveAs.isEmpty() ? QString() : m_dir.filePath(saveAs));
    auto window = newWindow();
    // The first New Show installs an unedited empty show, so it asks nothing. The effect and the
    // flag below make the second one ask.
    window->handleNewShowAction();
    // A title the window never sets, so any replacement is visible.
    window->setWindowTitle(QStringLiteral("before"));
    MetaEffect* before = window->rootEffect();
    before->addChild(EffectFactory::effectMaker(QStringLiteral("Fixed Color"),
                                                window->mapModel(), nullptr));
    window->metaWidget()->m_modified = true;

    window->handleNewShowAction();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().title, QStringLiteral("Scenewright"));
    QCOMPARE(m_boxes.first().text,
             QStringLiteral("Do you want to save changes to your current show?\n"));
    QStringList buttons = m_boxes.first().buttons;
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"Cancel", "No", "Yes"}));
    QStringList roles = m_boxes.first().roles;
    roles.sort();
    QCOMPARE(roles, (QStringList{"Cancel:RejectRole", "No:NoRole", "Yes:YesRole"}));
    // The question is shown with no parent widget.
    QCOMPARE(m_boxes.first().parent, nullptr);
    QCOMPARE(window->rootEffect() != before, replaced);
    QCOMPARE(window->rootEffect()->getEffects().isEmpty(), replaced);
    QCOMPARE(window->metaWidget()->m_modified, modifiedAfter);
    QCOMPARE(window->windowTitle(),
             replaced ? QStringLiteral("Orvane Scenewright ") : QStringLiteral("before"));
    // The save chooser opens only when the answer is Yes.
    QCOMPARE(m_saveCalls, answer == QLatin1String("Yes") ? 1 : 0);
    if (!saveAs.isEmpty())
        QVERIFY(QFile::exists(m_dir.filePath(saveAs + ".sho")));
}

void TestShowOpening::openShowDialogAndCancel()
{
    QString caption;
    QString filter;
    QWidget* parent = nullptr;
    // Captures by reference and returns an empty string, which cancels the open.
    ShellHooks::setOpenFileChooser([&](QWidget* p, const QString& c, const QString&,
                                       const QString& f) {
        parent = p;
        caption = c;
        filter = f;
        return QString();
    });
    auto window = newWindow();
    MetaEffect* before = window->rootEffect();
    const QString title = window->windowTitle();
    window->handleOpenShowAction();
    QCOMPARE(caption, QStringLiteral("Select A Show File"));
    QCOMPARE(filter, QStringLiteral("Show Files (*.sho);;All Files (*.*)"));
    QCOMPARE(parent, window.get());
    QCOMPARE(window->rootEffect(), before);
    QCOMPARE(window->windowTitle(), title);
    QVERIFY(window->showFile().isEmpty());
    QVERIFY(m_boxes.isEmpty());
}

void TestShowOpening::openShowAsksAboutChanges()
{
    recordBoxes(m_boxes, [](QMessageBox* box) { return buttonNamed(box, QStringLiteral("Cancel")); });
    answerOpen(copyFixtureShow(QStringLiteral("asked.sho")));
    auto window = newWindow();
    window->metaWidget()->m_modified = true;
    MetaEffect* before = window->rootEffect();
    window->handleOpenShowAction();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().title, QStringLiteral("Scenewright"));
    // Cancel at the question stops Open Show before its dialog, so the chooser is never called.
    QCOMPARE(m_openCalls, 0);
    QCOMPARE(window->rootEffect(), before);

    recordBoxes(m_boxes, [](QMessageBox* box) { return buttonNamed(box, QStringLiteral("No")); });
    window->handleOpenShowAction();
    QCOMPARE(m_openCalls, 1);
    QCOMPARE(names(*window), (QStringList{"Wash", "Glow", "Sweep"}));
    // The show is what its file holds: nothing to save.
    QVERIFY(!window->metaWidget()->m_modified);
}

void TestShowOpening::openingTheFixtureShowsItsRows()
{
    const QString file = copyFixtureShow(QStringLiteral("fixture.sho"));
    answerOpen(file);
    auto window = newWindow(ShowFixture::dataPath(QStringLiteral("fixture.map")));
    // The fixture map holds 10 lights, and its groups are named in the rows below.
    QCOMPARE(window->mapModel()->getLights().size(), 10);
    QPointer<MetaEffect> old = window->rootEffect();
    // Cleared, so Open Show asks nothing before its dialog.
    window->metaWidget()->m_modified = false;
    window->handleOpenShowAction();

    QVERIFY(!old);
    MetaEffect* root = window->rootEffect();
    QCOMPARE(names(*window), (QStringList{"Wash", "Glow", "Sweep"}));
    const QList<Effect*> effects = root->getEffects();
    QCOMPARE(effects.at(0)->getEid(), 1);
    QCOMPARE(effects.at(1)->getEid(), 2);
    QCOMPARE(effects.at(2)->getEid(), 3);
    QCOMPARE(effects.at(0)->getGid(), ShowFixture::NorthChase);
    QCOMPARE(effects.at(1)->getGid(), ShowFixture::AllLights);
    QCOMPARE(effects.at(2)->getGid(), ShowFixture::SouthChase);
    // Glow starts linked to the effect with eid 1, which is Wash.
    QCOMPARE(effects.at(1)->getStartType(), int(Effect::StartLinked));
    QCOMPARE(effects.at(1)->getStartLinkEid(), 1);

    auto* table = window->metaWidget()->findChild<QTableWidget*>(QStringLiteral("m_effectTable"));
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 3);
    QStringList rows;
    // Each row becomes "name/eid/group", so one comparison covers three columns.
    for (int row = 0; row < table->rowCount(); ++row)
        rows << table->item(row, MetaWidget::NameColumn)->text() + "/"
                    + table->item(row, MetaWidget::EidColumn)->text() + "/"
                    + table->item(row, MetaWidget::GroupColumn)->text();
    QCOMPARE(rows, (QStringList{"Wash/1/North Chase", "Glow/2/All Lights",
                                "Sweep/3/South Chase"}));

    QCOMPARE(window->windowTitle(), QStringLiteral("Orvane Scenewright ") + file);
    QCOMPARE(window->showFile(), file);
    QCOMPARE(window->showPath(), m_dir.path());
    QVERIFY(root->getActive());
    QVERIFY(engineRuns(*window, root));
    QVERIFY(window->metaWidget()->isEnabled());
    QVERIFY(!window->metaWidget()->m_modified);
    QCOMPARE(window->transportTimer()->interval(), 500);
    QVERIFY(m_boxes.isEmpty());

    // The next dialog starts in the show's folder.
    answerOpen(QString());
    window->handleOpenShowAction();
    QCOMPARE(m_openFolder, m_dir.path());
}

void TestShowOpening::loadedShowPlaysFromItsBeginning()
{
    auto window = newWindow(ShowFixture::dataPath(QStringLiteral("fixture.map")));
    const QDateTime before = QDateTime::currentDateTime();
    window->loadShow(copyFixtureShow(QStringLiteral("begin.sho")));
    const QDateTime after = QDateTime::currentDateTime();
    MetaEffect* root = window->rootEffect();
    QCOMPARE(root->getStartDateTime(), root->getCurrentFrameTime());
    // The start is taken during loadShow, between the two clock readings, and the frame time
    // equals it.
    QVERIFY(root->getStartDateTime() >= before && root->getStartDateTime() <= after);
    QCOMPARE(root->getTotalElapsedTime(), qint64(0));

    // The first frame at the start plays time 0 and keeps the start.
    window->engine()->setPaused(true);
    const QDateTime start = root->getStartDateTime();
    window->engine()->handleTimer(start);
    // Paused again after the tick, like every driven frame here.
    window->engine()->setPaused(true);
    QCOMPARE(root->getStartDateTime(), start);
    QCOMPARE(root->getTotalElapsedTime(), qint64(0));
}

void TestShowOpening::loadShowAddsTheExtension()
{
    copyFixtureShow(QStringLiteral("park.sho"));
    auto window = newWindow();
    // Given without an extension, the name is looked up with ".sho" appended.
    window->loadShow(m_dir.filePath(QStringLiteral("park")));
    QCOMPARE(window->showFile(), m_dir.filePath(QStringLiteral("park.sho")));
    QCOMPARE(names(*window).size(), 3);
    QVERIFY(m_boxes.isEmpty());

    // A null name is no request.
    MetaEffect* root = window->rootEffect();
    window->loadShow(QString());
    QCOMPARE(window->rootEffect(), root);
    QVERIFY(m_boxes.isEmpty());
}

void TestShowOpening::commandLineLoadsMapThenShow()
{
    // A show loaded before its map would be asked about by the map load.
    auto window = newWindow(ShowFixture::dataPath(QStringLiteral("fixture.map")),
                            copyFixtureShow(QStringLiteral("startup.sho")));
    // On failure, the first box's title is printed.
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.isEmpty() ? QString() : m_boxes.first().title));
    QCOMPARE(window->mapModel()->getLights().size(), 10);
    QCOMPARE(names(*window), (QStringList{"Wash", "Glow", "Sweep"}));
    QCOMPARE(window->windowTitle(),
             QStringLiteral("Orvane Scenewright ") + m_dir.filePath(QStringLiteral("startup.sho")));
}

void TestShowOpening::commandsPutTheEngineBack_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<bool>("completes");
    QTest::addColumn<bool>("paused");
    // Each paused state gets four commands, each completed and cancelled, plus one bad-show row:
    // 18 rows, named for example "OpenShow, cancelled, paused".
    for (bool paused : {false, true}) {
        const char* state = paused ? "paused" : "running";
        for (Command command : {NewShow, OpenShow, SaveShow, SaveShowAs}) {
            const QByteArray name = QMetaEnum::fromType<Command>().valueToKey(command);
            QTest::newRow((name + ", completed, " + state).constData()) << command << true << paused;
            QTest::newRow((name + ", cancelled, " + state).constData()) << command << false << paused;
        }
        QTest::newRow((QByteArray("bad show, ") + state).constData()) << LoadBadShow << false
                                                                     << paused;
    }
}

void TestShowOpening::commandsPutTheEngineBack()
{
    QFETCH(Command, command);
    QFETCH(bool, completes);
    QFETCH(bool, paused);
    recordBoxes(m_boxes, [](QMessageBox* box) {
        // Cancel is picked where the box offers it, so New Show's question cancels. Any other box
        // is closed with its first button.
        return buttonNamed(box, QStringLiteral("Cancel")) ? buttonNamed(box, QStringLiteral("Cancel"))
                                                          : box->buttons().value(0);
    });
    // Called for its side effect of copying engine.sho into place; the choosers it installs are
    // replaced below.
    answerOpen(completes ? copyFixtureShow(QStringLiteral("engine.sho")) : QString());
    answerSave(completes ? m_dir.filePath(QStringLiteral("engine-saved")) : QString());
    auto window = newWindow();
    // New Show is cancelled at its question.
    window->metaWidget()->m_modified = command == NewShow && !completes;
    window->engine()->setPaused(paused);

    bool pausedInside = false;
    ShellHooks::setOpenFileChooser([&](QWidget*, const QString&, const QString&, const QString&) {
        // Records the paused state while the dialog is up, which shows the engine is paused during
        // it.
        pausedInside = window->engine()->getPaused();
        return completes ? m_dir.filePath(QStringLiteral("engine.sho")) : QString();
    });
    ShellHooks::setSaveFileChooser([&](QWidget*, const QString&, const QString&, const QString&) {
        pausedInside = window->engine()->getPaused();
        return completes ? m_dir.filePath(QStringLiteral("engine-saved")) : QString();
    });
    switch (command) {
    case NewShow:
        window->handleNewShowAction();
        // No chooser opens on this path, so only the restored state afterwards is checked.
        pausedInside = true;
        break;
    case OpenShow:
        window->handleOpenShowAction();
        break;
    case SaveShow:
        window->handleSaveShowAction();
        break;
    case SaveShowAs:
        window->handleSaveShowAsAction();
        break;
    case LoadBadShow:
        window->loadShow(writeFile(QStringLiteral("bad.sho"), "not xml"));
        pausedInside = true;
        break;
    }
    QVERIFY(pausedInside);
    // Whatever the command did, the engine ends in the state it had before.
    QCOMPARE(window->engine()->getPaused(), paused);
}

void TestShowOpening::badShowKeepsTheCurrentShow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason"); // the box's detailed text and the log's
    // The fixture's own bytes are the base for the malformed variants below.
    QFile fixture(ShowFixture::dataPath(QStringLiteral("fixture.sho")));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QByteArray show = fixture.readAll();
    const QString xmlError = QStringLiteral("The file is not well-formed XML: %1 at line %2, column %3.");
    // Expected for the declaration and comment rows, which both put a second node at the top
    // level.
    const QString notAlone =
        QStringLiteral("The file holds 2 nodes at its top level; only one \"effect\" element may stand there.");
    // A null QByteArray means no file is written at all.
    QTest::newRow("missing file") << "missing.sho" << QByteArray()
                                  << "The file cannot be read: No such file or directory.";
    // Written with content; read permission is removed below.
    QTest::newRow("unreadable file") << "unreadable.sho" << show
                                     << "The file cannot be read: Permission denied.";
    // An empty but non-null array writes a zero-length file, unlike the missing-file row.
    QTest::newRow("empty file") << "empty.sho" << QByteArray("")
                                << xmlError.arg("unexpected end of file").arg(1).arg(1);
    QTest::newRow("not xml") << "notxml.sho" << QByteArray("not xml")
                             << xmlError.arg("error occurred while parsing element").arg(1).arg(1);
    QTest::newRow("tag mismatch") << "mismatch.sho"
                                  << QByteArray("<effect>\n <name>a</effect>\n</effect>\n")
                                  << xmlError.arg("tag mismatch").arg(2).arg(17);
    QTest::newRow("xml declaration") << "declared.sho"
                                     << QByteArray("<?xml version=\"1.0\"?>\n") + show << notAlone;
    QTest::newRow("comment beside the root") << "comment.sho" << QByteArray("<!-- c -->\n") + show
                                             << notAlone;
    // The second copy begins on the line after the first copy's last newline: with N newlines in
    // the fixture, the error is at line N + 1, column 2.
    QTest::newRow("two roots") << "two.sho" << show + show
                               << xmlError.arg("unexpected character").arg(show.count('\n') + 1).arg(2);
    QTest::newRow("root not effect") << "map.sho" << QByteArray("<map><effect/></map>")
                                     << "The root element is \"map\", not \"effect\".";
    // 300 levels are past the 256-level limit named in the reason.
    QTest::newRow("nested too deep")
        << "deep.sho"
        << QByteArray("<effect><type>Meta Effect</type>").repeated(300) + QByteArray("</effect>").repeated(300)
        << "Elements are nested deeper than 256 levels.";
    // Nesting that would exhaust the parser's stack, behind bytes a strict
    // reader refuses and a lenient one takes.
    const QByteArray deep = QByteArray("<effect>").repeated(120000);
    // Both rows carry the same deep nesting, yet they expect different reasons: the byte check
    // comes first for one and the depth check for the other.
    QTest::newRow("byte ff, then deep") << "deep-ff.sho" << "<effect>\xff" + deep
                                        << "Line 1 of the file holds bytes that are not valid UTF-8 text.";
    QTest::newRow("control character, then deep")
        << "deep-01.sho" << "<effect>\x01" + deep << "Elements are nested deeper than 256 levels.";
    // Read as bytes: a UTF-16 show with CR LF and half a pair of surrogates.
    QByteArray half = QTextCodec::codecForName("UTF-16LE")->fromUnicode(
        QStringLiteral("<effect>\r\n<name>x</name>\r\n</effect>\r\n"));
    half.replace(QByteArray("x\0", 2), QByteArray("\0\xd8", 2));
    QTest::newRow("UTF-16, half a pair") << "half.sho" << half
                                         << "Line 2 of the file holds bytes that are not valid UTF-16LE text.";
    // plain.sho is a copied regular file, so no path can go below it.
    QTest::newRow("below a file") << "plain.sho/inside.sho" << QByteArray()
                                  << "The file cannot be read: Not a directory.";
    QTest::newRow("a folder") << "folder.sho" << QByteArray()
                              << "The file cannot be read: file to open is a directory.";
}

void TestShowOpening::badShowKeepsTheCurrentShow()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QString bad = m_dir.filePath(name);
    // Clears what an earlier row may have left under the same name.
    QFile::remove(bad);
    if (name == QLatin1String("folder.sho"))
        QDir(m_dir.path()).mkpath(name);
    else if (name.contains(QLatin1Char('/')))
        copyFixtureShow(name.section(QLatin1Char('/'), 0, 0));
    else if (!content.isNull())
        writeFile(name, content);
    if (name == QLatin1String("unreadable.sho")) {
        // With only owner write permission, the read fails unless the user can read anyway, as a
        // superuser can; that case is skipped.
        QVERIFY(QFile::setPermissions(bad, QFileDevice::WriteOwner));
        QFile probe(bad);
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("Permissions do not keep this user from reading");
    }

    const QString good = copyFixtureShow(QStringLiteral("good.sho"));
    auto window = newWindow();
    window->loadShow(good);
    MetaEffect* root = window->rootEffect();
    const QList<Effect*> effects = root->getEffects();
    const QString title = window->windowTitle();
    const QString folder = window->showPath();
    // Left running, so the test shows a failed open does not leave the engine paused.
    window->engine()->setPaused(false);

    answerOpen(bad);
    // Collects warnings logged during the open; the expected line joins the box title, text and
    // reason.
    MessageLog log;
    window->handleOpenShowAction();
    const QString text = QStringLiteral("Unable to open show file ") + bad + ".";
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().title, QStringLiteral("Open Failed"));
    QCOMPARE(m_boxes.first().text, text);
    QCOMPARE(m_boxes.first().details, reason);
    QCOMPARE(m_boxes.first().buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(m_boxes.first().icon, QMessageBox::Warning);
    QCOMPARE(log.warnings, QStringList{QStringLiteral("Open Failed: ") + text + QLatin1Char(' ') + reason});
    QCOMPARE(window->rootEffect(), root);
    QCOMPARE(root->getEffects(), effects);
    QCOMPARE(window->showFile(), good);
    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(window->showPath(), folder);
    QVERIFY(!window->engine()->getPaused());
    QVERIFY(engineRuns(*window, root));
}

void TestShowOpening::allFilesNameGetsTheExtension()
{
    const QString notes = writeFile(QStringLiteral("notes.txt"), "not a show");
    answerOpen(notes);
    auto window = newWindow();
    window->handleOpenShowAction();
    QCOMPARE(m_boxes.size(), 1);
    // The chosen name has no ".sho", so it is appended even with All Files chosen, and
    // "notes.txt.sho" does not exist.
    QCOMPARE(m_boxes.first().text, QStringLiteral("Unable to open show file ") + notes + ".sho.");
    QVERIFY(window->showFile().isEmpty());
}

void TestShowOpening::missingShowAtStartLeavesAnEmptyShow()
{
    auto window = newWindow(QString(), m_dir.filePath(QStringLiteral("missing.sho")));
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().title, QStringLiteral("Open Failed"));
    QVERIFY(window->rootEffect());
    QVERIFY(window->rootEffect()->getEffects().isEmpty());
    QVERIFY(window->showFile().isEmpty());
    // The title here has no trailing space, unlike the one New Show gives a show with no file.
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvane Scenewright"));
}

void TestShowOpening::opensEditorSavedUnicode_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::newRow("UTF-16LE") << QByteArray("UTF-16LE");
    QTest::newRow("UTF-16BE") << QByteArray("UTF-16BE");
}

// A show saved by a text editor as "Unicode" (UTF-16 with its mark, lines
// ending in CR LF), names holding characters with a byte 0x0D, opens from
// the Open Show button and from the command line as its UTF-8 form does.
void TestShowOpening::opensEditorSavedUnicode()
{
    QFETCH(QByteArray, codec);
    const QString show = QString::fromUtf16(
        u"<effect>\n<type>Meta Effect</type>\n"
        u"<effect>\n<type>Fixed Color</type>\n<name>Most\u010d</name>\n<eid>1</eid>\n</effect>\n"
        u"<effect>\n<type>Fixed Color</type>\n<name>Zero\u200djoin</name>\n<eid>2</eid>\n"
        u"<priority>1</priority>\n</effect>\n</effect>\n");
    const QStringList expected{QString::fromUtf16(u"Most\u010d"), QString::fromUtf16(u"Zero\u200djoin")};
    const QString file =
        writeFile(QStringLiteral("unicode.sho"), HardTexts::editorSaved(show, codec.constData(), true));

    answerOpen(file);
    auto window = newWindow();
    window->show();
    // The window must be exposed so that the tool bar button is visible to clickOpenShow.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(clickOpenShow(*window));
    QCOMPARE(m_openCalls, 1);
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.isEmpty() ? QString() : m_boxes.first().details));
    QCOMPARE(names(*window), expected);
    QCOMPARE(tableNames(*window), expected);
    QCOMPARE(window->showFile(), file);

    // A second window opens the same file as its start-up show, the command-line path.
    auto started = newWindow(QString(), file);
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.isEmpty() ? QString() : m_boxes.first().details));
    QCOMPARE(names(*started), expected);
    QCOMPARE(started->windowTitle(), QStringLiteral("Orvane Scenewright ") + file);
}

void TestShowOpening::anOpenedAnimationPlaysWithoutLoad_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Open Show") << "Open Show";
    QTest::newRow("command line with a map") << "command line";
    QTest::newRow("map loaded after the show") << "map after";
}

void TestShowOpening::anOpenedAnimationPlaysWithoutLoad()
{
    // A saved film show, opened again with its frames in place, plays its
    // film as it played when it was saved: nobody presses Load.
    QFETCH(QString, way);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString show = folder.filePath(QStringLiteral("film.sho"));
    // Writes the film's frames and the show file into the same folder.
    QVERIFY(FilmShow::write(folder.path(), show));
    const QString map = ShowFixture::dataPath(QStringLiteral("fixture.map"));
    std::unique_ptr<DaroRaredodu> window;
    if (way == QLatin1String("Open Show")) {
        answerOpen(show);
        window = newWindow(map);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(clickOpenShow(*window));
        QCOMPARE(m_openCalls, 1);
    } else if (way == QLatin1String("command line")) {
        window = newWindow(map, show);
    } else {
        // Asked whether to clear the show's effects: No.
        recordBoxes(m_boxes, [](QMessageBox* box) { return buttonNamed(box, QStringLiteral("No")); });
        window = newWindow(QString(), show);
        window->loadMap(map);
        // Loading the map asks exactly one question, which is answered No and then cleared.
        QCOMPARE(m_boxes.size(), 1);
        m_boxes.clear();
    }
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.isEmpty() ? QString() : m_boxes.first().text));
    QCOMPARE(window->rootEffect()->getEffects().size(), 2);

    // Played from 0, a frame every period, to 7.5 s: the film's second frame.
    window->engine()->setPaused(true);
    // Frames are driven at the engine's own period, so the film is sampled as real playback
    // samples it.
    const int period = int(window->engine()->getPeriod());
    QVERIFY(period > 0);
    FrameColours seen(*window);
    const QDateTime start = window->rootEffect()->getStartDateTime();
    // Ticks at 0, period, 2 × period and so on, up to 7500 ms inclusive; with a 500 ms period that
    // is 16 ticks.
    for (int at = 0; at <= 7500; at += period) {
        window->engine()->handleTimer(start.addMSecs(at));
        window->engine()->setPaused(true);
    }
    // One colour per light of the 10-light fixture map, and every one must match the film's frame
    // at 7.5 s.
    QCOMPARE(seen.colours.size(), 10);
    for (const QString& colour : qAsConst(seen.colours))
        QCOMPARE(colour, FilmShow::colourAt(7500, period));
}

QTEST_MAIN(TestShowOpening)
#include "tst_showopening.moc"
