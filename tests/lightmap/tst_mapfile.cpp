/*
 * Tests MapModel's reading and writing of map files. Loads must emit messages, progress and record
 * announcements in a fixed order, refuse malformed or hostile input, and survive damaged bytes;
 * saves must write a fixed header and leave an old file intact when writing fails. The helpers in
 * the anonymous namespace support this: ModelLog turns the model's signals into text, writeFile
 * and readFile move bytes, buildModel fills a model of known size, and FileSizeLimit caps file
 * growth. Every test writes into the one temporary directory made in initTestCase and loads into a
 * fresh model from MapModelFixture::newModel, so reused file names simply overwrite.
 */
#include "controller.h"
#include "group.h"
#include "hardtexts.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "maprecordxml.h"
#include "messagelog.h"
#include "datagramrecorder.h"
#include "pulsor.h"
#include "recordelements.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

#include <csignal>

namespace {

// Every signal of a load or save, in order, as "name:argument" texts.
class ModelLog : public QObject
{
public:
    // Each connection uses this log as its context, so recording stops when the log is destroyed;
    // entries keep emission order, which lets tests compare the whole list.
    explicit ModelLog(MapModel& model)
    {
        // Uids print as upper-case hex without prefix, e.g. 0xAB gives "AB", matching file uids
        // such as "<s>AB</s>" and the expected "newController:4" texts.
        auto uid = [](quint64 v) { return QString::number(v, 16).toUpper(); };
        connect(&model, &MapModel::msg, this, [this](const QString& s) { entries << QStringLiteral("msg:") + s; });
        connect(&model, &MapModel::newController, this,
                [this, uid](quint64 v) { entries << QStringLiteral("newController:") + uid(v); });
        connect(&model, &MapModel::newLight, this, [this, uid](quint64 v) { entries << QStringLiteral("newLight:") + uid(v); });
        connect(&model, &MapModel::newGroup, this, [this, uid](quint64 v) { entries << QStringLiteral("newGroup:") + uid(v); });
        connect(&model, &MapModel::newImageFile, this, [this] { entries << QStringLiteral("newImageFile"); });
        connect(&model, &MapModel::progressStarted, this, [this](int min, int max, const QString& text) {
            entries << QStringLiteral("progressStarted:%1,%2,%3").arg(min).arg(max).arg(text);
        });
        connect(&model, &MapModel::progressUpdated, this,
                [this](int value) { entries << QStringLiteral("progressUpdated:%1").arg(value); });
        connect(&model, &MapModel::progressTextChanged, this,
                [this](const QString& text) { entries << QStringLiteral("progressTextChanged:") + text; });
    }

    // The prefix goes into a regular expression after '^', so it must not hold regex
    // metacharacters; matching is case-sensitive, so "msg:load" misses "msg:Loading".
    QStringList only(const QString& prefix) const { return entries.filter(QRegularExpression(QLatin1Char('^') + prefix)); }
    // "new" catches newController, newLight, newGroup and newImageFile, i.e. every record
    // announcement.
    QStringList records() const { return only(QStringLiteral("new")); }

    QStringList entries;
};

// Opening WriteOnly truncates any earlier file of that name; an empty path means the file could
// not be opened, and the write result itself is not checked. The QFile closes on return, so the
// bytes are on disk for the next reader.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(bytes);
    return path;
}

// An unreadable file and an empty one both give an empty array.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QString lightElement(const QString& uid, const QString& extra = QString())
{
    // The uid goes in <s> and extra is appended as further children, so lightElement("7",
    // "<n>first</n>") gives "<l><s>7</s><n>first</n></l>".
    return QStringLiteral("<l><s>%1</s>%2</l>").arg(uid, extra);
}

QString lightAt(const QString& uid, double x, double y)
{
    return lightElement(uid, QStringLiteral("<x>%1</x><y>%2</y>").arg(x).arg(y));
}

Controller* addController(MapModel& model, int ports)
{
    Controller* controller = model.createController(PulsorController);
    // The uid is set before addController, so the model receives a controller that already has its
    // identity.
    controller->setUID(model.getUniqueID());
    controller->setPortCount(uchar(ports));
    model.addController(controller);
    return controller;
}

Light* addLight(MapModel& model, Controller* controller, uchar port, int channel, double x, double y)
{
    auto* light = new Light(nullptr);
    light->setUID(model.getUniqueID());
    light->setName(QStringLiteral("Light %1").arg(light->uid()));
    light->setPortNumber(port);
    light->setControllerUID(controller->uid());
    Geometry g;
    g.x = x;
    g.y = y;
    light->setGeometry(g);
    model.addLight(light);
    light->setChannel(channel);
    // The light is recorded both in the model and in the controller's own list, the two links a
    // loaded light also has.
    controller->addLight(light->uid());
    return light;
}

// 3 controllers of 2 ports, 300 lights (and their 300 single-light groups),
// a chase, a set and a set of sets.
void buildModel(MapModel& model)
{
    QList<Controller*> controllers;
    for (int i = 0; i < 3; ++i) {
        Controller* c = addController(model, 2);
        c->setName(QStringLiteral("Interface %1").arg(i));
        c->setIPAddress(QHostAddress(QStringLiteral("127.0.0.%1").arg(i + 2)));
        c->setPortType(1, 3);
        c->setVersion(2);
        controllers << c;
    }
    QList<quint64> uids;
    for (int i = 0; i < 300; ++i) {
        // Light i goes to controller i % 3, port i % 2, channel 3 * (i / 6); e.g. i = 7 gives
        // controller 1, port 1, channel 3. Each run of six lights hits all six controller-port
        // pairs once, so every port gets 50 lights on channels 0, 3, … 147.
        Light* light = addLight(model, controllers.at(i % 3), uchar(i % 2), 3 * (i / 6), 1.5 * i, 0.25 * i);
        light->setLedChemistry(uint(i % 3));
        uids << light->uid();
    }
    auto* chase = new Group(ChasingGroup, model.getUniqueID(), QStringLiteral("Chase"));
    auto* set = new Group(SynchronizedGroup, model.getUniqueID(), QStringLiteral("Set"));
    auto* sets = new Group(SynchronizedGroup, model.getUniqueID(), QStringLiteral("Sets"));
    // The chase takes the first 50 lights and the set the last 50, so "Sets", holding both groups,
    // collapses to 100 lights.
    for (int i = 0; i < 50; ++i) {
        chase->appendChild(uids.at(i));
        set->appendChild(uids.at(299 - i));
    }
    const quint64 chaseUid = chase->uid();
    const quint64 setUid = set->uid();
    model.addGroup(chase);
    model.addGroup(set);
    sets->appendChild(chaseUid);
    sets->appendChild(setUid);
    model.addGroup(sets);
}

