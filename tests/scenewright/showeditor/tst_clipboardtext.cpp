#include "editortesting.h"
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

void TestClipboardText::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    m_model = ShowFixture::loadMap();
    QVERIFY(m_model);
}

void TestClipboardText::init()
{
    ShellHooks::reset();
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}

Editor TestClipboardText::editorWith(const QString& name)
{
    auto root = std::make_unique<MetaEffect>(m_model.get(), 0, nullptr);
    root->addChild(makeEffect(m_model.get(), QStringLiteral("Fixed Color"), 1, name));
    return makeEditor(m_model.get(), std::move(root));
}

void TestClipboardText::pastesWhatItCopied_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("u+0001") << QStringLiteral("Wash\u0001");
    QTest::newRow("u+000b") << QStringLiteral("Wash\u000b");
    QTest::newRow("u+001f") << QString::fromUtf16(u"\u001f");
    QTest::newRow("u+fffe") << QString(QChar(0xFFFE));
    QTest::newRow("u+ffff") << QStringLiteral("Wash ") + QChar(0xFFFF);
    QTest::newRow("lone surrogate") << QStringLiteral("Wash ") + QChar(0xDC00);
    QTest::newRow("letters") << QString::fromUtf16(u"Caf\u00e9 \u20ac \U0001F600");
}

void TestClipboardText::pastesWhatItCopied()
{
    QFETCH(QString, name);
    Editor editor = editorWith(name);
    editor.table()->selectRow(editor.widget->getRow(1));
    editor.widget->handleCopyEffect();
    editor.widget->handlePasteEffect();
    QCOMPARE(editor.root->getEffects().size(), 2);
    Effect* copy = editor.root->getEffect(2);
    QVERIFY(copy);
    QCOMPARE(copy->getName(), QStringLiteral("Copy of ") + name);
}

void TestClipboardText::refusesEntities()
{
    Editor editor = editorWith(QStringLiteral("Wash"));
    const QByteArray entity = "<!DOCTYPE effect [<!ENTITY x \"" + QByteArray(33000, 'x') + "\">]>\n";
    QGuiApplication::clipboard()->setText(QStringLiteral("<EFFECT-ENTRY>\n")
                                              + QString::fromLatin1(entity)
                                              + QStringLiteral("<effect>\n<type>Fixed Color</type>\n<name>")
                                              + QStringLiteral("&x;").repeated(33000)
                                              + QStringLiteral("</name>\n</effect>\n"),
                                          QClipboard::Clipboard);
    editor.widget->handlePasteEffect();
    QCOMPARE(editor.root->getEffects().size(), 1);
}

QTEST_MAIN(TestClipboardText)
#include "tst_clipboardtext.moc"
