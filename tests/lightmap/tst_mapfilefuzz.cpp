#include "controller.h"
#include "group.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "messagelog.h"
#include "recordelements.h"
#include "xmlmutator.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Inputs per run; raise it by hand for a longer search. This many keep the
// run within about 20 s in the sanitized Debug build.
constexpr int FuzzInputs = 600;
constexpr quint32 FuzzSeed = 20261212u;

// Both controller kinds (long and short tags), every group kind, a set of
// sets, lights with properties.
const char* const EveryKindMap = R"(<map>
 <imagefile>plan.png</imagefile>
 <postsync>1</postsync>
 <version>2.3.1</version>
 <c>
  <t>2</t><s>C1</s><n>Unicast</n><sn>39020001</sn><ip>127.0.0.2</ip><mac>02:00:00:00:00:01</mac>
  <u>0</u><d>512</d><v>2</v><vs>1.0</vs><ids>id</ids>
  <pl><p><pn>1</pn><pt>1</pt><pf>4</pf></p><p><pn>2</pn><pt>3</pt><pf>0</pf></p></pl>
  <l>1</l><l>2</l><m>9</m>
  <properties><LED_CHEMISTRY>1</LED_CHEMISTRY></properties>
 </c>
 <controller>
  <type>3</type><self>C2</self><name>Broadcast</name><serialnumber>39020002</serialnumber>
  <universenumber>7</universenumber><dmxbuffersize>170</dmxbuffersize><version>1</version>
  <portlist><port><portnum>1</portnum><porttype>1</porttype><portflags>0</portflags></port></portlist>
  <light>3</light>
 </controller>
 <l><s>1</s><n>One</n><pn>0</pn><ln>0</ln><f>1</f><c>C1</c><fc>0</fc><x>0</x><y>0</y><z>0</z>
  <q0>0</q0><q1>0</q1><q2>0</q2><q3>1</q3><ch>0</ch><sn>268500992</sn>
  <tintlockprofileid>7</tintlockprofileid><tintlockiomode>0</tintlockiomode>
  <properties><LED_CHEMISTRY>0</LED_CHEMISTRY></properties></l>
 <l><s>2</s><n>Two</n><pn>1</pn><ln>1</ln><f>2</f><c>C1</c><fc>0</fc><x>24.5</x><y>-3</y><z>1</z>
  <q0>0.5</q0><q1>0</q1><q2>0</q2><q3>0.5</q3><ch>3</ch><sn>268500993</sn></l>
 <light><s>3</s><n>Three</n><pn>0</pn><ch>509</ch><c>C2</c><x>48</x><y>0</y></light>
 <g><t>3</t><s>1</s><n>One</n><c>1</c></g>
 <g><t>3</t><s>2</s><n>Two</n><c>2</c></g>
 <group><type>3</type><self>3</self><name>Three</name><child>3</child></group>
 <g><t>1</t><s>200</s><n>Chase</n><c>1</c><c>2</c><c>3</c></g>
 <g><t>2</t><s>201</s><n>Set</n><c>1</c><c>3</c></g>
 <g><t>2</t><s>202</s><n>Sets</n><c>200</c><c>201</c></g>
</map>
)";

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

} // namespace

// Seeded mutations of real map files through the loader the program uses:
// each input loads or is refused with a reason; what loads saves and loads
// again to the same records. Crashes, hangs and sanitizer reports fail the run.
class TestMapFileFuzz : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void mutatedMapsLoadOrAreRefused();

private:
    QTemporaryDir m_dir;
};

void TestMapFileFuzz::initTestCase()
{
    MapModelFixture::setUp();
    QVERIFY(m_dir.isValid());
}

void TestMapFileFuzz::cleanup()
{
    // The failing input stays on disk for a look.
    if (QTest::currentTestFailed())
        m_dir.setAutoRemove(false);
}

void TestMapFileFuzz::mutatedMapsLoadOrAreRefused()
{
    QList<QByteArray> seeds{readFile(QFINDTESTDATA("../../examples/example.map")),
                            readFile(QFINDTESTDATA("../scenewright/data/fixture.map")), EveryKindMap};
    for (const QByteArray& seed : qAsConst(seeds)) {
        QVERIFY(!seed.isEmpty());
        QVERIFY(QDomDocument().setContent(seed));
    }

    const QString input = m_dir.filePath(QStringLiteral("input.map"));
    const QString saved = m_dir.filePath(QStringLiteral("saved.map"));
    auto model = MapModelFixture::newModel();
    auto again = MapModelFixture::newModel();
    // The loaders' warnings about odd values are expected by the thousand.
    MessageLog quiet;
    XmlMutator mutator(FuzzSeed);
    int loaded = 0;
    for (int i = 0; i < FuzzInputs; ++i) {
        const QByteArray bytes = mutator.mutate(seeds.at(i % seeds.size()));
        QVERIFY(writeFile(input, bytes));
        // Kept for a failure: the input that broke the run.
        const QString where = QStringLiteral("input %1 (%2) in %3").arg(i).arg(mutator.lastSteps(), input);

        // As the main window loads: read and check, then clear, then load.
        QDomDocument document;
        QString reason;
        if (!model->readMapDocument(input, document, &reason)) {
            QVERIFY2(!reason.isEmpty(), qPrintable(where));
            continue;
        }
        model->clear();
        QVERIFY2(model->loadFromDocument(document, &reason), qPrintable(where));
        document.clear();
        ++loaded;
        model->updateGroups();
        for (Group* group : model->getGroups())
            group->getCollapsedLightArray();
        model->updateLights();

        const QMap<QString, QString> records = RecordElements::snapshot(*model);
        QVERIFY2(model->saveToFile(saved), qPrintable(where));
        again->clear();
        QVERIFY2(again->loadFromFile(saved, &reason), qPrintable(where + QLatin1Char(' ') + reason));
        const QMap<QString, QString> reloaded = RecordElements::snapshot(*again);
        if (reloaded != records) {
            for (auto it = records.cbegin(); it != records.cend(); ++it)
                QVERIFY2(reloaded.value(it.key()) == it.value(),
                         qPrintable(where + QStringLiteral("\n  loaded: ") + it.value()
                                    + QStringLiteral("\n  again:  ") + reloaded.value(it.key())));
            QVERIFY2(reloaded.keys() == records.keys(), qPrintable(where));
        }
        if (QTest::currentTestFailed())
            return;
    }
    // The run reached the records, not only the parser's refusals.
    QVERIFY(loaded > FuzzInputs / 3);
    qInfo("%d of %d inputs loaded", loaded, FuzzInputs);
}

QTEST_GUILESS_MAIN(TestMapFileFuzz)
#include "tst_mapfilefuzz.moc"
