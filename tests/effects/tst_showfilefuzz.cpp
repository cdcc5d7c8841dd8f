#include "effectfactory.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "messagelog.h"
#include "metaeffect.h"
#include "showelement.h"
#include "xmlmutator.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Inputs per run; raise it by hand for a longer search. This many keep the
// run within about 20 s in the sanitized Debug build.
constexpr int FuzzInputs = 1000;
constexpr quint32 FuzzSeed = 20261213u;
constexpr int PlayedFrames = 5;
const QDateTime T0(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A show with one effect of every kind the factory makes, at its defaults,
// and a composite holding one, as the program writes it.
QByteArray everyKindShow(MapModel* model)
{
    MetaEffect root(model, ~quint64(0), nullptr);
    QStringList names = EffectFactory::getEffectNames();
    names.sort();
    for (const QString& name : qAsConst(names))
        root.addChild(EffectFactory::effectMaker(name, model, nullptr));
    auto* nested = new MetaEffect(model, 4294967295u, nullptr);
    nested->addChild(EffectFactory::effectMaker(QStringLiteral("Fixed Color"), model, nullptr));
    root.addChild(nested);
    return ShowElement::saved(root).toUtf8();
}

// Where two saved shows part: the first line that differs, with the one
// before it.
QString firstDifference(const QString& a, const QString& b)
{
    const QStringList x = a.split(QLatin1Char('\n'));
    const QStringList y = b.split(QLatin1Char('\n'));
    int i = 0;
    while (i < x.size() && i < y.size() && x.at(i) == y.at(i))
        ++i;
    return QStringLiteral("line %1 after \"%2\": \"%3\" then \"%4\"")
        .arg(i + 1)
        .arg(i > 0 ? x.at(i - 1) : QString(), x.value(i), y.value(i));
}

} // namespace

// Seeded mutations of real show files through the loader the program uses:
// each input loads or is refused with a reason; what loads saves and loads
// again to the same show, and plays. Crashes, hangs and sanitizer reports fail the run.
class TestShowFileFuzz : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void mutatedShowsLoadOrAreRefused();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<MapModel> m_model;
};

void TestShowFileFuzz::initTestCase()
{
    MapModelFixture::setUp();
    QVERIFY(m_dir.isValid());
    m_model = MapModelFixture::newModel();
    QVERIFY(m_model->loadFromFile(QFINDTESTDATA("../../examples/example.map")));
}

void TestShowFileFuzz::cleanup()
{
    // The failing input stays on disk for a look.
    if (QTest::currentTestFailed())
        m_dir.setAutoRemove(false);
}

void TestShowFileFuzz::mutatedShowsLoadOrAreRefused()
{
    const QList<QByteArray> seeds{readFile(QFINDTESTDATA("../../examples/example.sho")),
                                  readFile(QFINDTESTDATA("../scenewright/data/fixture.sho")),
                                  everyKindShow(m_model.get())};
    for (const QByteArray& seed : seeds) {
        QVERIFY(!seed.isEmpty());
        std::unique_ptr<MetaEffect> show(EffectFactory::loadShowString(QString::fromUtf8(seed), m_model.get()));
        QVERIFY(show);
    }

    const QString input = m_dir.filePath(QStringLiteral("input.sho"));
    // The loaders' warnings about odd values are expected by the thousand.
    MessageLog quiet;
    XmlMutator mutator(FuzzSeed);
    int loaded = 0;
    for (int i = 0; i < FuzzInputs; ++i) {
        const QByteArray bytes = mutator.mutate(seeds.at(i % seeds.size()));
        QVERIFY(writeFile(input, bytes));
        // Kept for a failure: the input that broke the run.
        const QString where = QStringLiteral("input %1 (%2) in %3").arg(i).arg(mutator.lastSteps(), input);

        QString reason;
        std::unique_ptr<MetaEffect> show(EffectFactory::loadShowFile(input, m_model.get(), &reason));
        if (!show) {
            QVERIFY2(!reason.isEmpty(), qPrintable(where));
            continue;
        }
        ++loaded;
        const QString saved = ShowElement::saved(*show);
        std::unique_ptr<MetaEffect> again(EffectFactory::loadShowString(saved, m_model.get(), &reason));
        QVERIFY2(again, qPrintable(where + QLatin1Char(' ') + reason));
        const QString savedAgain = ShowElement::saved(*again);
        QVERIFY2(savedAgain == saved, qPrintable(where + QLatin1Char(' ') + firstDifference(saved, savedAgain)));

        // Then played as the program starts a loaded show: a few frames
        // over its first seconds.
        show->updateLights(T0, 0);
        show->updateEffectTimes();
        show->init();
        show->initChildren();
        show->setActive(true);
        show->setStartDateTime(T0);
        for (int frame = 1; frame <= PlayedFrames; ++frame)
            show->updateLights(T0.addMSecs(frame * 1700), uint(frame));
    }
    // The run reached the effects, not only the parser's refusals.
    QVERIFY(loaded > FuzzInputs / 3);
    qInfo("%d of %d inputs loaded", loaded, FuzzInputs);
}

QTEST_GUILESS_MAIN(TestShowFileFuzz)
#include "tst_showfilefuzz.moc"
