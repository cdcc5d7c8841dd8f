#include "effectengine.h"
#include "effectfactory.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "metaeffect.h"

#include <QDateTime>
#include <QDomDocument>
#include <QFile>
#include <QtTest>

#include <memory>

namespace {

const QDateTime T0 = QDateTime(QDate(2024, 3, 1), QTime(20, 0), Qt::UTC);

void collect(const MetaEffect* meta, QList<Effect*>& out)
{
    for (Effect* e : meta->getEffects()) {
        out << e;
        if (auto* nested = qobject_cast<MetaEffect*>(e))
            collect(nested, out);
    }
}

} // namespace

// The map and show that scripts/run.sh opens.
class TestExamples : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exampleShowLoadsEveryEffect();
    void exampleShowPlaysOnExampleMap();

private:
    std::unique_ptr<MapModel> exampleMap();
    QString m_mapPath;
    QString m_showPath;
};

void TestExamples::initTestCase()
{
    MapModelFixture::setUp();
    m_mapPath = QFINDTESTDATA("../../examples/example.map");
    m_showPath = QFINDTESTDATA("../../examples/example.sho");
    QVERIFY(!m_mapPath.isEmpty());
    QVERIFY(!m_showPath.isEmpty());
}

std::unique_ptr<MapModel> TestExamples::exampleMap()
{
    auto model = MapModelFixture::newModel();
    if (!model->loadFromFile(m_mapPath))
        return nullptr;
    // Never live output, not even to the loopback interfaces of the example.
    model->setSim(true);
    return model;
}

void TestExamples::exampleShowLoadsEveryEffect()
{
    auto model = exampleMap();
    QVERIFY(model);
    std::unique_ptr<MetaEffect> show(EffectFactory::loadShowFile(m_showPath, model.get()));
    QVERIFY(show);

    QFile file(m_showPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    QVERIFY(document.setContent(&file));
    const int elements = document.elementsByTagName(QStringLiteral("effect")).count() - 1;

    QList<Effect*> effects;
    collect(show.get(), effects);
    QCOMPARE(effects.size(), elements);

    QSet<QString> kinds;
    for (Effect* e : effects) {
        kinds.insert(e->getType());
        QVERIFY(EffectFactory::getEffectNames().contains(e->getType()));
        if (!qobject_cast<MetaEffect*>(e))
            QVERIFY2(model->getGroup(e->getGid()), qPrintable(e->getName()));
    }
    QCOMPARE(kinds, (QSet<QString>{"Fixed Color", "White Fixed Color", "Meta Effect"}));

    // Linked times: white after the amber, the nested show 2 s into the
    // white until its end, the blue after the red.
    show->updateEffectTimes();
    QHash<int, QPair<int, int>> times;
    for (Effect* e : effects)
        times.insert(e->getEid(), {e->getBegin(), e->getEnd()});
    QCOMPARE(times.value(1), qMakePair(0, 10000));
    QCOMPARE(times.value(2), qMakePair(10000, 18000));
    QCOMPARE(times.value(3), qMakePair(12000, 18000));
    QCOMPARE(times.value(4), qMakePair(0, 3000));
    QCOMPARE(times.value(5), qMakePair(3000, 6000));
}

void TestExamples::exampleShowPlaysOnExampleMap()
{
    auto model = exampleMap();
    QVERIFY(model);
    std::unique_ptr<MetaEffect> show(EffectFactory::loadShowFile(m_showPath, model.get()));
    QVERIFY(show);

    // As the program starts a show: one frame, init, then frames.
    show->updateLights(T0, 0);
    show->init();
    show->initChildren();
    // The nested show keeps the window read from the file (its children
    // end at 6 s of its own clock).
    auto* accents = qobject_cast<MetaEffect*>(show->getEffect(3));
    QVERIFY(accents);
    QCOMPARE(accents->getBegin(), 12000);
    QCOMPARE(accents->getEnd(), 18000);
    QCOMPARE(accents->getCycleTime(), 6000u);
    show->updateLights(T0.addMSecs(5000), 1);
    int lit = 0;
    for (Light* light : model->getLights()) {
        const VtColor& c = light->getVtColor();
        if (c.red8() > c.green8() && c.green8() > c.blue8())
            ++lit;
    }
    QCOMPARE(lit, 32); // the amber wash on every light

    // One frame through the engine: simulation only resets the lights.
    EffectEngine engine(model.get(), nullptr, 25);
    engine.setPaused(true);
    engine.addEffect(show.get());
    engine.handleTimer(T0.addMSecs(13500));
    engine.setPaused(true);
    for (Light* light : model->getLights()) {
        QCOMPARE(light->getVtColor().red8(), 0);
        QCOMPARE(light->getVtColor().green8(), 0);
    }
    engine.removeEffect(show.get());
}

QTEST_GUILESS_MAIN(TestExamples)
#include "tst_examples.moc"
