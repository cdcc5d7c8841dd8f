/*
 * Tests how shows are read and written. EffectFactory turns XML text or a file into a tree of
 * MetaEffect and other Effect kinds. ShowElement::saved and save(stream) write that tree back out,
 * and most tests load, save and compare the results. Every effect is built on one MapModel, which
 * initTestCase creates before any test runs; writeShow puts raw bytes into a file in the shared
 * temporary directory. The cases cover the tag and type tables, the factory, round trips, parsing
 * rules, the nesting limit, refusal reasons, encodings and line ends.
 */
#include "debuglines.h"
#include "effectfactory.h"
#include "effecttestmap.h"
#include "showelement.h"
#include "fixedcoloreffect.h"
#include "fixedwhiteeffect.h"
#include "hardtexts.h"
#include "mapmodelfixture.h"
#include "metaeffect.h"
#include "xytexteffect.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <limits>
#include <memory>

using namespace EffectTestMap;

namespace {

// An effect element with the given children ("name" -> text, in order).
QString effectText(const QList<QPair<QString, QString>>& children)
{
    // Each child goes on its own line, and its text is inserted raw through arg, so any markup in
    // a value becomes markup in the element.
    QString text = QStringLiteral("<effect>\n");
    for (const auto& child : children)
        text += QStringLiteral("<%1>%2</%1>\n").arg(child.first, child.second);
    return text + QStringLiteral("</effect>\n");
}

// A show whose root holds one effect element made of children.
std::unique_ptr<MetaEffect> showWith(MapModel* model, const QList<QPair<QString, QString>>& children)
{
    // Wraps the effect in a second element, so the element read by the loader is the root and the
    // built effect becomes its only child. The caller owns the result, and a refused text gives an
    // empty pointer.
    return std::unique_ptr<MetaEffect>(
        EffectFactory::loadShowString(QStringLiteral("<effect>\n") + effectText(children)
                                          + QStringLiteral("</effect>\n"),
                                      model));
}

// The 21 common fields in the order each effect writes them. writesOneElementPerLineInOrder checks
// both the root and the child against this list.
const QStringList CommonNames = {
    "type", "name", "eid", "gid", "transparency", "priority", "begin", "end", "fadein", "fadeout",
    "starttype", "startfixedtime", "startlinkeid", "startlinkstart", "startlinkoffset", "endtype",
    "endfixedtime", "endlinkeid", "endlinkstart", "endlinkoffset", "endcyclecount"};

// Every common field alike (doubles as written: six significant digits).
void compareCommonFields(const Effect* a, const Effect* b)
{
    // QCOMPARE returns only from this helper on failure; QtTest still marks the test failed, but
    // the calling test goes on running.
    QCOMPARE(a->getType(), b->getType());
    QCOMPARE(a->getName(), b->getName());
    QCOMPARE(a->getEid(), b->getEid());
    QCOMPARE(a->getGid(), b->getGid());
    // Doubles are compared through six significant digits: 0.123456789 prints as 0.123457 on both
    // sides, so a value that lost digits in the file still matches.
    QCOMPARE(QString::number(a->getTransparency(), 'g', 6), QString::number(b->getTransparency(), 'g', 6));
    QCOMPARE(a->getPriority(), b->getPriority());
    QCOMPARE(a->getBegin(), b->getBegin());
    QCOMPARE(a->getEnd(), b->getEnd());
    QCOMPARE(a->getFadeIn(), b->getFadeIn());
    QCOMPARE(a->getFadeOut(), b->getFadeOut());
    QCOMPARE(a->getStartType(), b->getStartType());
    QCOMPARE(a->getStartFixedTime(), b->getStartFixedTime());
    QCOMPARE(a->getStartLinkEid(), b->getStartLinkEid());
    QCOMPARE(a->getStartLinkStart(), b->getStartLinkStart());
    QCOMPARE(QString::number(a->getStartLinkOffset(), 'g', 6), QString::number(b->getStartLinkOffset(), 'g', 6));
    QCOMPARE(a->getEndType(), b->getEndType());
    QCOMPARE(a->getEndFixedTime(), b->getEndFixedTime());
    QCOMPARE(a->getEndLinkEid(), b->getEndLinkEid());
    QCOMPARE(a->getEndLinkStart(), b->getEndLinkStart());
    QCOMPARE(QString::number(a->getEndLinkOffset(), 'g', 6), QString::number(b->getEndLinkOffset(), 'g', 6));
    QCOMPARE(a->getEndCycleCount(), b->getEndCycleCount());
}

} // namespace

// QtTest runs the private slots in declaration order, and each _data slot supplies the rows for
// the slot of the same name without the suffix.
class TestShowFile : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test; every later test uses the model it creates.
    void initTestCase();

    void tagTableNamesEveryElement();
    void typeTableNamesEveryKind();
    void typeNumbersAndIcons();
    void makesMetaEffectByName();
    void kindsReportTheirTypeNumbers();

    void savedShowLoadsAlike();
    void writesOneElementPerLineInOrder();
    void loadsShowFromFile();
    void missingFileGivesNoShow();
    void refusesTexts_data();
    void refusesTexts();
    void loadsNestedComposites();
    void topLevelEffectIsAlwaysComposite();
    void firstTypeDecidesClassLastTypeIsKept();
    void unreadableGidFallsBackAndInits();
    void effectIdAllBitsReadsMinusOne();
    void unknownOrMissingTypeLeavesNoChild();
    void badNumbersGiveDefaults_data();
    void badNumbersGiveDefaults();
    void laterElementWins();
    void hostileTextsNeverCrash_data();
    void hostileTextsNeverCrash();
    void oddShowsSaveAndLoadAlike_data();
    void oddShowsSaveAndLoadAlike();
    void savedTextsOpenAgain_data();
    void savedTextsOpenAgain();
    void refusesEntities_data();
    void refusesEntities();
    void playingLeavesTheSavedTransparency_data();
    void playingLeavesTheSavedTransparency();
    void refusesUndecodableBytesWithTheLine_data();
    void refusesUndecodableBytesWithTheLine();
    void readsLineEndsAfterDecoding_data();
    void readsLineEndsAfterDecoding();