// Lowers the file size limit for one scope; writes beyond it fail with
// EFBIG instead of killing the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The current soft and hard limits are saved first, so the destructor can put them back
        // exactly.
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // With SIGXFSZ ignored, a write past the limit returns an error instead of terminating the
        // test run.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Only the soft limit drops; the hard limit stays as saved, which lets the destructor
        // raise the soft limit again.
        limit.rlim_cur = bytes;
        // active() reports whether the cap took effect; a test that relies on the failure must
        // check it, or a save could succeed without exercising the limit.
        m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool active() const { return m_active; }

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_active = false;
};

} // namespace

class TestMapFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    // Reading
    void loadReportsEachStep();
    void refusesWhatIsNotOneMapElement_data();
    void refusesWhatIsNotOneMapElement();
    void emptyMapLoadsNothing();
    void controllerNeedsAKnownType();
    void controllerTypesAndLongNames();
    void duplicateLightUidIsRefused();
    void postSyncFlag_data();
    void postSyncFlag();
    void loadedFileDimensions();
    void announcesAfterEverythingIsIn();
    void shrinksBuffersAfterLoad();
    void versionAndImageFile();
    void constructorReadsTheFile();

    // Writing
    void saveReportsProgressAndWritesHeader();
    void roundTripKeepsRecords();
    void emptyImageFileWrittenAndNotAnnounced();
    void failedWriteKeepsOldFile();
    void saveToMissingFolderFails();

    // Bad input
    void longPortListIsCutWithMessage();
    void groupCycleInFileIsDropped();
    void damagedFilesNeverCrash();
    void entityExpansionIsBounded();
    void addressThatIsNotIPv4IsReported_data();
    void addressThatIsNotIPv4IsReported();
    void oddFilesSaveAndLoadAlike_data();
    void oddFilesSaveAndLoadAlike();

    // Examples
    void exampleMapLoads();
    void exampleMapSavesAsItIsWritten();
    void savedNamesOpenAgain_data();
    void savedNamesOpenAgain();
    void controlCharacterVerdictWhateverTheSize_data();
    void controlCharacterVerdictWhateverTheSize();
    void refusesEntities_data();
    void refusesEntities();
    void refusesUndecodableBytesWithTheLine_data();
    void refusesUndecodableBytesWithTheLine();

private:
    // Shared by all test functions, so files written by one test can be overwritten by a later one
    // that uses the same name.
    QTemporaryDir m_dir;
};

void TestMapFile::initTestCase()
{
    MapModelFixture::setUp();
    QVERIFY(m_dir.isValid());
}

void TestMapFile::loadReportsEachStep()
{
    // 250 children, comments and text-free elements counted alike.
    QString body;
    // Each round adds one comment and one empty element, so the map has 250 children.
    for (int i = 0; i < 125; ++i)
        body += QStringLiteral("<!-- %1 --><other/>").arg(i);
    const QString path = writeFile(m_dir, QStringLiteral("steps.map"), QStringLiteral("<map>%1</map>").arg(body).toUtf8());

    auto model = MapModelFixture::newModel();
    ModelLog log(*model);
    QVERIFY(model->loadFromFile(path));

    QStringList expected{QStringLiteral("msg:Opening map file: ") + path, QStringLiteral("msg:Doc has 1 children."),
                         QStringLiteral("msg:Map has 250 children."),
                         QStringLiteral("progressStarted:0,250,Loading Map")};
    // The loop yields progressUpdated 0, 2, … 248 (125 updates), and a final update of 250
    // follows, 126 in all.
    for (int i = 0; i < 250; i += 2)
        expected << QStringLiteral("progressUpdated:%1").arg(i);
    expected << QStringLiteral("progressUpdated:250");
    QCOMPARE(log.entries, expected);
}

void TestMapFile::refusesWhatIsNotOneMapElement_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("docMessage");

    // One light, one controller and one group, so a refusal cannot be put down to the map being
    // empty.
    const QByteArray lights = "<l><s>1</s></l><c><t>2</t><s>2</s></c><g><t>2</t><s>3</s></g>";
    // The declaration counts as a document-level node beside <map>, giving two document children
    // and a refusal.
    QTest::newRow("declaration") << QByteArray("<?xml version=\"1.0\"?><map>" + lights + "</map>")
                                 << "msg:Doc has 2 children.";
    QTest::newRow("trailing comment") << QByteArray("<map>" + lights + "</map><!-- x -->") << "msg:Doc has 2 children.";
    // Rows with an empty docMessage expect the load to fail before any "Doc has" message is
    // emitted.
    QTest::newRow("truncated") << QByteArray("<map>" + lights + "<l><s>4</s>") << QString();
    // The explicit length keeps the leading zero byte, which the const char* constructor alone
    // would stop at.
    QTest::newRow("not xml") << QByteArray("\x00\xff\xfe garbage", 12) << QString();
    QTest::newRow("empty file") << QByteArray() << QString();
    QTest::newRow("other root") << QByteArray("<show>" + lights + "</show>") << "msg:Doc has 1 children.";
    // The root name is matched case-sensitively, so <MAP> has one document child yet is still
    // refused.
    QTest::newRow("upper-case root") << QByteArray("<MAP>" + lights + "</MAP>") << "msg:Doc has 1 children.";
    // Refused before parsing: the parser and the readers descend per level.
    QTest::newRow("nested beyond 256 levels")
        << "<map>" + QByteArray("<g>").repeated(50000) + QByteArray("</g>").repeated(50000) + "</map>" << QString();
}

void TestMapFile::refusesWhatIsNotOneMapElement()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, docMessage);
    const QString path = writeFile(m_dir, QStringLiteral("refused.map"), bytes);

    auto model = MapModelFixture::newModel();
    ModelLog log(*model);
    // The refusal must leave nothing behind: the model is empty and no record announcements were
    // emitted.
    QVERIFY(!model->loadFromFile(path));
    QVERIFY(model->isEmpty());
    QVERIFY(log.records().isEmpty());
    const QStringList messages = log.only(QStringLiteral("msg:Doc"));
    QCOMPARE(messages, docMessage.isEmpty() ? QStringList() : QStringList{docMessage});

    // A missing file fails the same way and leaves the model empty.
    QVERIFY(!model->loadFromFile(m_dir.filePath(QStringLiteral("no-such.map"))));
    QVERIFY(model->isEmpty());
}

