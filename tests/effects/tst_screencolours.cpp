/*
 * Checks, for six effect kinds, that the model's screen-colours-wanted flag changes only the
 * lights' screen colours and never their frame colours. One model with six lights in a chasing
 * group is built once and shared by every data row. Each row makes an effect by its kind name over
 * that group and draws the same 700 ms frame twice, once with screen colours wanted and once
 * without.
 */
#include "effectfactory.h"
#include "effecttestmap.h"
#include "mapmodelfixture.h"

#include <QtTest>

#include <memory>

using namespace EffectTestMap;

// Screen colours are worked out only while something shows them; the frame
// colours, which the output sends, are the same either way.
class TestScreenColours : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void madeOnlyWhenWanted_data();
    void madeOnlyWhenWanted();

private:
    std::unique_ptr<MapModel> m_model;
    QList<quint64> m_lights;
    quint64 m_chase = 0;
};

void TestScreenColours::initTestCase()
{
    MapModelFixture::setUp();
    m_model = MapModelFixture::newModel();
    m_lights = addLights(m_model.get(), 6);
    m_chase = addGroup(m_model.get(), ChasingGroup, m_lights);
}

void TestScreenColours::madeOnlyWhenWanted_data()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"Fixed Color", "Chasing Rainbow", "Random Color", "Sweep",
                             "Cross Fade", "Streak"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void TestScreenColours::madeOnlyWhenWanted()
{
    QFETCH(QString, kind);
    // effectMaker builds the effect from its kind name; a null result fails the row.
    std::unique_ptr<Effect> effect(EffectFactory::effectMaker(kind, m_model.get(), nullptr));
    QVERIFY(effect);
    effect->setGid(m_chase);
    effect->setEndFixedTime(60000);
    effect->init();
    effect->setStartDateTime(at(0));

    // Draws one frame with the flag set as given and returns each light's frame colour and screen
    // colour, in light order.
    auto frame = [&](bool wanted) {
        m_model->setScreenColoursWanted(wanted);
        drawFrame(*effect, 700);
        QList<QPair<VtColor, QColor>> colours;
        for (quint64 uid : m_lights)
            colours << qMakePair(light(m_model.get(), uid)->getVtColor(), light(m_model.get(), uid)->getScreenColor());
        return colours;
    };
    const auto shown = frame(true);
    const auto unseen = frame(false);
    // The model is shared by all rows, so the flag is put back to wanted before the next row.
    m_model->setScreenColoursWanted(true);

    int screened = 0;
    for (int i = 0; i < m_lights.size(); ++i) {
        QVERIFY2(shown.at(i).first == unseen.at(i).first, qPrintable(QStringLiteral("light %1").arg(i)));
        screened += shown.at(i).second != QColor(Qt::black) ? 1 : 0;
        // Unwanted, the screen colour stays as the frame's start left it.
        QCOMPARE(unseen.at(i).second, QColor(Qt::black));
    }
    // At least one screen colour must be non-black when wanted, so the black check above is not
    // met for free.
    QVERIFY(screened > 0);
}

QTEST_MAIN(TestScreenColours)
#include "tst_screencolours.moc"