private:
    // Writes the given bytes under one fixed name, so each call replaces the file left by the
    // previous one.
    QString writeShow(const QByteArray& bytes);

    // Lives for the whole run and is removed when the test object is destroyed.
    QTemporaryDir m_dir;
    // Shared by every test; effects get a raw pointer to it.
    std::unique_ptr<MapModel> m_model;
};

void TestShowFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The model is built only after the directory check, so a failed check leaves it null and
    // stops the setup there.
    m_model = MapModelFixture::newModel();
}

QString TestShowFile::writeShow(const QByteArray& bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("written.sho"));
    QFile file(path);
    // On failure the path is empty, and loadShowFile then has no file to open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(bytes);
    return path;
}

void TestShowFile::tagTableNamesEveryElement()
{
    // Built explicitly here so the table checks don't depend on an earlier test having filled it.
    Effect::initParseMap();
    // Exactly 93 names map to tags; the table has no aliases beyond these.
    QCOMPARE(Effect::s_parseMap.size(), 93);
    QCOMPARE(Effect::s_parseMap.value("effect"), Effect::TagEffect);
    QCOMPARE(int(Effect::s_parseMap.value("effect")), 1);
    QCOMPARE(int(Effect::s_parseMap.value("endcyclecount")), 22);
    QCOMPARE(int(Effect::s_parseMap.value("loop")), 24);
    QCOMPARE(int(Effect::s_parseMap.value("color")), 25);
    QCOMPARE(int(Effect::s_parseMap.value("inputType")), 36);
    QCOMPARE(int(Effect::s_parseMap.value("temperatureStart")), 72);
    QCOMPARE(int(Effect::s_parseMap.value("italic")), 93);
    // Exact names, with case.
    QCOMPARE(int(Effect::s_parseMap.value("Color")), 0);
    // value() on a missing key gives a default tag that compares as 0, so 0 means "not a tag
    // name".
    QCOMPARE(int(Effect::s_parseMap.value("version")), 0);
    // Every number from 1 to 93 once.
    QList<int> tags;
    for (Effect::EffectTag tag : qAsConst(Effect::s_parseMap))
        tags << int(tag);
    // After sorting, entry i must equal i+1. With 93 entries this rules out both gaps and
    // duplicates in the numbering.
    std::sort(tags.begin(), tags.end());
    for (int i = 0; i < tags.size(); ++i)
        QCOMPARE(tags.at(i), i + 1);
}

void TestShowFile::typeTableNamesEveryKind()
{
    // Listed in type-number order: the index of each name is the number getEffectType must return
    // for it.
    const QStringList expected = {"Fixed Color", "Chasing Rainbow", "Cross Fade", "Custom Rainbow",
                                  "White Fixed Color", "Animation", "Image Scroll", "Meta Effect",
                                  "Random Color", "Sparkle", "Sparkle Group", "Streak", "Sweep",
                                  "White Cross Fade", "XYBurst", "XYSpiral", "Text", "Selection"};
    QStringList names = EffectFactory::getEffectNames();
    QCOMPARE(names.size(), 18);
    // Checks all 18 names against their position.
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(int(EffectFactory::getEffectType(expected.at(i))), i);
}

void TestShowFile::typeNumbersAndIcons()
{
    // An unknown name and a lower-case name both give 0, the same as "Fixed Color", so a 0 result
    // alone cannot tell a known name from an unknown one.
    QCOMPARE(int(EffectFactory::getEffectType("nope")), 0);
    QCOMPARE(int(EffectFactory::getEffectType("Fixed Color")), 0);
    QCOMPARE(int(EffectFactory::getEffectType("fixed color")), 0);
    QCOMPARE(int(EffectFactory::getEffectType("Selection")), 17);
    // Icons are looked up by type number, not by name.
    QCOMPARE(EffectFactory::getEffectIcon(5), QStringLiteral(":/icons/videoEffect.svg"));
    QCOMPARE(EffectFactory::getEffectIcon(0), QStringLiteral(":/icons/fixedColor.svg"));
    QCOMPARE(EffectFactory::getEffectIcon(3), QStringLiteral(":/icons/chasingNodeEffect.svg"));
    // Numbers outside the table, above or below, give a null string rather than a fallback icon.
    QVERIFY(EffectFactory::getEffectIcon(99).isNull());
    QVERIFY(EffectFactory::getEffectIcon(-1).isNull());
}

void TestShowFile::makesMetaEffectByName()
{
    // The second argument is the model and the third the parent; the unique_ptr owns the result.
    std::unique_ptr<Effect> e(EffectFactory::effectMaker("Meta Effect", m_model.get(), nullptr));
    auto* meta = qobject_cast<MetaEffect*>(e.get());
    QVERIFY(meta);
    // The default group uid is 4294967295, which is 2^32 - 1, not the 64-bit all-ones value.
    QCOMPARE(meta->getGid(), quint64(4294967295u));
    QVERIFY(meta->getEffects().isEmpty());
    QCOMPARE(meta->getType(), QStringLiteral("Meta Effect"));
    QCOMPARE(meta->getName(), QStringLiteral("Meta Effect"));
    QVERIFY(meta->getActive());
    QCOMPARE(meta->getBrightness(), 1.0);
    QVERIFY(meta->getLoop());
}

void TestShowFile::kindsReportTheirTypeNumbers()
{
    // Builds one kind each to check that the number effectType reports matches the index in the
    // type table.
    std::unique_ptr<Effect> fixed(EffectFactory::effectMaker("Fixed Color", m_model.get(), nullptr));
    std::unique_ptr<Effect> white(EffectFactory::effectMaker("White Fixed Color", m_model.get(), nullptr));
    std::unique_ptr<Effect> meta(EffectFactory::effectMaker("Meta Effect", m_model.get(), nullptr));
    QVERIFY(qobject_cast<FixedColorEffect*>(fixed.get()));
    QVERIFY(qobject_cast<FixedWhiteEffect*>(white.get()));
    QCOMPARE(int(fixed->effectType()), 0);
    QCOMPARE(int(white->effectType()), 4);
    QCOMPARE(int(meta->effectType()), 7);
    QCOMPARE(fixed->getType(), QStringLiteral("Fixed Color"));
    QCOMPARE(white->getType(), QStringLiteral("White Fixed Color"));
    // Fixed colour effects get the same default group uid as the composite.
    QCOMPARE(fixed->getGid(), quint64(4294967295u));
}