void TestMapFile::emptyMapLoadsNothing()
{
    const QString path = writeFile(m_dir, QStringLiteral("empty.map"), "<map/>");
    auto model = MapModelFixture::newModel();
    ModelLog log(*model);
    QVERIFY(model->loadFromFile(path));
    QCOMPARE(log.only(QStringLiteral("progress")),
             (QStringList{"progressStarted:0,0,Loading Map", "progressUpdated:0"}));
    QVERIFY(log.records().isEmpty());
    QCOMPARE(model->loadedFileDimensions(), QRect());
    QVERIFY(model->loadedFileDimensions().isNull());
}

void TestMapFile::controllerNeedsAKnownType()
{
    // The first three controllers have type 4, no type, and a non-numeric type, and none of them
    // loads. The fourth gives its type in the long element <type> and is the only one kept.
    const QString path = writeFile(m_dir, QStringLiteral("types.map"),
                                   "<map><c><t>4</t><s>1</s></c><c><s>2</s></c><c><t>x</t><s>3</s></c>"
                                   "<c><type>2</type><s>4</s><ip>127.0.0.2</ip></c></map>");
    auto model = MapModelFixture::newModel();
    ModelLog log(*model);
    QVERIFY(model->loadFromFile(path));
    QCOMPARE(model->getControllers().keys(), QList<quint64>{4});
    Controller* controller = model->getController(4);
    QCOMPARE(controller->type(), PulsorController);
    // A loaded controller is wired to the model's pulsor client and to the model itself.
    QCOMPARE(controller->client(), model->pulsor());
    QCOMPARE(controller->map(), model.get());
    QCOMPARE(log.only(QStringLiteral("msg:Loading")), QStringList{"msg:Loading a Pulsor IP Controller."});
    QCOMPARE(log.records(), QStringList{"newController:4"});
}

void TestMapFile::controllerTypesAndLongNames()
{
    // The long names controller, light and group load like c, l and g; light B and group B share
    // uid B without clashing, while <Light> is ignored.
    const QString path = writeFile(m_dir, QStringLiteral("long.map"),
                                   "<map><controller><t>3</t><s>A</s></controller>"
                                   "<light><s>B</s><c>A</c></light>"
                                   "<group><t>3</t><s>B</s><c>B</c></group>"
                                   "<Light><s>C</s></Light></map>");
    auto model = MapModelFixture::newModel();
    ModelLog log(*model);
    QVERIFY(model->loadFromFile(path));
    QCOMPARE(model->getController(0xA)->type(), BroadcastController);
    QVERIFY(model->getLight(0xB));
    QVERIFY(model->getGroup(0xB));
    QVERIFY(!model->getLight(0xC)); // names match case-sensitively
    QCOMPARE(log.only(QStringLiteral("msg:Loading")), QStringList{"msg:Loading a Pulsor Broadcast Controller."});
}

void TestMapFile::duplicateLightUidIsRefused()
{
    const QString path = writeFile(m_dir, QStringLiteral("dup.map"),
                                   QStringLiteral("<map>%1%2</map>")
                                       .arg(lightElement("7", "<n>first</n>"), lightElement("7", "<n>second</n>"))
                                       .toUtf8());
    auto model = MapModelFixture::newModel();
    ModelLog log(*model);
    // A duplicate uid does not fail the whole load: the first record wins, the second is refused
    // with a message, and only one announcement is emitted.
    QVERIFY(model->loadFromFile(path));
    QCOMPARE(model->getLights().size(), 1);
    QCOMPARE(model->getLight(7)->name(), QStringLiteral("first"));
    QVERIFY(log.entries.contains(QStringLiteral("msg:loadLight: uid already exists")));
    QCOMPARE(log.records(), QStringList{"newLight:7"});
}

void TestMapFile::postSyncFlag_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("flag");
    // Any non-zero number, negative included, sets the flag; "yes" and empty text clear it.
    QTest::newRow("1") << "1" << true;
    QTest::newRow("-2") << "-2" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("yes") << "yes" << false;
    QTest::newRow("empty") << "" << false;
}

void TestMapFile::postSyncFlag()
{
    QFETCH(QString, text);
    QFETCH(bool, flag);
    const QString path = writeFile(m_dir, QStringLiteral("sync.map"),
                                   QStringLiteral("<map><postsync>%1</postsync><c><t>2</t><s>1</s>"
                                                  "<pl><p><pf>0</pf></p><p><pf>5</pf></p></pl></c></map>")
                                       .arg(text)
                                       .toUtf8());
    auto model = MapModelFixture::newModel();
    // Starting from true when false is expected shows that the load writes the flag rather than
    // leaving an earlier value.
    if (!flag)
        model->setPostSync(true);
    QVERIFY(model->loadFromFile(path));
    QCOMPARE(model->postSync(), flag);
    // The ports keep the flags as the file gives them.
    QCOMPARE(model->getController(1)->getPortFlags(0), 0u);
    QCOMPARE(model->getController(1)->getPortFlags(1), 5u);
}

void TestMapFile::loadedFileDimensions()
{
    const QString path = writeFile(m_dir, QStringLiteral("dims.map"),
                                   QStringLiteral("<map>%1%2%3</map>")
                                       .arg(lightAt("1", 12.8, 3.2), lightAt("2", 5, 40.9), lightAt("3", -7, -9))
                                       .toUtf8());
    auto model = MapModelFixture::newModel();
    QVERIFY(model->loadFromFile(path));
    // Positions are cut down to whole numbers and negatives do not extend the rect below 0: x
    // values 12.8, 5, -7 and y values 3.2, 40.9, -9 give width 12 and height 40.
    QCOMPARE(model->loadedFileDimensions(), QRect(0, 0, 12, 40));

    // A refused light does not count; a later load starts afresh.
    const QString second = writeFile(m_dir, QStringLiteral("dims2.map"),
                                     QStringLiteral("<map>%1%2</map>")
                                         .arg(lightAt("1", 500, 500), lightAt("9", 3, 2))
                                         .toUtf8());
    // Light 1 is already in the model from the first load, so its copy at (500, 500) is refused
    // and only light 9 at (3, 2) sizes the rect.
    QVERIFY(model->loadFromFile(second));
    QCOMPARE(model->loadedFileDimensions(), QRect(0, 0, 3, 2));

    // Huge and NaN positions saturate instead of overflowing.
    const QString huge = writeFile(m_dir, QStringLiteral("dims3.map"),
                                   "<map><l><s>20</s><x>1e300</x><y>nan</y></l></map>");
    QVERIFY(model->loadFromFile(huge));
    // right() is left + width - 1, so right() == INT_MAX - 1 means the width was clamped at
    // INT_MAX rather than overflowing.
    QCOMPARE(model->loadedFileDimensions().right(), std::numeric_limits<int>::max() - 1);

    const QString none = writeFile(m_dir, QStringLiteral("dims4.map"), "<map><g><t>2</t><s>30</s></g></map>");
    QVERIFY(model->loadFromFile(none));
    // A map with no lights gives a null rect, even straight after loads that had lights.
    QVERIFY(model->loadedFileDimensions().isNull());
}

