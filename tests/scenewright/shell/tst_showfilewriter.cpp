#include "editortesting.h"
#include "effectfactory.h"
#include "hardtexts.h"
#include "mapmodelfixture.h"
#include "settingsfolder.h"
#include "showfilewriter.h"
#include "showfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <memory>

using namespace EditorTesting;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The locale's codec for one scope.
class LocaleCodec
{
public:
    explicit LocaleCodec(const char* name) : m_previous(QTextCodec::codecForLocale())
    {
        QTextCodec::setCodecForLocale(QTextCodec::codecForName(name));
    }
    ~LocaleCodec() { QTextCodec::setCodecForLocale(m_previous); }

private:
    QTextCodec* m_previous;
};

} // namespace

// The show file as Save Show writes it: opened again with the same texts,
// whatever the texts hold and whatever the locale it was written under.
class TestShowFileWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void writesUtf8WhateverTheLocale_data();
    void writesUtf8WhateverTheLocale();
    void savedNamesOpenAgain_data();
    void savedNamesOpenAgain();

private:
    // Writes a show of one effect named name through the editor and the
    // writer; false when the writer fails.
    bool writeShow(const QString& path, const QString& name);
    QString loadedName(const QString& path);

    std::unique_ptr<MapModel> m_model;
    QTemporaryDir m_dir;
};

void TestShowFileWriter::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    m_model = ShowFixture::loadMap();
    QVERIFY(m_model);
    QVERIFY(m_dir.isValid());
}

bool TestShowFileWriter::writeShow(const QString& path, const QString& name)
{
    auto root = std::make_unique<MetaEffect>(m_model.get(), 0, nullptr);
    root->addChild(makeEffect(m_model.get(), QStringLiteral("Fixed Color"), 1, name));
    Editor editor = makeEditor(m_model.get(), std::move(root));
    return ShowFileWriter::write(path, editor.widget.get());
}

QString TestShowFileWriter::loadedName(const QString& path)
{
    QString reason;
    std::unique_ptr<MetaEffect> show(EffectFactory::loadShowFile(path, m_model.get(), &reason));
    if (!show)
        return QStringLiteral("not loaded: ") + reason;
    return show->getEffects().size() == 1 ? show->getEffects().at(0)->getName() : QStringLiteral("no effect");
}

void TestShowFileWriter::writesUtf8WhateverTheLocale_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::newRow("latin-1") << QByteArray("ISO-8859-1");
    QTest::newRow("windows-1252") << QByteArray("windows-1252");
    QTest::newRow("utf-8") << QByteArray("UTF-8");
}

// The reader takes a show that declares nothing for UTF-8: the writer
// writes UTF-8 under any locale, and the show opens the same under any.
void TestShowFileWriter::writesUtf8WhateverTheLocale()
{
    QFETCH(QByteArray, locale);
    const QString name = QString::fromUtf16(u"Caf\u00e9 \u20ac \U0001F600");
    const QString path = m_dir.filePath(QStringLiteral("locale.sho"));
    {
        LocaleCodec writtenUnder(locale.constData());
        QVERIFY(writeShow(path, name));
        QCOMPARE(loadedName(path), name);
    }
    const QByteArray bytes = fileBytes(path);
    QVERIFY2(bytes.contains("<name>" + name.toUtf8() + "</name>"), bytes.constData());
    QCOMPARE(loadedName(path), name);
    LocaleCodec readUnder("ISO-8859-1");
    QCOMPARE(loadedName(path), name);
}

void TestShowFileWriter::savedNamesOpenAgain_data()
{
    QTest::addColumn<QString>("name");
    HardTexts::addRows(QStringLiteral("Wash"));
}

void TestShowFileWriter::savedNamesOpenAgain()
{
    QFETCH(QString, name);
    const QString path = m_dir.filePath(QStringLiteral("names.sho"));
    QVERIFY(writeShow(path, name));
    QCOMPARE(loadedName(path), name);
}

QTEST_MAIN(TestShowFileWriter)
#include "tst_showfilewriter.moc"