void TestShowFile::savedShowLoadsAlike()
{
    // All 64 bits of the group uid are set, which the loaded root must reproduce through
    // compareCommonFields.
    MetaEffect root(m_model.get(), ~quint64(0), nullptr);
    // Saved with six significant digits, 0.333333333 loads back as 0.333333, the value checked
    // after loading.
    root.setBrightness(0.333333333);
    root.setLoop(false);

    auto* fixed = new FixedColorEffect(m_model.get(), 77, nullptr);
    fixed->setPriority(5);
    // Holds & and <, which the writer must escape for the name to load back unchanged.
    fixed->setName(QStringLiteral("Red wash & <more>"));
    fixed->setColor(VtColor::fromRgb8(255, 0, 0));
    fixed->setTransparency(0.123456789);
    fixed->setStartType(Effect::StartLinked);
    fixed->setStartLinkEid(9);
    fixed->setStartLinkStart(false);
    // A negative fractional offset, compared after loading through six digits.
    fixed->setStartLinkOffset(-250.5);
    fixed->setEndType(Effect::EndCycles);
    fixed->setEndCycleCount(3);
    fixed->setFadeIn(100);
    fixed->setFadeOut(200);
    fixed->setBegin(10);
    fixed->setEnd(3010);

    // This group uid needs more than 32 bits; the loaded copy must keep all 64.
    auto* white = new FixedWhiteEffect(m_model.get(), 0x100000001ULL, nullptr);
    white->setPriority(2);
    white->setTemperature(400);
    white->setIntensity(80);
    white->setInputType(1);
    white->setWarm(12);
    white->setCool(34);
    white->setEndType(Effect::EndLinked);
    // A link eid of -1 must survive the round trip.
    white->setEndLinkEid(-1);
    white->setEndLinkStart(true);
    // 1e7 / 3 is 3333333.33…, which both sides print as 3.33333e+06.
    white->setEndLinkOffset(1e7 / 3);
    white->setEndFixedTime(4000);

    auto* nested = new MetaEffect(m_model.get(), 4294967295u, nullptr);
    nested->setPriority(9);
    nested->setBrightness(0.5);
    auto* inner = new FixedColorEffect(m_model.get(), 5, nullptr);
    inner->setColor(VtColor::fromRgb8(0, 0, 255));
    nested->addChild(inner);

    // Added with priorities 5, 9 and 2, yet read back as 2, 5, 9. The index-by-index comparison
    // below expects root's own list to hold that same priority order.
    root.addChild(fixed);
    root.addChild(nested);
    root.addChild(white);

    // The text from saving is used twice: once to load and once to compare against the save of
    // what was loaded.
    const QString text = ShowElement::saved(root);
    std::unique_ptr<MetaEffect> loaded(EffectFactory::loadShowString(text, m_model.get()));
    QVERIFY(loaded);
    compareCommonFields(loaded.get(), &root);
    QCOMPARE(loaded->getBrightness(), 0.333333);
    QCOMPARE(loaded->getLoop(), false);

    const QList<Effect*> children = loaded->getEffects();
    QCOMPARE(children.size(), 3);
    QCOMPARE(children.at(0)->getPriority(), 2u);
    QCOMPARE(children.at(1)->getPriority(), 5u);
    QCOMPARE(children.at(2)->getPriority(), 9u);
    const QList<Effect*> originals = root.getEffects();
    for (int i = 0; i < 3; ++i)
        compareCommonFields(children.at(i), originals.at(i));

    auto* whiteBack = qobject_cast<FixedWhiteEffect*>(children.at(0));
    QVERIFY(whiteBack);
    QCOMPARE(whiteBack->getGid(), 0x100000001ULL);
    QCOMPARE(whiteBack->getTemperature(), 400u);
    QCOMPARE(whiteBack->getIntensity(), 80u);
    QCOMPARE(whiteBack->getInputType(), 1u);
    QCOMPARE(whiteBack->getWarm(), 12u);
    QCOMPARE(whiteBack->getCool(), 34u);

    auto* fixedBack = qobject_cast<FixedColorEffect*>(children.at(1));
    QVERIFY(fixedBack);
    QCOMPARE(fixedBack->getColor().aName(), fixed->getColor().aName());
    QCOMPARE(fixedBack->getName(), QStringLiteral("Red wash & <more>"));

    auto* nestedBack = qobject_cast<MetaEffect*>(children.at(2));
    QVERIFY(nestedBack);
    QCOMPARE(nestedBack->getBrightness(), 0.5);
    QCOMPARE(nestedBack->getEffects().size(), 1);
    auto* innerBack = qobject_cast<FixedColorEffect*>(nestedBack->getEffects().at(0));
    QVERIFY(innerBack);
    QCOMPARE(innerBack->getColor().aName(), inner->getColor().aName());

    // Saving what was read gives the same text.
    QCOMPARE(ShowElement::saved(*loaded), text);
}