void TestMapFile::announcesAfterEverythingIsIn()
{
    // Groups, lights, controllers and the image file are interleaved, and a group comes before the
    // light it names, so announcement order cannot simply follow file order.
    const QString path = writeFile(m_dir, QStringLiteral("order.map"),
                                   "<map><g><t>2</t><s>30</s><c>21</c></g>"
                                   "<l><s>21</s><c>11</c></l>"
                                   "<c><t>2</t><s>11</s><l>21</l></c>"
                                   "<imagefile>floor.png</imagefile>"
                                   "<g><t>3</t><s>21</s><c>21</c></g>"
                                   "<l><s>20</s></l>"
                                   "<c><t>3</t><s>10</s></c></map>");
    auto model = MapModelFixture::newModel();
    ModelLog log(*model);
    QStringList seenAtFirstAnnouncement;
    // The counts taken at the first announcement show whether everything was already in the model
    // when announcing began.
    connect(model.get(), &MapModel::newController, this, [&] {
        if (seenAtFirstAnnouncement.isEmpty())
            seenAtFirstAnnouncement << QString::number(model->getControllers().size())
                                    << QString::number(model->getLights().size())
                                    << QString::number(model->getGroups().size());
    });
    QVERIFY(model->loadFromFile(path));
    // Expected order: image file, then controllers, lights and groups, each kind in file order.
    QCOMPARE(log.records(), (QStringList{"newImageFile", "newController:11", "newController:10", "newLight:21",
                                         "newLight:20", "newGroup:30", "newGroup:21"}));
    // All six records were already in the model at the first announcement.
    QCOMPARE(seenAtFirstAnnouncement, (QStringList{"2", "2", "2"}));
    QCOMPARE(model->getImageFile(), QStringLiteral("floor.png"));
}

void TestMapFile::shrinksBuffersAfterLoad()
{
    // Port 1: lights up to channel 5 (24); port 2: a light at 100 (103 + 16);
    // port 3: none (0).
    const QString path = writeFile(m_dir, QStringLiteral("shrink.map"),
                                   "<map><c><t>2</t><s>1</s><pl><p/><p/><p/></pl><l>2</l><l>3</l><l>4</l></c>"
                                   "<l><s>2</s><c>1</c><pn>0</pn><ch>0</ch></l>"
                                   "<l><s>3</s><c>1</c><pn>0</pn><ch>3</ch></l>"
                                   "<l><s>4</s><c>1</c><pn>1</pn><ch>100</ch></l></map>");
    auto model = MapModelFixture::newModel();
    QVERIFY(model->loadFromFile(path));
    Controller* controller = model->getController(1);
    QCOMPARE(controller->getPortLength(0), 24u);
    QCOMPARE(controller->getPortLength(1), 102u + 16u);
    QCOMPARE(controller->getPortLength(2), 0u);
}

void TestMapFile::versionAndImageFile()
{
    const QString path = writeFile(m_dir, QStringLiteral("version.map"),
                                   "<map><version>1.9</version><imagefile>a.png</imagefile></map>");
    auto model = MapModelFixture::newModel();
    QVERIFY(model->loadFromFile(path));
    QCOMPARE(model->getMapVersion(), QStringLiteral("1.9"));
    QCOMPARE(model->getImageFile(), QStringLiteral("a.png"));

    // The file always says 2.3.1 and post-sync 0, whatever was read.
    const QString out = m_dir.filePath(QStringLiteral("version-out.map"));
    // Saving happens on the same model that read "1.9", so the written version cannot come from
    // what was read.
    QVERIFY(model->saveToFile(out));
    QDomDocument document;
    QVERIFY(document.setContent(readFile(out)));
    QCOMPARE(document.documentElement().firstChildElement(QStringLiteral("version")).text(), QStringLiteral("2.3.1"));
}

void TestMapFile::constructorReadsTheFile()
{
    const QString path = writeFile(m_dir, QStringLiteral("ctor.map"), "<map><l><s>5</s></l></map>");
    // The path constructor loads the file during construction and also creates the pulsor client.
    MapModel model(path);
    QVERIFY(model.getLight(5));
    QVERIFY(model.pulsor());
}

void TestMapFile::saveReportsProgressAndWritesHeader()
{
    auto model = MapModelFixture::newModel();
    buildModel(*model);
    // 300 single-light groups plus the chase, the set and the set of sets make 303.
    QCOMPARE(model->getControllers().size(), 3);
    QCOMPARE(model->getLights().size(), 300);
    QCOMPARE(model->getGroups().size(), 303);
    model->setImageFile(QStringLiteral("plan.png"));
    model->setPostSync(true);

    ModelLog log(*model);
    const QString path = m_dir.filePath(QStringLiteral("saved.map"));
    QVERIFY(model->saveToFile(path));

    // The range 0..606 counts records: 3 controllers + 300 lights + 303 groups.
    QStringList expected{QStringLiteral("progressStarted:0,606,Saving Interfaces...")};
    // Updates come every 6 records, from 6 to 606, with the text switching to lights before the
    // update at 6 and to groups before the update at 306 (3 controllers + 300 lights + 3). A final
    // 606 is reported again after the loop.
    for (int count = 6; count <= 606; count += 6) {
        if (count == 6)
            expected << QStringLiteral("progressTextChanged:Saving Lights...");
        if (count == 306)
            expected << QStringLiteral("progressTextChanged:Saving Groups...");
        expected << QStringLiteral("progressUpdated:%1").arg(count);
    }
    expected << QStringLiteral("progressUpdated:606");
    QCOMPARE(log.entries, expected);

    const QByteArray bytes = readFile(path);
    // The header shows one space of indent per level, no XML declaration, the settings before the
    // first controller, and post-sync written as 0 even though it was set true.
    QVERIFY(bytes.startsWith("<map>\n <imagefile>plan.png</imagefile>\n <postsync>0</postsync>\n"
                             " <version>2.3.1</version>\n <c>\n  <t>2</t>\n"));
    // Port numbers are written starting from 1.
    QVERIFY(bytes.contains("\n  <pl>\n   <p>\n    <pn>1</pn>\n"));
    QVERIFY(!bytes.contains("<?xml"));
}

