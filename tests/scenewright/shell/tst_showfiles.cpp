/*
 * Tests how the main window saves a show with Save and Save As. The save file chooser is swapped
 * through ShellHooks for a Chooser stub that records the caption, folder, filter and parent it was
 * given and answers with a set path. Every message box is captured into m_boxes by recordBoxes.
 * ShowFileWriter's output hook injects either a stream write failure or a cancelled QSaveFile
 * commit. Each test compares the written bytes with what showText serializes from the root effect,
 * and checks the title, showFile, showPath and the metaWidget's m_modified flag.
 */
#include "daroraredodu.h"
#include "effectengine.h"
#include "mapmodelfixture.h"
#include "metaeffect.h"
#include "metawidget.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showfilewriter.h"
#include "windowtesting.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

using namespace WindowTesting;

// Saving the show: the file dialog, the ".sho" rule, the title and folder,
// and failures that keep both the old file and the unsaved flag.
class TestShowFiles : public QObject
{
    Q_OBJECT

public:
    // Picks the writer step that the output hook breaks: WriteFails marks the text stream as
    // failed, and CommitFails cancels the QSaveFile so that its commit refuses. Q_ENUM lets the
    // value serve as a QTest data column.
    enum Fault { WriteFails, CommitFails };
    Q_ENUM(Fault)

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void saveOnNewShowAsksAndWrites();
    void extensionIsAddedCaseSensitively_data();
    void extensionIsAddedCaseSensitively();
    void saveWithAFileAsksNothing();
    void replacingAnUnaskedFileIsAsked_data();
    void replacingAnUnaskedFileIsAsked();
    void saveAsAlwaysAsks();
    void cancelledSaveAsChangesNothing();
    void unwritableNameFailsAndIsRetried_data();
    void unwritableNameFailsAndIsRetried();
    void injectedFaultKeepsTheOldFile_data();
    void injectedFaultKeepsTheOldFile();

private:
    // Holds what the window passed on its latest call to the save file chooser, and the path to
    // give back. An empty answer stands for a cancelled dialog. calls counts the calls, so a test
    // can tell whether Save asked.
    struct Chooser
    {
        int calls = 0;
        QString caption;
        QString folder;
        QString filter;
        QWidget* parent = nullptr;
        QString answer;
    };
    // The installed hook keeps a reference to chooser, so chooser must live as long as the window
    // may still ask; cleanup resets the hooks after each test.
    void chooseSaveFile(Chooser& chooser);
    // The window's show as the root writes it.
    static QByteArray showText(DaroRaredodu& window);
    static QByteArray fileBytes(const QString& name);
    // Gives the window's show one more effect and marks it edited.
    static void edit(DaroRaredodu& window);

    QTemporaryDir m_dir;
    QList<BoxSeen> m_boxes;
};

void TestShowFiles::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Isolates the settings folder once for the whole run, so the tests neither read nor write the
    // user's real settings.
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initScenewrightResources();
}

void TestShowFiles::init()
{
    // Empties the application's settings before each test, so each test starts from the same
    // stored state.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    ShellHooks::reset();
    // The writer's output hook is global, so it is emptied here and again in cleanup; only
    // injectedFaultKeepsTheOldFile sets a fault, and it must not leak into other tests.
    ShowFileWriter::setOutputHook({});
    m_boxes.clear();
    // Records every message box from here on; tests that expect no box check that m_boxes is
    // empty.
    recordBoxes(m_boxes);
}

void TestShowFiles::cleanup()
{
    ShellHooks::reset();
    ShowFileWriter::setOutputHook({});
}

void TestShowFiles::chooseSaveFile(Chooser& chooser)
{
    ShellHooks::setSaveFileChooser([&chooser](QWidget* parent, const QString& caption,
                                              const QString& folder, const QString& filter) {
        ++chooser.calls;
        chooser.parent = parent;
        chooser.caption = caption;
        chooser.folder = folder;
        chooser.filter = filter;
        return chooser.answer;
    });
}

QByteArray TestShowFiles::showText(DaroRaredodu& window)
{
    QBuffer buffer;
    // Text mode gives the same line-ending translation the writer's text output gets, so the bytes
    // can be compared directly with the saved file.
    buffer.open(QIODevice::WriteOnly | QIODevice::Text);
    QTextStream stream(&buffer);
    window.rootEffect()->save(stream);
    // QTextStream buffers its output; without the flush, buffer.data() could be short.
    stream.flush();
    return buffer.data();
}