void TestShowFile::writesOneElementPerLineInOrder()
{
    MetaEffect root(m_model.get(), 4294967295u, nullptr);
    auto* white = new FixedWhiteEffect(m_model.get(), 3, nullptr);
    root.addChild(white);
    // SkipEmptyParts drops the empty piece after the final newline, so every entry is a real line.
    const QStringList lines = ShowElement::saved(root).split('\n', Qt::SkipEmptyParts);

    QStringList expected = {"<effect>"};
    auto textLine = [](const QString& name) { return QStringLiteral("<%1>").arg(name); };
    QStringList names;
    for (const QString& name : CommonNames)
        names << name;
    names << "brightness" << "loop" << "version";
    // With the default white effect: 1 root open + 24 root fields + 1 child open + 21 common
    // fields + 5 white fields + 2 closes = 54 lines.
    QCOMPARE(lines.size(), 1 + names.size() + 1 + CommonNames.size() + 5 + 2);
    for (int i = 0; i < names.size(); ++i) {
        const QString& line = lines.at(1 + i);
        // Each field must start and end on the same line, so the writer never wraps an element.
        QVERIFY2(line.startsWith(textLine(names.at(i))), qPrintable(line));
        QVERIFY2(line.endsWith(QStringLiteral("</%1>").arg(names.at(i))), qPrintable(line));
    }
    QVERIFY(lines.contains("<version>2.3.1</version>"));
    QVERIFY(lines.contains("<type>Meta Effect</type>"));
    // The root's eid is written as 4294967295, the text that effectIdAllBitsReadsMinusOne shows
    // reads back as -1.
    QVERIFY(lines.contains("<eid>4294967295</eid>"));
    QVERIFY(lines.contains("<loop>1</loop>"));
    QVERIFY(lines.contains("<brightness>1</brightness>"));

    // The child's block starts right after the root's 24 field lines.
    int at = 1 + names.size();
    QCOMPARE(lines.at(at++), QStringLiteral("<effect>"));
    for (const QString& name : CommonNames)
        QVERIFY2(lines.at(at++).startsWith(textLine(name)), qPrintable(lines.at(at - 1)));
    for (const char* name : {"temperature", "intensity", "inputType", "warm", "cool"})
        QVERIFY2(lines.at(at++).startsWith(textLine(name)), qPrintable(lines.at(at - 1)));
    QCOMPARE(lines.at(at++), QStringLiteral("</effect>"));
    QCOMPARE(lines.at(at++), QStringLiteral("</effect>"));
    // No line may be indented.
    for (const QString& line : lines)
        QVERIFY2(!line.startsWith(' ') && !line.startsWith('\t'), qPrintable(line));
}

void TestShowFile::loadsShowFromFile()
{
    // A separate directory, so this file does not take the place of writeShow's file.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("show.sho");
    {
        MetaEffect root(m_model.get(), 4294967295u, nullptr);
        root.addChild(new FixedColorEffect(m_model.get(), 1, nullptr));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
        // Declared after the file, the stream is destroyed first and flushes its text; leaving the
        // block closes both before the load reads the file.
        QTextStream stream(&file);
        root.save(stream);
    }
    // Returns null when the file cannot be read or is refused; the unique_ptr takes ownership
    // otherwise.
    std::unique_ptr<MetaEffect> show(EffectFactory::loadShowFile(path, m_model.get()));
    QVERIFY(show);
    QCOMPARE(show->getEffects().size(), 1);
    // The file's "gid" replaces the root's all-bits uid.
    QCOMPARE(show->getGid(), quint64(4294967295u));
}

void TestShowFile::missingFileGivesNoShow()
{
    QTemporaryDir dir;
    // A missing file gives null; there is nothing to free.
    QVERIFY(!EffectFactory::loadShowFile(dir.filePath("none.sho"), m_model.get()));
}

void TestShowFile::refusesTexts_data()
{
    QTest::addColumn<QString>("text");
    // A valid show; each row breaks one rule around it.
    const QString show = QStringLiteral("<effect><name>a</name></effect>");
    // Even a plain XML declaration is refused: it is a node beside the root.
    QTest::newRow("XML declaration") << QStringLiteral("<?xml version=\"1.0\"?>\n") + show;
    QTest::newRow("comment before") << QStringLiteral("<!-- show -->\n") + show;
    QTest::newRow("comment after") << show + QStringLiteral("\n<!-- show -->");
    QTest::newRow("two top-level elements") << show + show;
    QTest::newRow("other top-level element") << QStringLiteral("<show><name>a</name></show>");
    QTest::newRow("does not parse") << QStringLiteral("<effect><name>a</effect>");
    // A null QString, so the parser gets no content at all.
    QTest::newRow("empty") << QString();
    QTest::newRow("only text") << QStringLiteral("effect");
    // Deeper than any show; the document parser itself descends per level.
    QTest::newRow("nested beyond 256 levels")
        << QString("<effect><type>Meta Effect</type>").repeated(50000) + QString("</effect>").repeated(50000);
}

void TestShowFile::refusesTexts()
{
    QFETCH(QString, text);
    // Every row must be refused outright, with no partial show returned.
    QVERIFY(!EffectFactory::loadShowString(text, m_model.get()));
}

void TestShowFile::loadsNestedComposites()
{
    // 255 composites, each holding the next: the innermost "type" is the
    // 256th level, the deepest accepted.
    std::unique_ptr<MetaEffect> show(EffectFactory::loadShowString(
        QString("<effect><type>Meta Effect</type>").repeated(255) + QString("</effect>").repeated(255),
        m_model.get()));
    QVERIFY(show);
    int depth = 1;
    // Depth starts at 1 for the root, and each step goes into the first child until a composite
    // has none; 255 nested composites count 255.
    for (MetaEffect* e = show.get(); !e->getEffects().isEmpty(); ++depth)
        e = qobject_cast<MetaEffect*>(e->getEffects().first());
    QCOMPARE(depth, 255);
    // One level more than the deepest accepted is refused as a whole.
    QVERIFY(!EffectFactory::loadShowString(
        QString("<effect><type>Meta Effect</type>").repeated(256) + QString("</effect>").repeated(256),
        m_model.get()));
}

void TestShowFile::topLevelEffectIsAlwaysComposite()
{
    // The top-level element names a Fixed Color type and a colour.
    std::unique_ptr<MetaEffect> show(EffectFactory::loadShowString(
        effectText({{"type", "Fixed Color"}, {"color", "#ff0000"}}), m_model.get()));
    QVERIFY(show);
    // The root is still built as a composite (number 7) but keeps the type text it read. With no
    // gid element, it keeps the all-ones 64-bit uid it was built with, not effectMaker's
    // 4294967295.
    QCOMPARE(int(show->effectType()), 7);
    QCOMPARE(show->getType(), QStringLiteral("Fixed Color"));
    QCOMPARE(show->getGid(), ~quint64(0));
}