void TestMapFile::roundTripKeepsRecords()
{
    auto model = MapModelFixture::newModel();
    buildModel(*model);
    // Values the elements carry beyond the defaults.
    Controller* controller = model->getControllers().begin().value();
    controller->setMacAddress(QStringLiteral("0a:0b:0c:0d:0e:0f"));
    controller->setUniverseNumber(5);
    Light* light = model->getLights().begin().value();
    light->setFixtureCode(-3);
    light->setSerialNumber(0x7FF600000010ULL);
    // Reading "ch" gives every light this entry; this device writes it back.
    light->setProperty(QStringLiteral("DMX Address"), QString::number(light->channel() + 1));
    // Snapshot keys are compared as well as values, so a record lost or gained in the round trip
    // fails the test and does not pass unnoticed.
    const QMap<QString, QString> before = RecordElements::snapshot(*model);

    const QString path = m_dir.filePath(QStringLiteral("roundtrip.map"));
    QVERIFY(model->saveToFile(path));
    // Clearing the same model before reloading proves the records come from the file and not from
    // leftovers.
    model->clear();
    QVERIFY(model->isEmpty());
    QVERIFY(model->loadFromFile(path));

    const QMap<QString, QString> after = RecordElements::snapshot(*model);
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        QCOMPARE(after.value(it.key()), it.value());

    // The node arrays of the groups still work on the loaded records.
    for (Group* group : model->getGroups()) {
        if (group->name() == QLatin1String("Sets"))
            QCOMPARE(group->getCollapsedLightArray()->lightCount, 100);
    }
}

void TestMapFile::emptyImageFileWrittenAndNotAnnounced()
{
    auto model = MapModelFixture::newModel();
    const QString path = m_dir.filePath(QStringLiteral("noimage.map"));
    QVERIFY(model->saveToFile(path));
    // Even an empty image file name is written as an element.
    QVERIFY(readFile(path).contains("<imagefile></imagefile>"));

    auto other = MapModelFixture::newModel();
    ModelLog log(*other);
    QVERIFY(other->loadFromFile(path));
    // Loading that empty element announces nothing, not even newImageFile.
    QVERIFY(log.records().isEmpty());
}

void TestMapFile::failedWriteKeepsOldFile()
{
    const QByteArray old = "<map><l><s>1</s></l></map>";
    const QString path = writeFile(m_dir, QStringLiteral("kept.map"), old);
    auto model = MapModelFixture::newModel();
    buildModel(*model);
    bool saved = true;
    {
        // 4096 bytes is well below what buildModel's map takes, as the final size check confirms.
        FileSizeLimit limit(4096);
        QVERIFY(limit.active());
        // The save runs in the inner scope, so the limit and the signal handler are restored
        // before the asserts and the second save.
        saved = model->saveToFile(path);
    }
    QVERIFY(!saved);
    QCOMPARE(readFile(path), old);
    // Nothing left behind beside it.
    const QStringList left = QDir(m_dir.path()).entryList(QStringList{QStringLiteral("kept.map*")}, QDir::Files);
    QCOMPARE(left, QStringList{QStringLiteral("kept.map")});

    // With room again the same save goes through.
    QVERIFY(model->saveToFile(path));
    QVERIFY(readFile(path).size() > 4096);
}

void TestMapFile::saveToMissingFolderFails()
{
    auto model = MapModelFixture::newModel();
    // The save does not create missing folders, and a failed save leaves no folder behind.
    QVERIFY(!model->saveToFile(m_dir.filePath(QStringLiteral("missing/folder/x.map"))));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("missing"))));
}

void TestMapFile::longPortListIsCutWithMessage()
{
    QString ports;
    for (int i = 0; i < 300; ++i)
        ports += QStringLiteral("<p><pn>%1</pn></p>").arg(i + 1);
    const QString path = writeFile(m_dir, QStringLiteral("ports.map"),
                                   QStringLiteral("<map><c><t>2</t><s>AB</s><pl>%1</pl></c></map>").arg(ports).toUtf8());
    auto model = MapModelFixture::newModel();
    ModelLog log(*model);
    QVERIFY(model->loadFromFile(path));
    Controller* controller = model->getController(0xAB);
    // The count stops at 255, the largest value a uchar holds.
    QCOMPARE(controller->getPortCount(), uchar(255));
    QCOMPARE(controller->getPortNumber(254), uchar(255));
    QVERIFY(log.entries.contains(QStringLiteral("msg:Port list of controller AB has 300 entries; only 255 read")));
}

void TestMapFile::groupCycleInFileIsDropped()
{
    // A holds B and light 1, and B holds A; reading B's child would close the loop A → B → A, so
    // that child is dropped and A keeps both of its own.
    const QString path = writeFile(m_dir, QStringLiteral("cycle.map"),
                                   "<map><l><s>1</s></l><g><t>3</t><s>1</s><c>1</c></g>"
                                   "<g><t>2</t><s>A</s><c>B</c><c>1</c></g>"
                                   "<g><t>1</t><s>B</s><c>A</c></g></map>");
    auto model = MapModelFixture::newModel();
    ModelLog log(*model);
    QVERIFY(model->loadFromFile(path));
    QCOMPARE(model->getGroup(0xA)->getChildList(), (QList<quint64>{0xB, 1}));
    QVERIFY(model->getGroup(0xB)->getChildList().isEmpty());
    QVERIFY(log.entries.contains(QStringLiteral("msg:Group cycle refused: B -> A")));
    // After the drop, A collapses to light 1 alone.
    QCOMPARE(model->getGroup(0xA)->getCollapsedLightArray()->lightCount, 1);
}