QByteArray TestShowFiles::fileBytes(const QString& name)
{
    QFile file(name);
    // A missing or unreadable file yields an empty array, which the comparisons then treat as a
    // mismatch.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void TestShowFiles::edit(DaroRaredodu& window)
{
    // The effect gets no parent here and is owned once addChild puts it under the root.
    Effect* effect = EffectFactory::effectMaker(QStringLiteral("Fixed Color"), window.mapModel(),
                                                nullptr);
    // The name counts the effects before this one is added, so the first edit of a new show is
    // named "Edit 0", which the tests search for in the file.
    effect->setName(QStringLiteral("Edit %1").arg(window.rootEffect()->getEffects().size()));
    window.rootEffect()->addChild(effect);
    // The flag is set by hand, so Save treats the show as edited.
    window.metaWidget()->m_modified = true;
}

void TestShowFiles::saveOnNewShowAsksAndWrites()
{
    auto window = newWindow();
    edit(*window);
    Chooser chooser;
    // Given without an extension; the window appends ".sho", so the file lands at park.sho.
    chooser.answer = m_dir.filePath(QStringLiteral("park"));
    chooseSaveFile(chooser);

    window->handleSaveShowAction();
    QCOMPARE(chooser.calls, 1);
    QCOMPARE(chooser.caption, QStringLiteral("Select A Show File"));
    QCOMPARE(chooser.filter, QStringLiteral("Show Files (*.sho)"));
    // A show with no file yet opens the dialog at "./".
    QCOMPARE(chooser.folder, QStringLiteral("./"));
    QCOMPARE(chooser.parent, window.get());

    const QString file = m_dir.filePath(QStringLiteral("park.sho"));
    QCOMPARE(fileBytes(file), showText(*window));
    QVERIFY(fileBytes(file).contains("<name>Edit 0</name>"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvane Scenewright ") + file);
    QCOMPARE(window->showFile(), file);
    QCOMPARE(window->showPath(), m_dir.path());
    // A successful save clears the edited flag.
    QVERIFY(!window->metaWidget()->m_modified);
    QVERIFY(m_boxes.isEmpty());

    // The next dialog starts in the show folder.
    window->handleSaveShowAsAction();
    // After a save, showPath is the saved file's folder, and Save As starts there.
    QCOMPARE(chooser.folder, m_dir.path());
}

void TestShowFiles::extensionIsAddedCaseSensitively_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    // Only an exact lower-case ".sho" ending is kept as is. For example "X.SHO" becomes
    // "X.SHO.sho", and "c.txt" becomes "c.txt.sho".
    QTest::newRow("no extension") << "a" << "a.sho";
    QTest::newRow("extension") << "b.sho" << "b.sho";
    QTest::newRow("upper case") << "X.SHO" << "X.SHO.sho";
    QTest::newRow("other extension") << "c.txt" << "c.txt.sho";
}

void TestShowFiles::extensionIsAddedCaseSensitively()
{
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QTemporaryDir dir;
    auto window = newWindow();
    Chooser chooser;
    chooser.answer = dir.filePath(answer);
    chooseSaveFile(chooser);
    window->handleSaveShowAction();
    // Exactly one file in the fresh folder shows that nothing else was written beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvane Scenewright ") + dir.filePath(written));
}

void TestShowFiles::saveWithAFileAsksNothing()
{
    auto window = newWindow();
    Chooser chooser;
    chooser.answer = m_dir.filePath(QStringLiteral("again"));
    chooseSaveFile(chooser);
    window->handleSaveShowAction();
    edit(*window);
    // The second Save reuses the name from the first, so the chooser count stays at 1.
    window->handleSaveShowAction();
    QCOMPARE(chooser.calls, 1);
    QCOMPARE(fileBytes(m_dir.filePath(QStringLiteral("again.sho"))), showText(*window));
    QVERIFY(!window->metaWidget()->m_modified);
}

void TestShowFiles::replacingAnUnaskedFileIsAsked_data()
{
    QTest::addColumn<bool>("saveAs");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("reply"); // the button clicked; NoButton: no question
    // The dialog asked about the name typed; ".sho" added names another file.
    QTest::newRow("save, replaced") << false << "show" << true << int(QMessageBox::Yes);
    QTest::newRow("save, kept") << false << "show" << true << int(QMessageBox::No);
    QTest::newRow("save as, replaced") << true << "show" << true << int(QMessageBox::Yes);
    QTest::newRow("save as, kept") << true << "show" << true << int(QMessageBox::No);
    QTest::newRow("save as, question closed") << true << "show" << true << int(QMessageBox::NoButton);
    QTest::newRow("typed with the extension") << true << "show.sho" << true << int(QMessageBox::NoButton);
    QTest::newRow("no such file") << true << "show" << false << int(QMessageBox::NoButton);
}

void TestShowFiles::replacingAnUnaskedFileIsAsked()
{
    QFETCH(bool, saveAs);
    QFETCH(QString, typed);
    QFETCH(bool, exists);
    QFETCH(int, reply);
    QTemporaryDir dir;
    // Every row targets show.sho; only the typed name differs.
    const QString target = dir.filePath(QStringLiteral("show.sho"));
    if (exists) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("older show");
    }
    // Worked example: show.sho exists and "show" is typed, so the window asks. When "show.sho" is
    // typed, no question comes and the file is written over.
    const bool asked = exists && typed != QLatin1String("show.sho");
    // Only Yes replaces. No, or closing the question with NoButton, counts as declining.
    const bool replaced = !asked || reply == QMessageBox::Yes;
    m_boxes.clear();
    // Replaces init's recorder with one that answers each box with the row's button; for NoButton,
    // no matching button exists.
    recordBoxes(m_boxes, [reply](QMessageBox* box) {
        return box->button(QMessageBox::StandardButton(reply));
    });
    auto window = newWindow();
    edit(*window);
    Chooser chooser;
    chooser.answer = dir.filePath(typed);
    chooseSaveFile(chooser);
    // The title is taken before saving, so the declined case can show that it is unchanged.
    const QString title = window->windowTitle();

    if (saveAs)
        window->handleSaveShowAsAction();
    else
        window->handleSaveShowAction();

    QCOMPARE(m_boxes.size(), asked ? 1 : 0);
    if (asked) {
        const BoxSeen& box = m_boxes.first();
        QCOMPARE(box.title, QStringLiteral("Orvane Scenewright"));
        QCOMPARE(box.text, QStringLiteral("The file %1 already exists.\nDo you want to replace it?")
                               .arg(target));
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.parent, window.get());
        QStringList buttons = box.buttons;
        // The buttons are sorted because their order in the box can depend on the platform's
        // style.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"&No", "&Yes"}));
    }
    if (replaced) {
        QCOMPARE(fileBytes(target), showText(*window));
        QCOMPARE(window->showFile(), target);
        QVERIFY(!window->metaWidget()->m_modified);
    } else {
        // Declining is cancelling: nothing written, no name, the next Save asks.
        QCOMPARE(fileBytes(target), QByteArray("older show"));
        QVERIFY(window->showFile().isEmpty());
        QCOMPARE(window->windowTitle(), title);
        QVERIFY(window->metaWidget()->m_modified);
        // A declined save left no file name, so this Save opens the chooser again and calls
        // reaches 2.
        window->handleSaveShowAction();
        QCOMPARE(chooser.calls, 2);
    }
}