void TestShowFile::firstTypeDecidesClassLastTypeIsKept()
{
    // Two type elements: the first chooses the class that is built, and the second still
    // overwrites the stored type text.
    auto show = showWith(m_model.get(), {{"type", "White Fixed Color"}, {"type", "Fixed Color"}});
    QVERIFY(show);
    QCOMPARE(show->getEffects().size(), 1);
    Effect* e = show->getEffects().at(0);
    QVERIFY(qobject_cast<FixedWhiteEffect*>(e));
    QCOMPARE(e->getType(), QStringLiteral("Fixed Color"));
}

// Counts init() calls; the base runs it when it reads a group uid.
class CountingFixedColor : public FixedColorEffect
{
public:
    using FixedColorEffect::FixedColorEffect;
    // Counts the call, then defers to the real init, so the effect still ends up initialised.
    bool init() override
    {
        ++inits;
        return FixedColorEffect::init();
    }
    // Starts at 0 for each object, so the counts below are per effect.
    int inits = 0;
};

void TestShowFile::unreadableGidFallsBackAndInits()
{
    CountingFixedColor e(m_model.get(), 12, nullptr);
    QDomDocument document;
    // "abc" cannot be read as a group uid: the effect falls back to 4294967295 and runs init once.
    QVERIFY(document.setContent(effectText({{"gid", "abc"}})));
    QDomElement element = document.documentElement();
    e.load(&element);
    QCOMPARE(e.getGid(), quint64(4294967295u));
    QCOMPARE(e.inits, 1);
    QVERIFY(e.getInitialised());

    // Reloading the same effect with two gid elements. The 64-bit maximum and -3 both end up as
    // 4294967295, and the count rises from 1 to 3, one init per gid element.
    QVERIFY(document.setContent(effectText({{"gid", "18446744073709551615"}, {"gid", "-3"}})));
    element = document.documentElement();
    e.load(&element);
    QCOMPARE(e.getGid(), quint64(4294967295u));
    QCOMPARE(e.inits, 3);
}

void TestShowFile::effectIdAllBitsReadsMinusOne()
{
    // The child's eid is replaced when added. 4294967295 is 2^32 - 1 and reads as -1; 4294967294
    // is 2^32 - 2 and reads as -2.
    auto show = showWith(m_model.get(), {{"type", "Fixed Color"},
                                         {"eid", "4294967295"},
                                         {"startlinkeid", "4294967295"},
                                         {"endlinkeid", "4294967294"}});
    QVERIFY(show);
    Effect* e = show->getEffects().value(0);
    QVERIFY(e);
    // addChild gives an effect without an id the next free one.
    QCOMPARE(e->getEid(), 1);
    QCOMPARE(e->getStartLinkEid(), -1);
    QCOMPARE(e->getEndLinkEid(), -2);

    // Loaded directly, with no addChild, so the eid read from the element stays.
    FixedColorEffect direct(m_model.get(), 1, nullptr);
    QDomDocument document;
    QVERIFY(document.setContent(effectText({{"eid", "4294967295"}})));
    QDomElement element = document.documentElement();
    direct.setEid(7);
    direct.load(&element);
    // The all-bits text replaces the 7 set before loading.
    QCOMPARE(direct.getEid(), -1);
}

void TestShowFile::unknownOrMissingTypeLeavesNoChild()
{
    // ignoreMessage makes the test fail if the expected debug line is not emitted, so the message
    // has to be enabled first.
    DebugLines on(QStringLiteral("effects"));
    QTest::ignoreMessage(QtDebugMsg, "Unsupported Effect Type: nope");
    // Three children: an unknown type, no type at all, and a valid one. Only the last becomes an
    // effect of the show.
    const QString text = QStringLiteral("<effect>\n") + effectText({{"type", "nope"}})
        + effectText({{"name", "no type"}}) + effectText({{"type", "Fixed Color"}})
        + QStringLiteral("</effect>\n");
    std::unique_ptr<MetaEffect> show(EffectFactory::loadShowString(text, m_model.get()));
    QVERIFY(show);
    QCOMPARE(show->getEffects().size(), 1);

    // The name lookup is case-sensitive here: a lower-case c makes the kind unsupported.
    QTest::ignoreMessage(QtDebugMsg, "Unsupported Effect Type: Fixed color");
    QVERIFY(!EffectFactory::effectMaker("Fixed color", m_model.get(), nullptr));

    QDomDocument document;
    QVERIFY(document.setContent(effectText({{"name", "x"}})));
    QDomNode node = document.documentElement();
    // No type element gives no effect, and a null node gives none either.
    QVERIFY(!EffectFactory::getEffectFromDom(&node, m_model.get()));
    QVERIFY(!EffectFactory::getEffectFromDom(nullptr, m_model.get()));
    // QDomDocument drops whitespace-only text by default, so the first child is the name element,
    // which is not an effect.
    QDomNode child = node.firstChild();
    QVERIFY(!EffectFactory::getEffectFromDom(&child, m_model.get()));
}

void TestShowFile::badNumbersGiveDefaults_data()
{
    // One row per common field that is read as a number or a flag.
    QTest::addColumn<QString>("name");
    QTest::newRow("eid") << "eid";
    QTest::newRow("transparency") << "transparency";
    QTest::newRow("priority") << "priority";
    QTest::newRow("begin") << "begin";
    QTest::newRow("end") << "end";
    QTest::newRow("fadein") << "fadein";
    QTest::newRow("fadeout") << "fadeout";
    QTest::newRow("starttype") << "starttype";
    QTest::newRow("startfixedtime") << "startfixedtime";
    QTest::newRow("startlinkeid") << "startlinkeid";
    QTest::newRow("startlinkstart") << "startlinkstart";
    QTest::newRow("startlinkoffset") << "startlinkoffset";
    QTest::newRow("endtype") << "endtype";
    QTest::newRow("endfixedtime") << "endfixedtime";
    QTest::newRow("endlinkeid") << "endlinkeid";
    QTest::newRow("endlinkstart") << "endlinkstart";
    QTest::newRow("endlinkoffset") << "endlinkoffset";
    QTest::newRow("endcyclecount") << "endcyclecount";
}