void TestMapFile::damagedFilesNeverCrash()
{
    auto source = MapModelFixture::newModel();
    buildModel(*source);
    const QString good = m_dir.filePath(QStringLiteral("source.map"));
    QVERIFY(source->saveToFile(good));
    const QByteArray bytes = readFile(good);

    // Cut at many places, and with bytes overwritten: every load ends with
    // a result, never a crash or a read outside a buffer (ASan).
    QRandomGenerator random(1234);
    const QString path = m_dir.filePath(QStringLiteral("damaged.map"));
    for (int round = 0; round < 60; ++round) {
        QByteArray damaged = bytes;
        // Even rounds cut the file at a random length; odd rounds overwrite 40 random bytes on a
        // fresh copy of the good file.
        if (round % 2 == 0) {
            damaged.truncate(int(random.bounded(damaged.size())));
        } else {
            for (int k = 0; k < 40; ++k)
                damaged[int(random.bounded(damaged.size()))] = char(random.bounded(256));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        file.close();
        auto model = MapModelFixture::newModel();
        // The load result is ignored: only the absence of a crash counts. The calls that follow
        // exercise group updates, collapsing and buffer shrinking on whatever records survived.
        model->loadFromFile(path);
        model->updateGroups();
        for (Group* group : model->getGroups())
            group->getCollapsedLightArray();
        for (Controller* controller : model->getControllers())
            controller->shrinkBuffers();
    }

    // Values of every kind that do not parse, an IPv6 address, duplicate uids.
    const QString odd = writeFile(
        m_dir, QStringLiteral("odd.map"),
        "<map><c><t>2</t><s>1</s><ip>::1</ip><d>-5</d><u>-1</u><pl><p><pn>-1</pn><pt>-7</pt><pf>-1</pf></p></pl></c>"
        "<c><t>2</t><s>1</s></c>"
        "<l><s>2</s><c>1</c><pn>-1</pn><ch>-40</ch><x>inf</x><y>-nan</y><properties><LED_CHEMISTRY>x</LED_CHEMISTRY>"
        "<DEVICE_INFO>F.-5</DEVICE_INFO><properties/></properties></l>"
        "<l><s>2</s></l><g><t>-1</t><s>2</s><c>2</c></g><g><s>zz</s></g><g><s>zz</s></g></map>");
    auto model = MapModelFixture::newModel();
    ModelLog log(*model);
    QVERIFY(model->loadFromFile(odd));
    // An IPv6 address is kept as written; of the two controllers with uid 1, only the first stays.
    QCOMPARE(model->getController(1)->getIPAddress(), QStringLiteral("::1"));
    QCOMPARE(model->getControllers().size(), 1);
    QCOMPARE(model->getLights().size(), 1);
    QVERIFY(log.entries.contains(QStringLiteral("msg:loadController: uid already exists")));
    QVERIFY(log.entries.contains(QStringLiteral("msg:loadGroup: uid already exists")));
    model->getController(1)->shrinkBuffers();
}

void TestMapFile::entityExpansionIsBounded()
{
    // Entity a is 10 characters and each b entity repeats the previous one 10 times, so b0 is 100
    // characters and b8, the one referenced, expands to 10^10.
    QByteArray bomb = "<!DOCTYPE map [<!ENTITY a \"aaaaaaaaaa\">";
    QByteArray previous = "a";
    for (int i = 0; i < 9; ++i) {
        const QByteArray name = "b" + QByteArray::number(i);
        bomb += "<!ENTITY " + name + " \"" + QByteArray("&" + previous + ";").repeated(10) + "\">";
        previous = name;
    }
    bomb += "]><map><imagefile>&" + previous + ";</imagefile></map>";
    const QString path = writeFile(m_dir, QStringLiteral("bomb.map"), bomb);
    auto model = MapModelFixture::newModel();
    // The load fails and the image file stays empty, so no part of the expansion reached the
    // model.
    QVERIFY(!model->loadFromFile(path));
    QVERIFY(model->getImageFile().isEmpty());
}

void TestMapFile::addressThatIsNotIPv4IsReported_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("sendFrames");
    // Text that is no address falls back to 10.0.0.0, which a test never
    // sends to; an IPv6 address is kept, and ::1 stays on this machine.
    QTest::newRow("numbers out of range") << "999.300.1.2" << false;
    QTest::newRow("a word") << "not-an-ip" << false;
    QTest::newRow("IPv6 loopback") << "::1" << true;
}

void TestMapFile::addressThatIsNotIPv4IsReported()
{
    QFETCH(QString, address);
    QFETCH(bool, sendFrames);

    // Three interfaces at 127.0.0.2, .3 and .4; the middle one's address
    // replaced in the file.
    auto built = MapModelFixture::newModel();
    buildModel(*built);
    const QString path = m_dir.filePath(QStringLiteral("addresses.map"));
    QVERIFY(built->saveToFile(path));
    QByteArray text = readFile(path);
    QVERIFY(text.contains("<ip>127.0.0.3</ip>"));
    text.replace("<ip>127.0.0.3</ip>", "<ip>" + address.toUtf8() + "</ip>");
    QVERIFY(!writeFile(m_dir, QStringLiteral("addresses.map"), text).isEmpty());

    // The recorder is bound before loading, so it can catch anything the model sends once output
    // is on.
    DatagramRecorder recorder;
    QVERIFY(recorder.bind());
    MessageLog log;
    auto model = MapModelFixture::newModel();
    QVERIFY(model->loadFromFile(path));
    QCOMPARE(model->getControllers().size(), 3);
    Controller* odd = nullptr;
    for (Controller* c : model->getControllers()) {
        if (c->name() == QLatin1String("Interface 1"))
            odd = c;
    }
    QVERIFY(odd);
    const QStringList warnings = log.warnings.filter(QStringLiteral("IPv4"));
    // Exactly one IPv4 warning, naming the controller in quotes, its uid as the file writes it,
    // and the quoted address.
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(QStringLiteral("\"Interface 1\"")), qPrintable(warnings.first()));
    QVERIFY2(warnings.first().contains(MapRecordXml::uidText(odd->uid())), qPrintable(warnings.first()));
    QVERIFY2(warnings.first().contains(QLatin1Char('"') + address + QLatin1Char('"')), qPrintable(warnings.first()));
    if (!sendFrames)
        return;

    // Kept, and written back as read.
    QCOMPARE(odd->getIPAddress(), address);
    QVERIFY(model->saveToFile(path));
    QVERIFY(readFile(path).contains("<ip>" + address.toUtf8() + "</ip>"));

    // The other two interfaces get every frame: two ports each.
    recorder.settle();
    // Clearing drops anything recorded before output is enabled, so only the frames below are
    // counted.
    recorder.clear();
    model->setSim(false);
    model->enableOutput(true);
    constexpr int Frames = 5;
    for (int i = 0; i < Frames; ++i)
        model->updateLights();
    // 2 controllers × 2 ports × 5 frames = 20 datagrams.
    recorder.waitFor(2 * 2 * Frames);
    recorder.settle();
    QMap<QString, int> perDestination;
    for (const DatagramRecorder::Datagram& d : recorder.datagrams())
        ++perDestination[d.destination.toString()];
    QCOMPARE(perDestination.value(QStringLiteral("127.0.0.2")), 2 * Frames);
    QCOMPARE(perDestination.value(QStringLiteral("127.0.0.4")), 2 * Frames);
    // Sending frames adds no further warning: the address is reported once, at load.
    QCOMPARE(log.warnings.filter(QStringLiteral("IPv4")).size(), 1);
}

