#include "mapmodel.h"
#include "mapmodelfixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The test starts itself again with this first argument, a map to load and
// a file to save it to: a fresh process draws its hash seed anew.
const char* const LoadAndSaveCommand = "--load-and-save";

int loadAndSave(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    auto model = MapModelFixture::newModel();
    if (!model->loadFromFile(QString::fromLocal8Bit(argv[2])))
        return 2;
    return model->saveToFile(QString::fromLocal8Bit(argv[3])) ? 0 : 3;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Map files live under version control: an unchanged map saves as the same
// bytes in every run of the program.
class TestMapFileOrder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void savesTheSameBytesWhateverTheHashSeed();

private:
    QTemporaryDir m_dir;
};

void TestMapFileOrder::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestMapFileOrder::savesTheSameBytesWhateverTheHashSeed()
{
    const QString map = QFINDTESTDATA("../../examples/example.map");
    QVERIFY(!map.isEmpty());
    QByteArray first;
    for (const char* seed : {"1", "2", "3", "0"}) {
        // Each save is loaded and saved once more, in another process.
        QString source = map;
        for (int round = 0; round < 2; ++round) {
            const QString saved = m_dir.filePath(QStringLiteral("seed%1-%2.map").arg(QLatin1String(seed)).arg(round));
            QProcess process;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("QT_HASH_SEED"), QLatin1String(seed));
            process.setProcessEnvironment(environment);
            process.start(QCoreApplication::applicationFilePath(),
                          {QLatin1String(LoadAndSaveCommand), source, saved});
            QVERIFY(process.waitForFinished(120000));
            const QByteArray errors = process.readAllStandardError();
            QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, errors.constData());

            const QByteArray bytes = readFile(saved);
            QVERIFY(!bytes.isEmpty());
            if (first.isEmpty())
                first = bytes;
            QVERIFY2(bytes == first, qPrintable(QStringLiteral("%1 differs from the first save").arg(saved)));
            source = saved;
        }
    }
}

int main(int argc, char* argv[])
{
    if (argc == 4 && qstrcmp(argv[1], LoadAndSaveCommand) == 0)
        return loadAndSave(argc, argv);
    QCoreApplication app(argc, argv);
    MapModelFixture::setUp();
    TestMapFileOrder test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mapfileorder.moc"