void TestShowFile::badNumbersGiveDefaults()
{
    QFETCH(QString, name);
    // A valid value first (0 for the flags, 5 elsewhere), then a bad one.
    const QString valid = name.endsWith("linkstart") ? QStringLiteral("0") : QStringLiteral("5");
    // Three bad texts: letters, an empty element, and a number followed by junk that must not be
    // read as 1 or 1.5.
    for (const QString& bad : {QStringLiteral("abc"), QString(), QStringLiteral("1,5x")}) {
        // A fresh effect each round, so one round's values cannot leak into the next.
        FixedColorEffect e(m_model.get(), 1, nullptr);
        // A known eid shows whether loading touches it: only an eid element may change it.
        e.setEid(3);
        QDomDocument document;
        QVERIFY(document.setContent(effectText({{name, valid}, {name, bad}})));
        QDomElement element = document.documentElement();
        e.load(&element);
        // A bad eid becomes -1 rather than keeping the 3 or the valid 5 read just before.
        QCOMPARE(e.getEid(), name == "eid" ? -1 : 3);
        // Every field is at its default whichever one was tested, so a bad later value resets the
        // earlier valid one. The defaults include -1 link eids, true link-start flags and a cycle
        // count of 1.
        QCOMPARE(e.getTransparency(), 0.0);
        QCOMPARE(e.getPriority(), 0u);
        QCOMPARE(e.getBegin(), 0);
        QCOMPARE(e.getEnd(), 0);
        QCOMPARE(e.getFadeIn(), 0u);
        QCOMPARE(e.getFadeOut(), 0u);
        QCOMPARE(e.getStartType(), 0);
        QCOMPARE(e.getStartFixedTime(), 0u);
        QCOMPARE(e.getStartLinkEid(), -1);
        QCOMPARE(e.getStartLinkStart(), true);
        QCOMPARE(e.getStartLinkOffset(), 0.0);
        QCOMPARE(e.getEndType(), 0);
        QCOMPARE(e.getEndFixedTime(), 0u);
        QCOMPARE(e.getEndLinkEid(), -1);
        QCOMPARE(e.getEndLinkStart(), true);
        QCOMPARE(e.getEndLinkOffset(), 0.0);
        QCOMPARE(e.getEndCycleCount(), 1u);
    }
}

void TestShowFile::laterElementWins()
{
    // Repeated and out-of-range values. The unknown element is skipped without stopping the read
    // of the elements after it.
    auto show = showWith(m_model.get(), {{"type", "Fixed Color"},
                                         {"priority", "3"},
                                         {"priority", "8"},
                                         {"begin", "4294967295"},
                                         {"startlinkstart", "-7"},
                                         {"endlinkstart", "0"},
                                         {"name", "first"},
                                         {"name", "second"},
                                         {"unknown", "1"},
                                         {"starttype", "-2"}});
    QVERIFY(show);
    Effect* e = show->getEffects().at(0);
    // The later of two priorities wins.
    QCOMPARE(e->getPriority(), 8u);
    // Beyond what the int field holds: its largest value, not a wrap to -1.
    QCOMPARE(e->getBegin(), std::numeric_limits<int>::max());
    // -7 counts as true for the start flag, while 0 gives false for the end flag.
    QVERIFY(e->getStartLinkStart());
    QVERIFY(!e->getEndLinkStart());
    QCOMPARE(e->getName(), QStringLiteral("second"));
    // A negative start type is kept as read, not clamped.
    QCOMPARE(e->getStartType(), -2);
}

void TestShowFile::hostileTextsNeverCrash_data()
{
    QTest::addColumn<QString>("text");
    // Each row may load or be refused; the only demand is that nothing crashes.
    QTest::newRow("deep nesting") << QString("<effect>").repeated(2000) + QString("</effect>").repeated(2000);
    QTest::newRow("nested composites")
        << QString("<effect><type>Meta Effect</type>").repeated(200) + QString("</effect>").repeated(200);
    QTest::newRow("nested unknown kinds")
        << QStringLiteral("<effect><effect><type>Meta Effect</type><effect><type>Sparkle</type></effect>"
                          "</effect></effect>");
    QTest::newRow("attributes and text")
        << QStringLiteral("<effect a=\"1\">text<gid>1<b/></gid><priority><x>3</x></priority></effect>");
    QTest::newRow("huge numbers")
        << QStringLiteral("<effect><begin>99999999999999999999</begin><transparency>1e999</transparency>"
                          "<brightness>nan</brightness><loop>999999999999</loop></effect>");
    QTest::newRow("cdata type")
        << QStringLiteral("<effect><effect><type><![CDATA[Fixed Color]]></type></effect></effect>");
}

void TestShowFile::hostileTextsNeverCrash()
{
    QFETCH(QString, text);
    std::unique_ptr<MetaEffect> show(EffectFactory::loadShowString(text, m_model.get()));
    // A show that loads is run through timing, init, two frames and a save. The saved text is
    // thrown away.
    if (show) {
        show->updateEffectTimes();
        show->init();
        show->updateLights(at(0), 0);
        show->updateLights(at(40), 1);
        ShowElement::saved(*show);
    }
}

// Shows that load, found by the mutation run: saved and loaded again they
// save alike, their effects in the order of the file.
void TestShowFile::oddShowsSaveAndLoadAlike_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("kinds"); // of the root's effects, in order

    // More than the sort's insertion threshold: an unstable sort reordered
    // effects of one priority on every load.
    QString many;
    QStringList fixed;
    // Twenty effects alternating between Sweep and Fixed Color, named e0 to e19, all at the
    // default priority.
    for (int i = 0; i < 20; ++i) {
        many += QStringLiteral("<effect><type>%1</type><name>e%2</name></effect>")
                    .arg(i % 2 ? "Fixed Color" : "Sweep")
                    .arg(i);
        fixed << (i % 2 ? "Fixed Color" : "Sweep");
    }
    QTest::newRow("twenty effects of one priority") << "<effect>" + many + "</effect>" << fixed;
    // The first type made the effect, the last one was saved and loaded as
    // no kind at all.
    QTest::newRow("a second type element")
        << "<effect><effect><type>XYBurst</type><name>b</name><type>0</type></effect></effect>"
        << QStringList{"XYBurst"};
    // Read as signed numbers, they were written unsigned and read back as
    // their defaults.
    QTest::newRow("white values below zero")
        << "<effect><effect><type>White Fixed Color</type><cool>-1</cool><temperature>-5</temperature></effect>"
           "<effect><type>White Cross Fade</type><coolStart>-1</coolStart><coolEnd>-2</coolEnd>"
           "<temperatureStart>-3</temperatureStart><temperatureEnd>-4</temperatureEnd></effect></effect>"
        << QStringList{"White Fixed Color", "White Cross Fade"};
}