// Files that load, found by the mutation run: saved and loaded again they
// give the same records.
void TestMapFile::oddFilesSaveAndLoadAlike_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Controllers are expected sorted, as "uid:kind" with the kind as an integer.
    QTest::addColumn<QStringList>("controllers"); // "uid:kind", by uid

    // The loader made a Pulsor IP controller of it while the record took
    // the last type: it sent by broadcast and was saved as another kind.
    QTest::newRow("controller types disagree")
        << QByteArray("<map><c><t>2</t><s>1</s><t>3</t></c><c><t>2</t><s>2</s><t>x</t></c>"
                      "<c><t>3</t><s>3</s><type>3</type></c></map>")
        << QStringList{"1:3", "3:3"};
    // The last channel and the port length overflowed int.
    QTest::newRow("channel at the int limits")
        << QByteArray("<map><c><t>2</t><s>1</s><pl><p><pn>1</pn></p><p><pn>2</pn></p></pl><l>2</l><l>3</l></c>"
                      "<l><s>2</s><c>1</c><pn>0</pn><ch>2147483647</ch></l>"
                      "<l><s>3</s><c>1</c><pn>1</pn><ch>-2147483648</ch></l></map>")
        << QStringList{"1:2"};
}

void TestMapFile::oddFilesSaveAndLoadAlike()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, controllers);
    const QString path = writeFile(m_dir, QStringLiteral("odd.map"), bytes);
    auto model = MapModelFixture::newModel();
    QVERIFY(model->loadFromFile(path));
    // Each controller is the kind its last type names: the one it sends and
    // saves as.
    QStringList loaded;
    for (Controller* controller : model->getControllers())
        loaded << QStringLiteral("%1:%2").arg(controller->uid()).arg(int(controller->type()));
    loaded.sort();
    QCOMPARE(loaded, controllers);
    // One output pass runs over the loaded records before saving, so the channel values at the int
    // limits go through it.
    model->updateLights();

    const QString saved = m_dir.filePath(QStringLiteral("odd-saved.map"));
    QVERIFY(model->saveToFile(saved));
    auto again = MapModelFixture::newModel();
    QVERIFY(again->loadFromFile(saved));
    QCOMPARE(RecordElements::snapshot(*again), RecordElements::snapshot(*model));
}

void TestMapFile::exampleMapLoads()
{
    const QString path = QFINDTESTDATA("../../examples/example.map");
    QVERIFY(!path.isEmpty());
    auto model = MapModelFixture::newModel();
    ModelLog log(*model);
    QVERIFY(model->loadFromFile(path));
    QCOMPARE(model->getControllers().size(), 2);
    QCOMPARE(model->getLights().size(), 32);
    QCOMPARE(model->getGroups().size(), 34);
    // "msg:load" is case-sensitive and so skips "msg:Loading …"; it matches only the refusal
    // messages such as "loadLight: uid already exists", so none were emitted.
    QVERIFY(log.only(QStringLiteral("msg:load")).isEmpty());

    QStringList addresses;
    for (Controller* controller : model->getControllers()) {
        addresses << controller->getIPAddress();
        // getLights and getAllLights must agree at 16 lights per controller.
        QCOMPARE(controller->getLights().size(), 16);
        QCOMPARE(controller->getAllLights().size(), 16);
    }
    addresses.sort();
    QCOMPARE(addresses, (QStringList{"127.0.0.2", "127.0.0.3"}));

    int chases = 0;
    int sets = 0;
    for (Group* group : model->getGroups()) {
        if (group->groupType() == ChasingGroup) {
            ++chases;
            // The chase lists all 32 lights as separate nodes, while the set is one node that
            // holds all 32.
            QCOMPARE(group->getCollapsedLightArray()->nodeCount, 32);
        } else if (group->groupType() == SynchronizedGroup) {
            ++sets;
            QCOMPARE(group->getCollapsedLightArray()->nodeCount, 1);
            QCOMPARE(group->getCollapsedLightArray()->lightCount, 32);
        } else {
            QCOMPARE(group->groupType(), SingleLightGroup);
            // Every other group is a single-light group whose uid is also a light's uid.
            QVERIFY(model->getLight(group->uid()));
        }
    }
    QCOMPARE(chases, 1);
    QCOMPARE(sets, 1);
    QCOMPARE(model->loadedFileDimensions(), QRect(0, 0, 168, 72));
}

namespace {

// Every record element of a map file, canonical, by element name and uid;
// the map's own settings under their names.
QMap<QString, QString> fileRecords(const QString& path)
{
    QMap<QString, QString> records;
    QDomDocument document;
    // A file that does not parse yields an empty map, which then fails the key comparison.
    if (!document.setContent(readFile(path)))
        return records;
    const QDomElement map = document.documentElement();
    for (QDomElement e = map.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        // Elements without <s>, such as imagefile, postsync and version, get an empty uid, so
        // their key is just the tag name and a space.
        const QString uid = e.firstChildElement(QStringLiteral("s")).text();
        const QString key = e.tagName() + QLatin1Char(' ') + uid;
        // A key seen twice is marked "twice", so a duplicated record shows up as a difference and
        // is not silently overwritten.
        if (records.contains(key))
            records.insert(key, QStringLiteral("twice"));
        else
            records.insert(key, RecordElements::canonical(e));
    }
    return records;
}

} // namespace

void TestMapFile::exampleMapSavesAsItIsWritten()
{
    const QString path = QFINDTESTDATA("../../examples/example.map");
    QVERIFY(!path.isEmpty());
    auto model = MapModelFixture::newModel();
    QVERIFY(model->loadFromFile(path));
    const QString saved = m_dir.filePath(QStringLiteral("example-saved.map"));
    QVERIFY(model->saveToFile(saved));

    const QMap<QString, QString> before = fileRecords(path);
    const QMap<QString, QString> after = fileRecords(saved);
    // 2 controllers, 32 lights and 34 groups, plus the three map settings.
    QCOMPARE(before.size(), 2 + 32 + 34 + 3);
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
}

void TestMapFile::savedNamesOpenAgain_data()
{
    QTest::addColumn<QString>("text");
    // Names a user can paste or a device can report (a discovery reply's id
    // text is taken byte by byte).
    HardTexts::addRows(QStringLiteral("Row"));
    // The row holds every character XML markup must escape, plus a carriage return and a line
    // feed.
    QTest::newRow("markup") << QStringLiteral("a < b & c ]]> \"d\"\r\n");
}

