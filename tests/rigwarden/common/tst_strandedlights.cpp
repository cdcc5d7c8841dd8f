/*
 * Checks StrandedLights, which counts the lights whose port lies outside a set of kept ports and
 * words a yes-or-no question about them. Lights store their port from 0 and are shifted up by one,
 * while atPorts takes bare port numbers already counted from 1. The kept set is built by hand or
 * from firstPorts(n), which gives 1 to n. The tests compare the count, the ascending port list and
 * the question, whose wording follows one light or several, and check that an empty result makes
 * confirm answer yes at once.
 */
#include "light.h"
#include "strandedlights.h"

#include <QtTest>
#include <memory>
#include <vector>

// The lights a port change would strand, and how the question names them.
class TestStrandedLights : public QObject
{
    Q_OBJECT

private slots:
    void countsLightsOnMissingPorts_data();
    void countsLightsOnMissingPorts();
    void nothingStrandedAsksNothing();
    void aLightsPortCountsFromZero();
};

// Each row gives the 1-based port of every light, the ports kept and the whole question; {5, 2, 3,
// 1, 5} against {1} strands four lights, yet names 2, 3 and 5 once each, ascending.
void TestStrandedLights::countsLightsOnMissingPorts_data()
{
    QTest::addColumn<QList<int>>("lightPorts");
    QTest::addColumn<QList<int>>("keptPorts");
    QTest::addColumn<QString>("question");

    const QString owner = QStringLiteral("Interface A would no longer have");
    QTest::newRow("eight on one port")
            << QList<int>{1, 1, 2, 2, 2, 2, 2, 2, 2, 2} << QList<int>{1}
            << "8 lights are on port 2, which Interface A would no longer have. They will not "
               "be sent until they are moved. Change the port count?";
    QTest::newRow("one light")
            << QList<int>{1, 3} << QList<int>{1, 2}
            << "1 light is on port 3, which Interface A would no longer have. It will not be "
               "sent until it is moved. Change the port count?";
    QTest::newRow("several ports ascending")
            << QList<int>{5, 2, 3, 1, 5} << QList<int>{1}
            << "4 lights are on ports 2, 3 and 5, which Interface A would no longer have. They "
               "will not be sent until they are moved. Change the port count?";
    // The kept set need not begin at 1: keeping {3, 4} strands the light on port 1, the lowest
    // port present.
    QTest::newRow("renumbered ports") << QList<int>{3, 4, 1} << QList<int>{3, 4}
                                      << "1 light is on port 1, which Interface A would no "
                                         "longer have. It will not be sent until it is moved. "
                                         "Change the port count?";
}

void TestStrandedLights::countsLightsOnMissingPorts()
{
    QFETCH(QList<int>, lightPorts);
    QFETCH(QList<int>, keptPorts);
    QFETCH(QString, question);

    std::vector<std::unique_ptr<Light>> owned;
    QList<Light*> lights;
    // The vector owns the lights for the whole test while the list holds the raw pointers
    // StrandedLights reads.
    for (const int port : lightPorts) {
        owned.push_back(std::make_unique<Light>());
        owned.back()->setPortNumber(uchar(port - 1)); // the light counts from 0
        lights << owned.back().get();
    }
    const QSet<int> kept(keptPorts.cbegin(), keptPorts.cend());
    const StrandedLights stranded(lights, kept);
    QVERIFY(!stranded.isEmpty());
    QCOMPARE(stranded.question(QStringLiteral("Interface A would no longer have"),
                               QStringLiteral("Change the port count?")),
             question);

    // Lights not moved yet, given by the ports they would be on, count alike.
    const StrandedLights planned = StrandedLights::atPorts(lightPorts, kept);
    QCOMPARE(planned.count(), stranded.count());
    QCOMPARE(planned.ports(), stranded.ports());
    QCOMPARE(planned.question(QStringLiteral("Interface A would no longer have"),
                              QStringLiteral("Change the port count?")),
             question);
}

void TestStrandedLights::nothingStrandedAsksNothing()
{
    Light one;
    one.setPortNumber(1); // port 2
    // The null entry sits beside a light on port 2, which firstPorts(2) = {1, 2} keeps, so the
    // result is empty and the null is not counted.
    const StrandedLights stranded({&one, nullptr}, StrandedLights::firstPorts(2));
    QVERIFY(stranded.isEmpty());
    QCOMPARE(stranded.count(), 0);
    // No box is shown: the call returns at once with a yes.
    QVERIFY(stranded.confirm(nullptr, QStringLiteral("t"), QStringLiteral("o"), QStringLiteral("a")));
    QCOMPARE(StrandedLights::firstPorts(3), (QSet<int>{1, 2, 3}));
    QVERIFY(StrandedLights::atPorts({1, 2}, StrandedLights::firstPorts(2)).isEmpty());
    // An empty list of ports strands nothing, even against an interface with a single port.
    QVERIFY(StrandedLights::atPorts({}, StrandedLights::firstPorts(1)).isEmpty());
}

// A light stores its port counted from 0 (as the map file's "pn" does); the
// interface's ports and the question count from 1.
void TestStrandedLights::aLightsPortCountsFromZero()
{
    Light first;
    first.setPortNumber(0);
    Light second;
    second.setPortNumber(1);
    // With only port 1 kept, the light storing 0 sits on port 1 and stays, while the one storing 1
    // sits on port 2 and is counted.
    const StrandedLights stranded({&first, &second}, StrandedLights::firstPorts(1));
    QCOMPARE(stranded.count(), 1);
    QCOMPARE(stranded.ports(), QList<int>{2});
    QVERIFY(stranded.question(QStringLiteral("Cove does not have"), QStringLiteral("Go on?"))
                .startsWith(QLatin1String("1 light is on port 2, which Cove does not have.")));
}

QTEST_MAIN(TestStrandedLights)
#include "tst_strandedlights.moc"