void TestShowFile::oddShowsSaveAndLoadAlike()
{
    QFETCH(QString, text);
    QFETCH(QStringList, kinds);
    std::unique_ptr<MetaEffect> show(EffectFactory::loadShowString(text, m_model.get()));
    QVERIFY(show);
    QStringList loadedKinds;
    QStringList names;
    for (Effect* e : show->getEffects()) {
        // The kind comes from the number the effect reports, not its stored type text, so the
        // second row reads as XYBurst even though its type text became "0".
        loadedKinds << EffectFactory::getEffectName(e->effectType());
        names << e->getName();
    }
    QCOMPARE(loadedKinds, kinds);
    // Only the twenty-effect row starts with e0. Its names must stay in file order, so effects of
    // equal priority keep their order.
    if (names.size() > 1 && names.first() == QLatin1String("e0")) {
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(names.at(i), QStringLiteral("e%1").arg(i));
    }
    const QString saved = ShowElement::saved(*show);
    // The first save is loaded and saved again, and the two texts must be equal.
    std::unique_ptr<MetaEffect> again(EffectFactory::loadShowString(saved, m_model.get()));
    QVERIFY(again);
    QCOMPARE(ShowElement::saved(*again), saved);
}

void TestShowFile::savedTextsOpenAgain_data()
{
    QTest::addColumn<QString>("text");
    HardTexts::addRows(QStringLiteral("Wash"));
}

// A show written to its file as the program writes it opens again with the
// same effect names and texts, whatever characters they hold.
void TestShowFile::savedTextsOpenAgain()
{
    QFETCH(QString, text);
    MetaEffect root(m_model.get(), ~quint64(0), nullptr);
    // effectMaker returns a raw pointer that goes straight to the root.
    Effect* wash = EffectFactory::effectMaker(QStringLiteral("Fixed Color"), m_model.get(), nullptr);
    wash->setName(text);
    root.addChild(wash);
    auto* words =
        qobject_cast<XYTextEffect*>(EffectFactory::effectMaker(QStringLiteral("Text"), m_model.get(), nullptr));
    QVERIFY(words);
    // Priority 1 places the text effect after the wash at priority 0, which is why it is read back
    // at index 1.
    words->setPriority(1);
    words->setText(text);
    root.addChild(words);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("texts.sho");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream stream(&file);
        // The text is written as UTF-8 whatever the stream's default codec is.
        stream.setCodec("UTF-8");
        root.save(stream);
    }
    QString reason;
    // On failure the reason is filled in, and QVERIFY2 prints it.
    std::unique_ptr<MetaEffect> show(EffectFactory::loadShowFile(path, m_model.get(), &reason));
    QVERIFY2(show, qPrintable(reason));
    QCOMPARE(show->getEffects().size(), 2);
    QCOMPARE(show->getEffects().at(0)->getName(), text);
    auto* wordsBack = qobject_cast<XYTextEffect*>(show->getEffects().at(1));
    QVERIFY(wordsBack);
    QCOMPARE(wordsBack->getText(), text);
}

void TestShowFile::refusesEntities_data()
{
    QTest::addColumn<QByteArray>("bytes");
    HardTexts::addEntityRows("effect");
}

// One entity of many characters referenced many times in an effect name:
// refused at once with the reason.
void TestShowFile::refusesEntities()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("entities.sho");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString reason;
    QVERIFY(!EffectFactory::loadShowFile(path, m_model.get(), &reason));
    // The exact reason is required, not just a refusal.
    QCOMPARE(reason, QStringLiteral("The file declares XML entities, which a show file never holds."));
}

// A frame inside a fade changes the transparency the effect draws with,
// never the one the file holds: an unchanged show saves alike at any time.
void TestShowFile::playingLeavesTheSavedTransparency_data()
{
    QTest::addColumn<QString>("own");
    QTest::addColumn<int>("showMs");
    QTest::addColumn<double>("drawn"); // the wash's transparency in the frame
    // The own value is 0 here, so the drawn value is the fade's share: 250 ms into a 1000 ms
    // fade-in gives 0.75, and 300 ms before the end of the fade-out gives 0.7.
    QTest::newRow("fading in") << "0" << 250 << 0.75;
    QTest::newRow("fading out") << "0" << 3700 << 0.7;
    // The rows with own 0.25 match the larger of the own value and the fade's share: at 500 ms the
    // fade's 0.5 is above 0.25, and at 2000 ms no fade applies, so 0.25 remains.
    QTest::newRow("own value, fading in") << "0.25" << 500 << 0.5;
    QTest::newRow("own value, between the fades") << "0.25" << 2000 << 0.25;
    QTest::newRow("own value, fading out") << "0.25" << 3900 << 0.9;
}