// What Save Map writes Open Map reads back with the same names, whatever
// characters they hold, in a map large enough for every check on the way.
void TestMapFile::savedNamesOpenAgain()
{
    QFETCH(QString, text);
    auto model = MapModelFixture::newModel();
    QVERIFY(model->loadFromFile(QFINDTESTDATA("../../examples/example.map")));
    // The same text goes into each kind of name and into the image file, so every writer path is
    // covered.
    model->getLight(0x100)->setName(text);
    model->getController(0xC1)->setName(text);
    model->getGroup(0x101)->setName(text);
    model->setImageFile(text);
    const QString saved = m_dir.filePath(QStringLiteral("names.map"));
    QVERIFY(model->saveToFile(saved));

    auto again = MapModelFixture::newModel();
    QString reason;
    // On failure, the reason from the load is printed.
    QVERIFY2(again->loadFromFile(saved, &reason), qPrintable(reason));
    QCOMPARE(again->getLight(0x100)->name(), text);
    QCOMPARE(again->getController(0xC1)->name(), text);
    QCOMPARE(again->getGroup(0x101)->name(), text);
    QCOMPARE(again->getImageFile(), text);
    QCOMPARE(again->getLights().size(), 32);
    QCOMPARE(RecordElements::snapshot(*again), RecordElements::snapshot(*model));
}

void TestMapFile::controlCharacterVerdictWhateverTheSize_data()
{
    QTest::addColumn<QString>("map");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("name");
    const QString small = QFINDTESTDATA("../rigwarden/data/twolights.map");
    const QString large = QFINDTESTDATA("../../examples/example.map");
    const QList<std::tuple<const char*, QByteArray, QString>> cases{
        std::make_tuple("reference 1", QByteArray("&#1;"), QString(QChar(1))),
        std::make_tuple("raw 1", QByteArray("\x01"), QString(QChar(1))),
        std::make_tuple("reference b", QByteArray("a&#xb;"), QStringLiteral("a\u000b")),
        std::make_tuple("reference ffff", QByteArray("&#xFFFF;"), QString(QChar(0xFFFF))),
        std::make_tuple("cut to sixteen bits", QByteArray("&#x10FFFF;"), QString(QChar(0xFFFF)))};
    for (const auto& c : cases) {
        // Each case runs on a two-light map and on the 32-light example, so the verdict cannot
        // depend on file size.
        QTest::addRow("%s, two lights", std::get<0>(c)) << small << std::get<1>(c) << std::get<2>(c);
        QTest::addRow("%s, example", std::get<0>(c)) << large << std::get<1>(c) << std::get<2>(c);
    }
}

// A character that a stricter reader refuses and the parser takes loads in
// a map of two lights and in one of thirty-two alike.
void TestMapFile::controlCharacterVerdictWhateverTheSize()
{
    QFETCH(QString, map);
    QFETCH(QByteArray, written);
    QFETCH(QString, name);
    QByteArray bytes = readFile(map);
    // The first light element written at one-space indent; the name tag searched for after it
    // belongs to that light.
    const int at = bytes.indexOf("\n <l>");
    QVERIFY(at > 0);
    // The + 3 steps past "<n>", so the written bytes open that light's name.
    const int nameAt = bytes.indexOf("<n>", at) + 3;
    bytes.insert(nameAt, written);
    const QString path = writeFile(m_dir, QStringLiteral("odd-name.map"), bytes);
    auto model = MapModelFixture::newModel();
    QString reason;
    QVERIFY2(model->loadFromFile(path, &reason), qPrintable(reason));
    QStringList names;
    for (Light* light : model->getLights())
        names << light->name();
    // The expected text is escaped so control characters match literally, and exactly one light
    // name must start with it.
    QVERIFY2(names.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(name))).size() == 1,
             qPrintable(names.join(QLatin1Char('|'))));
}

void TestMapFile::refusesEntities_data()
{
    QTest::addColumn<QByteArray>("bytes");
    HardTexts::addEntityRows("map");
}

// One entity of many characters referenced many times in a light name:
// refused at once with the reason, on either way a map is opened.
void TestMapFile::refusesEntities()
{
    QFETCH(QByteArray, bytes);
    const QString path = writeFile(m_dir, QStringLiteral("entities.map"), bytes);
    const QString expected = QStringLiteral("The file declares XML entities, which a map file never holds.");
    auto model = MapModelFixture::newModel();
    QString reason;
    QVERIFY(!model->loadFromFile(path, &reason));
    QCOMPARE(reason, expected);
    QDomDocument document;
    reason.clear();
    // readMapDocument is the other way a map is opened and must give the same reason.
    QVERIFY(!model->readMapDocument(path, document, &reason));
    QCOMPARE(reason, expected);
    // The refusal leaves no lights in the model.
    QVERIFY(model->getLights().isEmpty());
}

void TestMapFile::refusesUndecodableBytesWithTheLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // A declaration is a node beside the root, which a map never holds: a
    // file whose bytes decode gets that far.
    const QString declared =
        QStringLiteral("The file holds 2 nodes at its top level; only one \"map\" element may stand there.");
    for (const HardTexts::EncodedName& name : HardTexts::encodedNames()) {
        // Each encoding gets two rows: bytes that fail to decode must be refused with their line,
        // while valid bytes pass decoding and are refused only for the declaration node beside the
        // root.
        QTest::addRow("%s, undecodable", name.encoding.constData())
            << HardTexts::declaredFile("map", name.encoding, name.undecodable)
            << QStringLiteral("Line %1 of the file holds bytes that are not valid %2 text.")
                   .arg(HardTexts::DeclaredNameLine)
                   .arg(QString::fromLatin1(name.encoding));
        QTest::addRow("%s, valid", name.encoding.constData())
            << HardTexts::declaredFile("map", name.encoding, name.bytes) << declared;
    }
}

// Bytes that stand for no character in the encoding a map declares are
// refused with their line, whichever codec reads it, on either way a map
// is opened.
void TestMapFile::refusesUndecodableBytesWithTheLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = writeFile(m_dir, QStringLiteral("declared.map"), bytes);
    auto model = MapModelFixture::newModel();
    QString given;
    QVERIFY(!model->loadFromFile(path, &given));
    QCOMPARE(given, reason);
    QVERIFY(model->isEmpty());
    QDomDocument document;
    given.clear();
    // Both entry points must refuse with the identical reason text.
    QVERIFY(!model->readMapDocument(path, document, &given));
    QCOMPARE(given, reason);
}

QTEST_GUILESS_MAIN(TestMapFile)
#include "tst_mapfile.moc"
