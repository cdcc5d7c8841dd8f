/*
 * Tests the show editor's effect clipboard against one map model, which is loaded once and shared
 * by every test. Each test builds a fresh editor whose root holds a single Fixed Color effect,
 * after the clipboard and shell hooks are emptied. Copying the selected row and then pasting must
 * add a second effect named "Copy of " plus the original name, for every name the hard-text rows
 * supply. Clipboard text that carries an entity file must leave the root with its one effect.
 */
#include "editortesting.h"
#include "hardtexts.h"
#include "mapmodelfixture.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showfixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

#include <memory>

using namespace EditorTesting;

// The show editor's clipboard of effects: what Copy puts there Paste takes
// back with the same texts, and a text that declares entities pastes
// nothing.
class TestClipboardText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void pastesWhatItCopied_data();
    void pastesWhatItCopied();
    void refusesEntities();

private:
    Editor editorWith(const QString& name);

    std::unique_ptr<MapModel> m_model;
};

// Runs once before all tests; if the model fails to load, the QVERIFY stops the whole run, because
// a failure in initTestCase skips every test.
void TestClipboardText::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    m_model = ShowFixture::loadMap();
    QVERIFY(m_model);
}

void TestClipboardText::init()
{
    // Emptying the clipboard before each test means a paste sees only what that test put there,
    // not the previous row's copy.
    ShellHooks::reset();
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}

Editor TestClipboardText::editorWith(const QString& name)
{
    // The root holds one child numbered 1, so getRow(1) below selects the original and
    // getEffect(2) looks up the pasted copy.
    auto root = std::make_unique<MetaEffect>(m_model.get(), 0, nullptr);
    root->addChild(makeEffect(m_model.get(), QStringLiteral("Fixed Color"), 1, name));
    return makeEditor(m_model.get(), std::move(root));
}

void TestClipboardText::pastesWhatItCopied_data()
{
    QTest::addColumn<QString>("name");
    // Every row comes from HardTexts with "Wash" as its base; each one fills the "name" column.
    HardTexts::addRows(QStringLiteral("Wash"));
}

void TestClipboardText::pastesWhatItCopied()
{
    QFETCH(QString, name);
    Editor editor = editorWith(name);
    // Copy works from the selection, so the original's row is selected before the copy.
    editor.table()->selectRow(editor.widget->getRow(1));
    editor.widget->handleCopyEffect();
    editor.widget->handlePasteEffect();
    QCOMPARE(editor.root->getEffects().size(), 2);
    Effect* copy = editor.root->getEffect(2);
    QVERIFY(copy);
    // For the name "Wash" the copy must be called "Copy of Wash", and the same prefix is expected
    // for every other row's name.
    QCOMPARE(copy->getName(), QStringLiteral("Copy of ") + name);
}

void TestClipboardText::refusesEntities()
{
    Editor editor = editorWith(QStringLiteral("Wash"));
    // The paste gets a text that starts with the entry header line and continues with an entity
    // file from HardTexts; a count still at 1 shows that nothing was added.
    QGuiApplication::clipboard()->setText(QStringLiteral("<EFFECT-ENTRY>\n")
                                              + QString::fromLatin1(HardTexts::entityFile("effect", 33000, 33000)),
                                          QClipboard::Clipboard);
    editor.widget->handlePasteEffect();
    QCOMPARE(editor.root->getEffects().size(), 1);
}

QTEST_MAIN(TestClipboardText)
#include "tst_clipboardtext.moc"