void TestShowFiles::saveAsAlwaysAsks()
{
    auto window = newWindow();
    Chooser chooser;
    chooser.answer = m_dir.filePath(QStringLiteral("first"));
    chooseSaveFile(chooser);
    window->handleSaveShowAction();
    chooser.answer = m_dir.filePath(QStringLiteral("second"));
    // Save As asks even though the show already has a file, and it moves showFile to the new name.
    window->handleSaveShowAsAction();
    QCOMPARE(chooser.calls, 2);
    QCOMPARE(window->showFile(), m_dir.filePath(QStringLiteral("second.sho")));
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("second.sho"))));
}

void TestShowFiles::cancelledSaveAsChangesNothing()
{
    auto window = newWindow();
    Chooser chooser;
    const QString kept = m_dir.filePath(QStringLiteral("kept.sho"));
    chooser.answer = kept;
    chooseSaveFile(chooser);
    window->handleSaveShowAction();
    const QString title = window->windowTitle();

    // An empty answer makes the next dialog act as cancelled.
    chooser.answer.clear();
    edit(*window);
    window->handleSaveShowAsAction();
    // The title names the file the show still has.
    QCOMPARE(window->showFile(), kept);
    QCOMPARE(window->windowTitle(), title);
    QVERIFY(window->metaWidget()->m_modified);

    // Save writes it without asking.
    window->handleSaveShowAction();
    // The two calls are the first Save and the cancelled Save As; this Save wrote without asking.
    QCOMPARE(chooser.calls, 2);
    QCOMPARE(fileBytes(kept), showText(*window));
    QVERIFY(fileBytes(kept).contains("<name>Edit 0</name>"));
    QVERIFY(!window->metaWidget()->m_modified);
    QVERIFY(m_boxes.isEmpty());
}