void TestShowFile::playingLeavesTheSavedTransparency()
{
    QFETCH(QString, own);
    QFETCH(int, showMs);
    QFETCH(double, drawn);
    // A fading effect, and a nested show whose own effect fades.
    const QString fading = QStringLiteral(
        "<effect><type>Fixed Color</type><name>%1</name><eid>%2</eid><transparency>%3</transparency>"
        "<begin>0</begin><end>4000</end><fadein>1000</fadein><fadeout>1000</fadeout>"
        "<endfixedtime>4000</endfixedtime>%4</effect>");
    // The root, the wash, a nested composite and its inner effect all hold the same own
    // transparency, and the nested effects fade like the wash.
    const QString text = QStringLiteral("<effect><type>Meta Effect</type><transparency>%1</transparency>")
                             .arg(own)
                         + fading.arg("wash", "1", own, QString())
                         + QStringLiteral("<effect><type>Meta Effect</type><name>nested</name><eid>2</eid>"
                                          "<transparency>%1</transparency><begin>0</begin><end>4000</end>"
                                          "<fadein>1000</fadein><fadeout>1000</fadeout>"
                                          "<endfixedtime>4000</endfixedtime>")
                               .arg(own)
                         + fading.arg("inner", "1", own, QString())
                         + QStringLiteral("</effect></effect>");
    std::unique_ptr<MetaEffect> show(EffectFactory::loadShowString(text, m_model.get()));
    QVERIFY(show);
    show->updateEffectTimes();
    const QString before = ShowElement::saved(*show);
    // All four effects write back the own value after timing is worked out.
    QCOMPARE(before.count(QStringLiteral("<transparency>") + own + QStringLiteral("</transparency>")), 4);

    const QDateTime start(QDate(2024, 5, 1), QTime(20, 0));
    // Frames are timed from this start, so showMs is the offset into the show.
    show->setStartDateTime(start);
    show->updateLights(start.addMSecs(showMs), 0);
    // The wash is looked up by its eid of 1.
    Effect* wash = show->getEffect(1);
    QVERIFY(wash);
    // The drawn value is checked with a tolerance, since fade arithmetic is not exact in binary.
    QVERIFY(qAbs(wash->getTransparency() - drawn) < 1e-9);
    // The value read from the file stays unchanged beside the drawn one.
    QCOMPARE(wash->getOwnTransparency(), own.toDouble());
    QCOMPARE(ShowElement::saved(*show), before);
}

void TestShowFile::refusesUndecodableBytesWithTheLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // A declaration is a node beside the root, which a show never holds: a
    // file whose bytes decode gets that far.
    const QString declared =
        QStringLiteral("The file holds 2 nodes at its top level; only one \"effect\" element may stand there.");
    // Two rows per declared encoding. Undecodable bytes are refused with their line number; valid
    // bytes decode and are then refused only because the declaration is a second top-level node.
    for (const HardTexts::EncodedName& name : HardTexts::encodedNames()) {
        QTest::addRow("%s, undecodable", name.encoding.constData())
            << HardTexts::declaredFile("effect", name.encoding, name.undecodable)
            << QStringLiteral("Line %1 of the file holds bytes that are not valid %2 text.")
                   .arg(HardTexts::DeclaredNameLine)
                   .arg(QString::fromLatin1(name.encoding));
        QTest::addRow("%s, valid", name.encoding.constData())
            << HardTexts::declaredFile("effect", name.encoding, name.bytes) << declared;
    }
}

// Bytes that stand for no character in the encoding a show declares are
// refused with their line, whichever codec reads it.
void TestShowFile::refusesUndecodableBytesWithTheLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QString given;
    // Each row overwrites writeShow's one file; the reason must match exactly.
    QVERIFY(!EffectFactory::loadShowFile(writeShow(bytes), m_model.get(), &given));
    QCOMPARE(given, reason);
}

void TestShowFile::readsLineEndsAfterDecoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Names hold a non-ASCII letter and a zero-width joiner, and the text effect's text holds a
    // newline that must survive every encoding.
    const QString show = QString::fromUtf16(
        u"<effect>\n<type>Meta Effect</type>\n"
        u"<effect>\n<type>Fixed Color</type>\n<name>Most\u010d</name>\n<eid>1</eid>\n</effect>\n"
        u"<effect>\n<type>Text</type>\n<name>Zero\u200djoin</name>\n<eid>2</eid>\n<priority>1</priority>\n"
        u"<text>first line\nsecond \u010d line</text>\n</effect>\n</effect>\n");
    QTest::newRow("UTF-16LE with its mark") << HardTexts::editorSaved(show, "UTF-16LE", true);
    QTest::newRow("UTF-16BE with its mark") << HardTexts::editorSaved(show, "UTF-16BE", true);
    // No byte-order mark: the encoding has to be told from how the first < is encoded.
    QTest::newRow("UTF-16LE by its first <") << HardTexts::editorSaved(show, "UTF-16LE", false);
    QTest::newRow("UTF-32LE with its mark") << HardTexts::editorSaved(show, "UTF-32LE", true);
    QTest::newRow("UTF-8, CR LF") << HardTexts::editorSaved(show, "UTF-8", false);
    // Every LF becomes a lone CR, including the one inside the text.
    QTest::newRow("UTF-8, CR alone") << QString(show).replace(QLatin1Char('\n'), QLatin1Char('\r')).toUtf8();
    QTest::newRow("UTF-8, LF") << show.toUtf8();
}

// A show is decoded from its bytes first; its line ends, whatever they
// are, are then taken as XML takes them: every text as in the LF file.
void TestShowFile::readsLineEndsAfterDecoding()
{
    QFETCH(QByteArray, bytes);
    QString reason;
    std::unique_ptr<MetaEffect> show(EffectFactory::loadShowFile(writeShow(bytes), m_model.get(), &reason));
    QVERIFY2(show, qPrintable(reason));
    QCOMPARE(show->getEffects().size(), 2);
    QCOMPARE(show->getEffects().at(0)->getName(), QString::fromUtf16(u"Most\u010d"));
    QCOMPARE(show->getEffects().at(1)->getName(), QString::fromUtf16(u"Zero\u200djoin"));
    auto* words = qobject_cast<XYTextEffect*>(show->getEffects().at(1));
    QVERIFY(words);
    // Whatever the file's line ends were, the text comes back with one LF.
    QCOMPARE(words->getText(), QString::fromUtf16(u"first line\nsecond \u010d line"));
}

// Runs the tests under a QCoreApplication without a GUI. The Q_OBJECT class is defined in this
// .cpp, so the moc output is included after it.
QTEST_GUILESS_MAIN(TestShowFile)
#include "tst_showfile.moc"