void TestShowFiles::unwritableNameFailsAndIsRetried_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason"); // in the detailed text
    // The first row's folder does not exist. In the second row the name is the folder made below,
    // so the file cannot be opened for writing.
    QTest::newRow("missing folder") << "missing/x.sho" << "No such file or directory";
    QTest::newRow("existing folder") << "folder.sho" << " is a folder.";
}

void TestShowFiles::unwritableNameFailsAndIsRetried()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // The folder is made in both rows, so the final listing has the same single entry either way.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.sho")));
    const QString full = dir.filePath(name);
    auto window = newWindow();
    edit(*window);
    Chooser chooser;
    chooser.answer = full;
    chooseSaveFile(chooser);

    window->handleSaveShowAction();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().title, QStringLiteral("Save Failed"));
    QCOMPARE(m_boxes.first().text, QStringLiteral("Unable to save file ") + full + ".");
    QCOMPARE(m_boxes.first().icon, QMessageBox::Critical);
    QCOMPARE(m_boxes.first().parent, window.get());
    QCOMPARE(m_boxes.first().buttons, QStringList{QStringLiteral("OK")});
    QVERIFY2(m_boxes.first().details.contains(reason), qPrintable(m_boxes.first().details));
    QVERIFY(window->metaWidget()->m_modified);
    // A failed save still keeps the chosen name and title, so the retry below writes to it without
    // asking.
    QCOMPARE(window->showFile(), full);
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvane Scenewright ") + full);
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder.sho"))).isDir());

    window->handleSaveShowAction();
    QCOMPARE(chooser.calls, 1);
    QCOMPARE(m_boxes.size(), 2);
    QCOMPARE(m_boxes.last().text, QStringLiteral("Unable to save file ") + full + ".");
    // Nothing but the folder was left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("folder.sho")});
}

void TestShowFiles::injectedFaultKeepsTheOldFile_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::newRow("write") << WriteFails;
    QTest::newRow("commit") << CommitFails;
}

void TestShowFiles::injectedFaultKeepsTheOldFile()
{
    QFETCH(Fault, fault);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("old.sho"));
    auto window = newWindow();
    edit(*window);
    Chooser chooser;
    chooser.answer = file;
    chooseSaveFile(chooser);
    // The first save succeeds and gives the file the content that the failing save must not touch.
    window->handleSaveShowAction();
    const QByteArray before = fileBytes(file);
    QVERIFY(!before.isEmpty());

    edit(*window);
    // The hook gets the QSaveFile and the stream the writer uses. Either fault must leave old.sho
    // with its earlier bytes and no temporary file beside it.
    ShowFileWriter::setOutputHook([fault](QSaveFile& saving, QTextStream& stream) {
        if (fault == WriteFails)
            stream.setStatus(QTextStream::WriteFailed);
        else
            saving.cancelWriting();
    });
    window->handleSaveShowAction();
    QCOMPARE(fileBytes(file), before);
    // A failed save leaves the show marked as edited.
    QVERIFY(window->metaWidget()->m_modified);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().title, QStringLiteral("Save Failed"));
    QVERIFY(!m_boxes.first().details.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.sho")});
}

QTEST_MAIN(TestShowFiles)
#include "tst_showfiles.moc"
