#include "effectfactory.h"
#include "effecttestmap.h"
#include "showelement.h"
#include "fixedcoloreffect.h"
#include "layouttestmap.h"
#include "mapmodelfixture.h"
#include "metaeffect.h"
#include "recordingeffect.h"
#include "sparklebase.h"
#include "xytexteffect.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <cstdlib>
#include <memory>

using namespace EffectTestMap;

namespace {

constexpr qint64 Interval = 25;

// A child with a fixed start and a fixed duration.
RecordingEffect* fixedChild(MapModel* model, uint start, uint duration, quint32 priority = 0)
{
    auto* e = new RecordingEffect(model, 0);
    e->setActive(false);
    e->setStartType(Effect::StartFixed);
    e->setStartFixedTime(start);
    e->setEndType(Effect::EndFixed);
    e->setEndFixedTime(duration);
    e->setPriority(priority);
    return e;
}

// The same as a kind the show file can hold.
FixedColorEffect* fixedColorChild(MapModel* model, uint start, uint duration, quint32 priority)
{
    auto* e = new FixedColorEffect(model, 0, nullptr);
    e->setStartFixedTime(start);
    e->setEndFixedTime(duration);
    e->setPriority(priority);
    return e;
}

// A looping nested show in parent's window begin..begin + duration: red
// for its first 1.5 s, blue for the next 3 s, 4.5 s in all.
struct Pulse {
    MetaEffect* show = nullptr;
    RecordingEffect* red = nullptr;
    RecordingEffect* blue = nullptr;
};

Pulse addPulse(MapModel* model, MetaEffect& parent, uint begin, uint duration)
{
    Pulse pulse;
    pulse.show = new MetaEffect(model, 0, nullptr);
    pulse.red = fixedChild(model, 0, 1500);
    pulse.blue = fixedChild(model, 1500, 3000);
    pulse.show->addChild(pulse.red);
    pulse.show->addChild(pulse.blue);
    pulse.show->updateEffectTimes();
    pulse.show->setStartFixedTime(begin);
    pulse.show->setEndFixedTime(duration);
    parent.addChild(pulse.show);
    return pulse;
}

// The program's start of a show: one frame, init, then frames.
void startShow(MetaEffect& root, qint64 ms = 0)
{
    root.updateLights(at(ms), 0);
    root.init();
}

// A show of one effect on 16 lights in a square, 5-25 s, of the kind its element's
// text gives: %folder4, %folder10 and %folder40 name folders of 4, 10 and
// 40 frames, each frame a colour of its own, %image an image of 8 x 8
// pixels all different, %gid the lights' set. The effect plays on the set,
// or on a chase of the lights.
struct KindInShow
{
    enum Lights { Set, Chase };

    explicit KindInShow(QString kind, Lights lights = Set) : model(MapModelFixture::newModel())
    {
        QList<QPointF> points;
        for (int i = 0; i < 16; ++i)
            points << QPointF(100 * (i % 4), 100 * (i / 4));
        const QList<quint64> uids = LayoutTestMap::addLightsAt(model.get(), points);
        const quint64 gid = LayoutTestMap::addSet(model.get(), uids);
        const quint64 played = lights == Set ? gid : EffectTestMap::addGroup(model.get(), ChasingGroup, uids);
        if (!folder.isValid())
            return;
        QList<quint32> pixels;
        for (quint32 i = 0; i < 64; ++i)
            pixels << (0xFF000000u | (i * 4u) << 16 | (255u - i * 4u) << 8 | (i * 37u % 256u));
        const QString image = folder.filePath(QStringLiteral("image.png"));
        if (!LayoutTestMap::writePng(image, 8, 8, pixels))
            return;
        kind.replace(QStringLiteral("%image"), image);
        for (int count : {4, 10, 40}) {
            const QString frames = folder.filePath(QString::number(count));
            if (!QDir().mkpath(frames))
                return;
            for (int i = 0; i < count; ++i) {
                const QString file = frames + QStringLiteral("/f%1.png").arg(i);
                if (!LayoutTestMap::writeSolidPng(file, 4, 4, 0xFF000000u | quint32(i)))
                    return;
            }
            kind.replace(QStringLiteral("%folder") + QString::number(count), frames);
        }
        kind.replace(QStringLiteral("%gid"), QString::number(gid));
        const QString show =
            QStringLiteral("<effect><type>Meta Effect</type><effect>%1<gid>%2</gid>"
                           "<startfixedtime>5000</startfixedtime><endfixedtime>20000</endfixedtime>"
                           "</effect></effect>")
                .arg(kind)
                .arg(played);
        root.reset(EffectFactory::loadShowString(show, model.get()));
        if (!root)
            return;
        root->updateEffectTimes();
        // Text drawn by the fonts of the machine would make the picture theirs.
        for (Effect* effect : root->getEffects()) {
            if (auto* text = qobject_cast<XYTextEffect*>(effect)) {
                QImage stripes(60, 40, QImage::Format_RGB32);
                for (int x = 0; x < stripes.width(); ++x) {
                    for (int y = 0; y < stripes.height(); ++y)
                        stripes.setPixel(x, y, (x / 7 + y / 5) % 2 ? 0xFFFFFFFFu : 0xFF000000u);
                }
                text->setTextImageForTest(stripes);
            }
        }
    }

    bool ready() const { return bool(root); }

    // One frame of the show at time t: every effect's clock (see clocks),
    // then each light's frame and screen colour, in uid order. The random
    // numbers of each frame are the same wherever it is played from.
    QString frame(const QDateTime& t, uint number);

    std::unique_ptr<MapModel> model;
    QTemporaryDir folder;
    std::unique_ptr<MetaEffect> root;
};

QString clocks(const MetaEffect& show);

QString KindInShow::frame(const QDateTime& t, uint number)
{
    EffectTestMap::startFrame(model.get());
    std::srand(1);
    root->updateLights(t, number);
    QString text = clocks(*root) + QLatin1Char('|');
    QList<quint64> uids = model->getLights().keys();
    std::sort(uids.begin(), uids.end());
    for (quint64 uid : qAsConst(uids)) {
        const Light* light = model->getLight(uid);
        text += QLatin1Char(' ') + light->getVtColor().aName() + QLatin1Char('/')
            + light->getScreenColor().name(QColor::HexArgb);
    }
    return text;
}

// Each effect of a show, depth first: its clock while it plays, "-" while
// not; a nested show that plays adds its own in brackets.
QString clocks(const MetaEffect& show)
{
    QString text;
    for (const Effect* effect : show.getEffects()) {
        if (!effect->getActive()) {
            text += QLatin1String("- ");
            continue;
        }
        text += QString::number(effect->getTotalElapsedTime());
        if (const auto* nested = qobject_cast<const MetaEffect*>(effect))
            text += QLatin1String(" (") + clocks(*nested) + QLatin1Char(')');
        text += QLatin1Char(' ');
    }
    return text;
}

} // namespace

class TestMetaEffect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void addChildGivesNextEffectId();
    void childrenStayInAscendingPriority();
    void listOperationsIgnoreNull();
    void resolvesLinksDepthFirst();
    void missingStartLinkBecomesFixedStart();
    void negativeLinkedBeginIsZero();
    void linkCyclesAreBroken();
    void longLinkChainIsFollowedWithoutRecursion();
    void childrenWithTheSameIdAreComputedOnce();
    void endFollowsTheLatestChild();

    void loopRestartsTheShowAtItsEnd();
    void withoutLoopTheShowGoesDark();
    void childDrawsAtRaisedPriority();
    void childClosingDuringFadeOutEndsClear();
    void restartRequestRestartsNextFrame();
    void brightnessDimsEveryLight();
    void mapChangeRetakesOnlyTheLightList();
    void nestedShowPlaysInItsParentsWindow_data();
    void nestedShowPlaysInItsParentsWindow();
    void stopChildrenStopsNestedShowsToo();
    void nestedShowOpenedPastItsLengthStandsOnItsLoop_data();
    void nestedShowOpenedPastItsLengthStandsOnItsLoop();
    void nestedShowStartingOverStartsItsEffectsAnew_data();
    void nestedShowStartingOverStartsItsEffectsAnew();
    void kindsOpenedPastTheirCycleStandOnTheirLastBoundary_data();
    void kindsOpenedPastTheirCycleStandOnTheirLastBoundary();
    void seekStandsWherePlayStands_data();
    void seekStandsWherePlayStands();

    void removedChildStillTriggersFormerParent();
    void deletesListedChildrenOnly();
    void readsOwnElementsAndSkipsOthers();

private:
    std::unique_ptr<MapModel> m_model;
};

void TestMetaEffect::initTestCase()
{
    m_model = MapModelFixture::newModel();
}

void TestMetaEffect::addChildGivesNextEffectId()
{
    MetaEffect root(m_model.get(), 0, nullptr);
    auto* first = fixedChild(m_model.get(), 0, 0);
    root.addChild(first);
    QCOMPARE(first->getEid(), 1);

    MetaEffect other(m_model.get(), 0, nullptr);
    for (int id : {1, 5, 3}) {
        auto* e = fixedChild(m_model.get(), 0, 0);
        e->setEid(id);
        other.addChild(e);
        QCOMPARE(e->getEid(), id);
    }
    auto* next = fixedChild(m_model.get(), 0, 0);
    other.addChild(next);
    QCOMPARE(next->getEid(), 6);
    QCOMPARE(other.getEffect(5)->getEid(), 5);
    QVERIFY(!other.getEffect(99));
}

void TestMetaEffect::childrenStayInAscendingPriority()
{
    MetaEffect root(m_model.get(), 0, nullptr);
    for (quint32 p : {7u, 0xFFFFFFF0u, 1u, 3u})
        root.addChild(fixedChild(m_model.get(), 0, 0, p));
    QList<quint32> order;
    for (Effect* e : root.getEffects())
        order << e->getPriority();
    QCOMPARE(order, (QList<quint32>{1u, 3u, 7u, 0xFFFFFFF0u}));
    QCOMPARE(root.groupList().size(), 4);
}

void TestMetaEffect::listOperationsIgnoreNull()
{
    MetaEffect root(m_model.get(), 0, nullptr);
    root.addChild(nullptr);
    root.insertEffect(nullptr);
    root.removeEffect(nullptr);
    root.updateEffectTime(nullptr);
    QVERIFY(root.getEffects().isEmpty());

    auto* e = fixedChild(m_model.get(), 0, 0);
    root.insertEffect(e);
    root.insertEffect(e);
    QCOMPARE(root.getEffects().size(), 1);
    QCOMPARE(e->getEid(), -1);
}

void TestMetaEffect::resolvesLinksDepthFirst()
{
    MetaEffect root(m_model.get(), 0, nullptr);
    // Added in an order that makes C come first in the list.
    auto* c = fixedChild(m_model.get(), 0, 0, 0);
    auto* b = fixedChild(m_model.get(), 0, 1000, 1);
    auto* a = fixedChild(m_model.get(), 0, 2000, 2);
    a->setEid(1);
    b->setEid(2);
    c->setEid(3);
    b->setStartType(Effect::StartLinked);
    b->setStartLinkEid(1);
    b->setStartLinkStart(false);
    b->setStartLinkOffset(500);
    c->setStartType(Effect::StartLinked);
    c->setStartLinkEid(2);
    c->setStartLinkStart(true);
    c->setEndType(Effect::EndLinked);
    c->setEndLinkEid(1);
    c->setEndLinkStart(false);
    root.addChild(c);
    root.addChild(b);
    root.addChild(a);

    QSignalSpy done(&root, &MetaEffect::updateEffectTimesComplete);
    QSignalSpy length(&root, &Effect::cycleTimeChanged);
    root.updateEffectTimes();
    QCOMPARE(a->getBegin(), 0);
    QCOMPARE(a->getEnd(), 2000);
    QCOMPARE(b->getBegin(), 2500);
    QCOMPARE(b->getEnd(), 3500);
    QCOMPARE(c->getBegin(), 2500);
    QCOMPARE(c->getEnd(), 2000);
    QCOMPARE(root.getEnd(), 3500);
    QCOMPARE(root.getCycleTime(), 3500u);
    QCOMPARE(done.count(), 1);
    QCOMPARE(length.count(), 1);
    QCOMPARE(length.at(0).at(0).toUInt(), 3500u);

    // C's window never opens.
    root.setLoop(false);
    startShow(root);
    for (qint64 ms = Interval; ms <= 4000; ms += Interval)
        root.updateLights(at(ms), uint(ms / Interval));
    QCOMPARE(c->frames, 0);
    QVERIFY(a->frames > 0);
}

void TestMetaEffect::missingStartLinkBecomesFixedStart()
{
    MetaEffect root(m_model.get(), 0, nullptr);
    auto* e = fixedChild(m_model.get(), 700, 100);
    e->setStartType(Effect::StartLinked);
    e->setStartLinkEid(42);
    e->setBegin(900);
    root.addChild(e);
    QSignalSpy began(e, &Effect::beginChanged);
    root.updateEffectTimes();
    QCOMPARE(e->getStartType(), 0);
    QCOMPARE(e->getStartFixedTime(), 0u);
    QCOMPARE(e->getBegin(), 0);
    QCOMPARE(e->getEnd(), 100);
    QVERIFY(began.count() >= 1);

    // A save writes the fixed rule.
    auto* linked = fixedColorChild(m_model.get(), 700, 100, 1);
    linked->setStartType(Effect::StartLinked);
    linked->setStartLinkEid(42);
    root.addChild(linked);
    root.updateEffectTimes();
    const QString text = ShowElement::saved(*linked);
    QVERIFY(text.contains("\n<starttype>0</starttype>\n<startfixedtime>0</startfixedtime>\n"));
    QVERIFY(text.contains("\n<begin>0</begin>\n"));

    // A missing end link likewise becomes a fixed duration of 0.
    e->setEndType(Effect::EndLinked);
    e->setEndLinkEid(43);
    root.updateEffectTimes();
    QCOMPARE(e->getEndType(), 0);
    QCOMPARE(e->getEndFixedTime(), 0u);
    QCOMPARE(e->getEnd(), 0);
}

void TestMetaEffect::negativeLinkedBeginIsZero()
{
    MetaEffect root(m_model.get(), 0, nullptr);
    auto* a = fixedChild(m_model.get(), 0, 300);
    auto* b = fixedChild(m_model.get(), 0, 100);
    a->setEid(1);
    b->setStartType(Effect::StartLinked);
    b->setStartLinkEid(1);
    b->setStartLinkStart(false);
    b->setStartLinkOffset(-500);
    root.addChild(a);
    root.addChild(b);
    root.updateEffectTimes();
    QCOMPARE(b->getBegin(), 0);
    QCOMPARE(b->getEnd(), 100);
}

void TestMetaEffect::linkCyclesAreBroken()
{
    MetaEffect root(m_model.get(), 0, nullptr);
    auto* a = fixedColorChild(m_model.get(), 0, 1000, 0);
    auto* b = fixedColorChild(m_model.get(), 0, 400, 1);
    auto* self = fixedColorChild(m_model.get(), 0, 50, 2);
    a->setEid(1);
    b->setEid(2);
    self->setEid(3);
    a->setStartType(Effect::StartLinked);
    a->setStartLinkEid(2);
    a->setStartLinkStart(false);
    b->setStartType(Effect::StartLinked);
    b->setStartLinkEid(1);
    b->setStartLinkStart(false);
    self->setStartType(Effect::StartLinked);
    self->setStartLinkEid(3);
    self->setEndType(Effect::EndLinked);
    self->setEndLinkEid(3);
    root.addChild(a);
    root.addChild(b);
    root.addChild(self);
    const QString text = ShowElement::saved(root);

    root.updateEffectTimes();
    // A is computed first: its link to B is followed, and B's link back to A
    // closes the cycle, so B starts at 0.
    QCOMPARE(b->getStartType(), 0);
    QCOMPARE(b->getBegin(), 0);
    QCOMPARE(b->getEnd(), 400);
    QCOMPARE(a->getStartType(), 1);
    QCOMPARE(a->getBegin(), 400);
    QCOMPARE(a->getEnd(), 1400);
    QCOMPARE(self->getStartType(), 0);
    QCOMPARE(self->getEndType(), 0);
    QCOMPARE(self->getBegin(), 0);
    QCOMPARE(self->getEnd(), 0);
    QCOMPARE(root.getEnd(), 1400);

    // The same show read from a file is computed alike and plays.
    std::unique_ptr<MetaEffect> loaded(EffectFactory::loadShowString(text, m_model.get()));
    QVERIFY(loaded);
    QCOMPARE(loaded->getEffects().size(), 3);
    QCOMPARE(loaded->getEffect(3)->getStartType(), 1);
    loaded->updateEffectTimes();
    QCOMPARE(loaded->getEffect(1)->getBegin(), 400);
    QCOMPARE(loaded->getEffect(2)->getBegin(), 0);
    QCOMPARE(loaded->getEffect(3)->getEnd(), 0);
    QCOMPARE(loaded->getEnd(), 1400);
    startShow(*loaded);
    loaded->updateLights(at(500), 1);
    QVERIFY(loaded->getEffect(1)->getActive());
}

void TestMetaEffect::longLinkChainIsFollowedWithoutRecursion()
{
    // Each child starts at the end of the one before; the last of the chain
    // comes first in the list, so the whole chain is followed from there.
    // A walk that recursed per link overflowed the stack at this depth in
    // the sanitizer build.
    constexpr int Count = 40000;
    MetaEffect root(m_model.get(), 0, nullptr);
    for (int i = 0; i < Count; ++i) {
        auto* e = fixedChild(m_model.get(), 0, 1, quint32(Count - i));
        e->setEid(i + 1);
        if (i > 0) {
            e->setStartType(Effect::StartLinked);
            e->setStartLinkEid(i);
            e->setStartLinkStart(false);
        }
        root.insertEffect(e);
    }
    root.sortEffects();
    root.updateEffectTimes();
    QCOMPARE(root.getEffect(1)->getBegin(), 0);
    QCOMPARE(root.getEffect(Count)->getBegin(), Count - 1);
    QCOMPARE(root.getEnd(), Count);
}

void TestMetaEffect::childrenWithTheSameIdAreComputedOnce()
{
    MetaEffect root(m_model.get(), 0, nullptr);
    auto* first = fixedChild(m_model.get(), 100, 100, 1);
    auto* second = fixedChild(m_model.get(), 200, 100, 2);
    first->setEid(4);
    second->setEid(4);
    second->setBegin(7);
    second->setEnd(9);
    root.addChild(first);
    root.addChild(second);
    root.updateEffectTimes();
    QCOMPARE(first->getBegin(), 100);
    QCOMPARE(second->getBegin(), 7);
    QCOMPARE(second->getEnd(), 9);
}

void TestMetaEffect::endFollowsTheLatestChild()
{
    MetaEffect root(m_model.get(), 0, nullptr);
    auto* a = fixedChild(m_model.get(), 0, 0);
    a->setEnd(-1); // 4294967295 as unsigned
    auto* b = fixedChild(m_model.get(), 0, 0);
    b->setEnd(5000);
    root.addChild(b);
    QCOMPARE(root.getEnd(), 5000);
    root.addChild(a);
    QCOMPARE(root.getEnd(), -1);

    // A nested show's length change reaches its parent.
    MetaEffect parent(m_model.get(), 0, nullptr);
    auto* nested = new MetaEffect(m_model.get(), 0, nullptr);
    nested->setEndType(Effect::EndCycles);
    parent.addChild(nested);
    QSignalSpy done(&parent, &MetaEffect::updateEffectTimesComplete);
    nested->addChild(fixedChild(m_model.get(), 0, 1200));
    nested->updateEffectTimes();
    QVERIFY(done.count() >= 1);
    QCOMPARE(nested->getEnd(), 1200);
    QCOMPARE(parent.getEnd(), 1200);
}

void TestMetaEffect::loopRestartsTheShowAtItsEnd()
{
    MetaEffect root(m_model.get(), 0, nullptr);
    auto* whole = fixedChild(m_model.get(), 0, 3500);
    auto* late = fixedChild(m_model.get(), 1000, 500);
    root.addChild(whole);
    root.addChild(late);
    root.updateEffectTimes();
    QCOMPARE(root.getEnd(), 3500);

    startShow(root);
    qint64 ms = 0;
    for (ms = Interval; ms < 3500; ms += Interval) {
        root.updateLights(at(ms), uint(ms / Interval));
        QCOMPARE(root.getTotalElapsedTime(), ms);
    }
    QCOMPARE(whole->drawnTotal, 3475);
    // Show time 3500: the clock restarts and reads one frame interval.
    root.updateLights(at(3500), 140);
    QCOMPARE(root.getTotalElapsedTime(), Interval);
    QCOMPARE(whole->drawnTotal, 0);
    QCOMPARE(whole->getStartDateTime(), at(3500));
    QVERIFY(!late->getActive());
    root.updateLights(at(3525), 141);
    QCOMPARE(root.getTotalElapsedTime(), 2 * Interval);
    QCOMPARE(whole->drawnTotal, Interval);

    // A late frame restarts too (show time beyond the end).
    root.updateLights(at(3525 + 5000), 142);
    QCOMPARE(root.getTotalElapsedTime(), 5000);
    // ... and so does every frame while the show time is past the end.
    root.updateLights(at(3525 + 5000 + Interval), 143);
    QCOMPARE(root.getTotalElapsedTime(), Interval);
}

void TestMetaEffect::withoutLoopTheShowGoesDark()
{
    auto model = MapModelFixture::newModel();
    const QList<quint64> lights = addLights(model.get(), 2);
    const quint64 gid = addGroup(model.get(), SynchronizedGroup, lights);

    MetaEffect root(model.get(), 0, nullptr);
    root.setLoop(false);
    auto* red = new FixedColorEffect(model.get(), gid, nullptr);
    red->setColor(VtColor::fromRgb8(255, 0, 0));
    red->setEndFixedTime(3500);
    red->init();
    root.addChild(red);
    root.updateEffectTimes();
    startShow(root);

    startFrame(model.get());
    root.updateLights(at(100), 4);
    QCOMPARE(light(model.get(), lights.at(0))->getVtColor().red8(), 255);
    QVERIFY(red->getActive());

    for (qint64 ms : {3500, 3600, 10000}) {
        startFrame(model.get());
        root.updateLights(at(ms), uint(ms / Interval));
        QVERIFY(!red->getActive());
        QVERIFY(light(model.get(), lights.at(0))->getVtColor().isBlack());
        QCOMPARE(root.getTotalElapsedTime(), ms);
    }
}

void TestMetaEffect::childDrawsAtRaisedPriority()
{
    MetaEffect root(m_model.get(), 0, nullptr);
    root.setPriority(4);
    auto* child = fixedChild(m_model.get(), 0, 1000, 0);
    root.addChild(child);
    root.updateEffectTimes();
    startShow(root);
    child->frames = 0;
    root.updateLights(at(Interval), 1);
    QCOMPARE(child->frames, 1);
    QCOMPARE(child->drawnPriority, 4u);
    QCOMPARE(child->getPriority(), 0u);
}

void TestMetaEffect::childClosingDuringFadeOutEndsClear()
{
    MetaEffect root(m_model.get(), 0, nullptr);
    root.setLoop(false);
    auto* child = fixedChild(m_model.get(), 0, 1000);
    child->setFadeOut(500);
    root.addChild(child);
    root.updateEffectTimes();
    startShow(root);
    child->frames = 0;
    root.updateLights(at(900), 1);
    QVERIFY(child->getActive());
    QCOMPARE(child->drawnTransparency, 0.8);
    root.updateLights(at(1000), 2);
    QVERIFY(!child->getActive());
    QCOMPARE(child->getTransparency(), 0.0);
    QCOMPARE(child->frames, 1);
}

void TestMetaEffect::restartRequestRestartsNextFrame()
{
    MetaEffect root(m_model.get(), 0, nullptr);
    auto* child = fixedChild(m_model.get(), 0, 5000);
    root.addChild(child);
    root.updateEffectTimes();
    startShow(root);
    root.updateLights(at(1000), 1);
    QCOMPARE(child->drawnTotal, 1000);
    root.resetStartDateTime();
    root.updateLights(at(1040), 2);
    QCOMPARE(root.getTotalElapsedTime(), 40);
    QCOMPARE(child->drawnTotal, 0);
    root.updateLights(at(1080), 3);
    QCOMPARE(root.getTotalElapsedTime(), 80);
}

void TestMetaEffect::brightnessDimsEveryLight()
{
    auto model = MapModelFixture::newModel();
    const QList<quint64> lights = addLights(model.get(), 2);
    const quint64 gid = addGroup(model.get(), SynchronizedGroup, {lights.at(0)});

    MetaEffect root(model.get(), 0, nullptr);
    auto* red = new FixedColorEffect(model.get(), gid, nullptr);
    red->setColor(VtColor::fromRgb8(255, 0, 0));
    red->setEndFixedTime(5000);
    red->init();
    root.addChild(red);
    root.updateEffectTimes();
    startShow(root);

    Light* coloured = light(model.get(), lights.at(0));
    Light* other = light(model.get(), lights.at(1));
    for (double brightness : {0.5, 1.0, 1.5}) {
        root.setBrightness(brightness);
        startFrame(model.get());
        // A light no child colours, given a colour by other means.
        other->setVtColor(VtColor::fromRgb8(255, 255, 255));
        root.updateLights(at(100), 1);
        const double expected = brightness < 1.0 ? brightness : 1.0;
        QVERIFY(qAbs(coloured->getVtColor().valueF() - expected) < 1e-6);
        QCOMPARE(coloured->getVtColor().green8(), 0);
        QVERIFY(qAbs(other->getVtColor().valueF() - expected) < 1e-6);
    }
}

void TestMetaEffect::mapChangeRetakesOnlyTheLightList()
{
    auto model = MapModelFixture::newModel();
    const QList<quint64> lights = addLights(model.get(), 3);
    MetaEffect root(model.get(), 0, nullptr);
    root.setBrightness(0.5);
    auto* child = fixedChild(model.get(), 0, 100000);
    root.addChild(child);
    root.updateEffectTimes();
    startShow(root);
    root.updateLights(at(1000), 1);
    QCOMPARE(root.getLightList().size(), 3);

    // The held list names a deleted light: the frame must take the list
    // again (AddressSanitizer reports the use otherwise), and the show's
    // clock keeps running.
    model->deleteLight(lights.at(1));
    root.updateLights(at(1040), 2);
    QCOMPARE(root.getLightList().size(), 2);
    QCOMPARE(root.getTotalElapsedTime(), 1040);
    QCOMPARE(child->drawnTotal, 1040);
}

void TestMetaEffect::nestedShowPlaysInItsParentsWindow_data()
{
    QTest::addColumn<uint>("begin");
    QTest::addColumn<bool>("initChildren");
    // A show opened from a file gets no initChildren(); one bound to a new
    // map does.
    QTest::newRow("at 0, show opened") << 0u << false;
    QTest::newRow("at 0, map loaded") << 0u << true;
    QTest::newRow("at 3 s, show opened") << 3000u << false;
    QTest::newRow("at 3 s, map loaded") << 3000u << true;
}

void TestMetaEffect::nestedShowPlaysInItsParentsWindow()
{
    QFETCH(uint, begin);
    QFETCH(bool, initChildren);

    MetaEffect root(m_model.get(), 0, nullptr);
    auto* nested = new MetaEffect(m_model.get(), 0, nullptr);
    auto* first = fixedChild(m_model.get(), 0, 500);
    auto* second = fixedChild(m_model.get(), 500, 500);
    nested->addChild(first);
    nested->addChild(second);
    nested->updateEffectTimes();
    nested->setStartFixedTime(begin);
    nested->setEndType(Effect::EndCycles);
    nested->setEndCycleCount(2);
    root.addChild(nested);
    root.addChild(fixedChild(m_model.get(), 0, 6000));
    root.updateEffectTimes();
    QVERIFY(nested->isNested());
    // Its cycle is its children's span; two of them make its window.
    QCOMPARE(nested->getCycleTime(), 1000u);
    QCOMPARE(nested->getBegin(), int(begin));
    QCOMPARE(nested->getEnd(), int(begin) + 2000);

    startShow(root);
    if (initChildren)
        root.initChildren();
    QCOMPARE(nested->getBegin(), int(begin));
    QCOMPARE(nested->getEnd(), int(begin) + 2000);
    QCOMPARE(root.getBegin(), 0);
    QCOMPARE(root.getEnd(), 6000);

    // Which child draws, by time since the window opened: the nested clock
    // counts from there and loops at its children's end.
    QHash<qint64, RecordingEffect*> expected{
        {-1000, nullptr}, {250, first}, {750, second}, {1250, first}, {1750, second}, {2250, nullptr}};
    uint frame = 1;
    for (qint64 ms = Interval; ms < 6000; ms += Interval, ++frame) {
        const int firstFrames = first->frames;
        const int secondFrames = second->frames;
        root.updateLights(at(ms), frame);
        const qint64 local = ms - qint64(begin);
        if (!expected.contains(local))
            continue;
        RecordingEffect* drawing = expected.value(local);
        const QByteArray where = QByteArray::number(local) + " ms into the window";
        QVERIFY2((first->frames > firstFrames) == (drawing == first), where.constData());
        QVERIFY2((second->frames > secondFrames) == (drawing == second), where.constData());
    }
}

void TestMetaEffect::stopChildrenStopsNestedShowsToo()
{
    // A nested child left active would run on from its old clock when the
    // nested window opens again after a seek, a pause or an export.
    MetaEffect root(m_model.get(), 0, nullptr);
    auto* nested = new MetaEffect(m_model.get(), 0, nullptr);
    auto* inner = fixedChild(m_model.get(), 0, 1000);
    nested->addChild(inner);
    nested->updateEffectTimes();
    nested->setEndType(Effect::EndCycles);
    nested->setEndCycleCount(2);
    root.addChild(nested);
    auto* outer = fixedChild(m_model.get(), 0, 2000);
    root.addChild(outer);
    root.updateEffectTimes();
    startShow(root);
    root.updateLights(at(Interval), 1);
    QVERIFY(nested->getActive());
    QVERIFY(inner->getActive());
    QVERIFY(outer->getActive());

    root.stopChildren();
    QVERIFY(!nested->getActive());
    QVERIFY(!inner->getActive());
    QVERIFY(!outer->getActive());
}

void TestMetaEffect::nestedShowOpenedPastItsLengthStandsOnItsLoop_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<qint64>("pausedAt");
    QTest::addColumn<qint64>("seekTo");
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<qint64>("clock");
    // Depth 1: the pulse plays 5-25 s in the show, so at 18 s it is 13 s in,
    // 4 s into its third loop: 2.5 s into blue.
    QTest::newRow("paused at 15 s, on to 18 s") << 1 << qint64(15000) << qint64(18000) << "blue" << qint64(2500);
    QTest::newRow("paused at 17 s, on to 18 s") << 1 << qint64(17000) << qint64(18000) << "blue" << qint64(2500);
    QTest::newRow("paused at 20 s, back to 18 s") << 1 << qint64(20000) << qint64(18000) << "blue" << qint64(2500);
    QTest::newRow("on a loop boundary") << 1 << qint64(17000) << qint64(18500) << "red" << qint64(0);
    QTest::newRow("within the first loop") << 1 << qint64(17000) << qint64(7000) << "blue" << qint64(500);
    QTest::newRow("on the pulse's begin") << 1 << qint64(17000) << qint64(5000) << "red" << qint64(0);
    QTest::newRow("before the pulse's begin") << 1 << qint64(17000) << qint64(4000) << "" << qint64(-1);
    QTest::newRow("after the pulse's end") << 1 << qint64(17000) << qint64(26000) << "" << qint64(-1);
    // Depth 2: a looping show of 11 s plays 2-27 s in the show and holds the
    // pulse at 1-10 s; at 18 s it is 5 s into its second loop, the pulse 4 s.
    QTest::newRow("twice nested, paused at 15 s") << 2 << qint64(15000) << qint64(18000) << "blue" << qint64(2500);
    QTest::newRow("twice nested, paused at 17 s") << 2 << qint64(17000) << qint64(18000) << "blue" << qint64(2500);
    QTest::newRow("twice nested, on the pulse's boundary") << 2 << qint64(17000) << qint64(18500) << "red" << qint64(0);
    QTest::newRow("twice nested, pulse's second loop") << 2 << qint64(17000) << qint64(19000) << "red" << qint64(500);
    QTest::newRow("twice nested, before the pulse's begin") << 2 << qint64(17000) << qint64(13500) << "" << qint64(-1);
    QTest::newRow("twice nested, after the pulse's end") << 2 << qint64(17000) << qint64(23500) << "" << qint64(-1);
}

void TestMetaEffect::nestedShowOpenedPastItsLengthStandsOnItsLoop()
{
    // A seek stops every effect and draws one frame: a looping nested show
    // then opens with its clock past its length. It stands where play has it
    // at that time, not where the show happened to be stopped.
    QFETCH(int, depth);
    QFETCH(qint64, pausedAt);
    QFETCH(qint64, seekTo);
    QFETCH(QString, drawing);
    QFETCH(qint64, clock);

    MetaEffect root(m_model.get(), 0, nullptr);
    root.addChild(fixedChild(m_model.get(), 0, 30000));
    Pulse pulse;
    if (depth == 1) {
        pulse = addPulse(m_model.get(), root, 5000, 20000);
    } else {
        auto* outer = new MetaEffect(m_model.get(), 0, nullptr);
        outer->addChild(fixedChild(m_model.get(), 0, 11000));
        pulse = addPulse(m_model.get(), *outer, 1000, 9000);
        outer->updateEffectTimes();
        outer->setStartFixedTime(2000);
        outer->setEndFixedTime(25000);
        root.addChild(outer);
    }
    root.updateEffectTimes();
    QCOMPARE(pulse.show->getCycleTime(), 4500u);
    QCOMPARE(root.getEnd(), 30000);

    startShow(root);
    uint frame = 1;
    for (qint64 ms = Interval; ms <= pausedAt; ms += Interval)
        root.updateLights(at(ms), frame++);

    // The seek frame, then the first frame after resuming from there, which
    // a minute later sets the show's clock to the seek's time.
    const qint64 resumedAt = 60000;
    for (const qint64 ms : {seekTo, seekTo + Interval}) {
        const int redFrames = pulse.red->frames;
        const int blueFrames = pulse.blue->frames;
        root.stopChildren();
        if (ms != seekTo)
            root.setStartDateTime(at(resumedAt - seekTo));
        root.updateLights(at(ms == seekTo ? ms : resumedAt + Interval), frame++);
        const QByteArray where = QByteArray::number(ms) + " ms into the show";
        QVERIFY2((pulse.red->frames > redFrames) == (drawing == "red"), where.constData());
        QVERIFY2((pulse.blue->frames > blueFrames) == (drawing == "blue"), where.constData());
        if (drawing.isEmpty())
            continue;
        const RecordingEffect* drawn = drawing == "red" ? pulse.red : pulse.blue;
        QCOMPARE(drawn->drawnTotal, clock + (ms - seekTo));
    }
}

void TestMetaEffect::nestedShowStartingOverStartsItsEffectsAnew_data()
{
    QTest::addColumn<uint>("nestedBegin");
    QTest::addColumn<uint>("nestedDuration");
    QTest::addColumn<bool>("twiceNested");
    // The show loops at 30 s. A nested show whose window closes before then
    // opens again in the next time round; one that spans the whole show is
    // restarted with it while it plays.
    QTest::newRow("window opens again") << 5000u << 20000u << false;
    QTest::newRow("restarted while playing") << 0u << 30000u << false;
    QTest::newRow("twice nested, window opens again") << 5000u << 20000u << true;
    QTest::newRow("twice nested, restarted while playing") << 0u << 30000u << true;
}

void TestMetaEffect::nestedShowStartingOverStartsItsEffectsAnew()
{
    // Every time round a looping show plays alike: the effects of a nested
    // show start with fresh clocks whenever the nested show starts over.
    QFETCH(uint, nestedBegin);
    QFETCH(uint, nestedDuration);
    QFETCH(bool, twiceNested);

    MetaEffect root(m_model.get(), 0, nullptr);
    root.addChild(fixedChild(m_model.get(), 0, 30000));
    auto* nested = new MetaEffect(m_model.get(), 0, nullptr);
    nested->setLoop(false);
    RecordingEffect* effect = fixedChild(m_model.get(), 0, nestedDuration);
    if (twiceNested) {
        auto* inner = new MetaEffect(m_model.get(), 0, nullptr);
        inner->setLoop(false);
        inner->addChild(effect);
        inner->updateEffectTimes();
        inner->setStartFixedTime(0);
        inner->setEndFixedTime(nestedDuration);
        nested->addChild(inner);
    } else {
        nested->addChild(effect);
    }
    nested->updateEffectTimes();
    nested->setStartFixedTime(nestedBegin);
    nested->setEndFixedTime(nestedDuration);
    root.addChild(nested);
    root.updateEffectTimes();
    QCOMPARE(root.getEnd(), 30000);

    // The effect begins with the nested show (and the inner one with it):
    // its clock reads the nested show's, the first time round and the next.
    startShow(root);
    int drawn[2] = {0, 0};
    uint frame = 1;
    for (qint64 ms = Interval; ms < 60000; ms += Interval) {
        const int frames = effect->frames;
        root.updateLights(at(ms), frame++);
        if (effect->frames == frames)
            continue;
        const QByteArray where = QByteArray::number(ms) + " ms after the start";
        QVERIFY2(effect->drawnTotal == nested->getTotalElapsedTime(), where.constData());
        ++drawn[ms < 30000 ? 0 : 1];
    }
    QVERIFY(drawn[0] > 100);
    QVERIFY(drawn[1] > 100);
}

void TestMetaEffect::kindsOpenedPastTheirCycleStandOnTheirLastBoundary_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("pausedAt");
    QTest::addColumn<qint64>("seekTo");
    QTest::addColumn<qint64>("cycle");
    // Each effect plays 5-25 s in the show. Its clock after a seek, and
    // after resuming from there, reads the time since its begin modulo the
    // cycle it starts over by itself (0: none; -1: the sparkle's wait + 1).
    const QString film = QStringLiteral("<type>Animation</type><fps>2</fps><smooth>0</smooth>"
                                         "<animationdir>%folder4</animationdir>");
    QTest::newRow("Animation, back into its second loop") << film << qint64(17000) << qint64(7500) << qint64(2000);
    QTest::newRow("Animation, on into its seventh loop") << film << qint64(17000) << qint64(18200) << qint64(2000);
    QTest::newRow("Animation, on a loop boundary") << film << qint64(17000) << qint64(9000) << qint64(2000);
    QTest::newRow("Animation, paused before its begin") << film << qint64(3000) << qint64(7500) << qint64(2000);
    QTest::newRow("Animation, within its first loop") << film << qint64(17000) << qint64(6000) << qint64(2000);
    // Ten frames of 33 ms: the film starts over at 330 ms, not at its
    // cycle time of 333.
    QTest::newRow("Animation at 30 fps") << QStringLiteral("<type>Animation</type><fps>30</fps>"
                                                           "<animationdir>%folder10</animationdir>")
                                         << qint64(17000) << qint64(7500) << qint64(330);
    const QString rainbow = QStringLiteral(
        "<type>Custom Rainbow</type><groupoffset>0</groupoffset>"
        "<color_0>aRgb;1;0;#ffffffff00000000</color_0><duration_0>1</duration_0><fade_0>0.5</fade_0>"
        "<color_1>aRgb;1;0;#ffff00000000ffff</color_1><duration_1>2</duration_1><fade_1>1</fade_1>");
    QTest::newRow("Custom Rainbow, back") << rainbow << qint64(20000) << qint64(7500) << qint64(4500);
    QTest::newRow("Custom Rainbow, on") << rainbow << qint64(6000) << qint64(18000) << qint64(4500);
    QTest::newRow("Sparkle") << QStringLiteral("<type>Sparkle</type>") << qint64(17000) << qint64(7500)
                             << qint64(-1);
    QTest::newRow("looping nested show")
        << QStringLiteral("<type>Meta Effect</type><loop>1</loop><effect><type>Fixed Color</type>"
                          "<gid>%gid</gid><endfixedtime>4500</endfixedtime><end>4500</end></effect>")
        << qint64(17000) << qint64(7500) << qint64(4500);
    // A kind whose cycle is its clock modulo its length keeps the clock.
    QTest::newRow("Image Scroll") << QStringLiteral("<type>Image Scroll</type><cycletime>2</cycletime>")
                                  << qint64(17000) << qint64(7500) << qint64(0);
}

void TestMetaEffect::kindsOpenedPastTheirCycleStandOnTheirLastBoundary()
{
    // A seek stops every effect and draws one frame; resuming stops them
    // again and plays on. An effect that starts its own cycle over from its
    // previous frame would start it from wherever the show was stopped: it
    // stands on its cycle's last boundary since its begin instead (with no
    // frame interval known, on an exact multiple of its cycle).
    QFETCH(QString, kind);
    QFETCH(qint64, pausedAt);
    QFETCH(qint64, seekTo);
    QFETCH(qint64, cycle);
    KindInShow show(kind);
    QVERIFY(show.ready());
    MetaEffect* root = show.root.get();
    QCOMPARE(root->getEffects().size(), 1);
    Effect* effect = root->getEffects().first();
    QCOMPARE(effect->getBegin(), 5000);
    QCOMPARE(effect->getEnd(), 25000);

    startShow(*root);
    uint frame = 1;
    for (qint64 ms = Interval; ms <= pausedAt; ms += Interval)
        root->updateLights(at(ms), frame++);

    // The seek frame, then the first frame after resuming from there, which
    // a minute later sets the show's clock to the seek's time.
    const qint64 resumedAt = 60000;
    for (const qint64 ms : {seekTo, seekTo + Interval}) {
        qint64 length = cycle;
        if (auto* sparkle = qobject_cast<SparkleBase*>(effect))
            length = qint64(sparkle->getNextWait()) + 1;
        root->stopChildren();
        if (ms != seekTo)
            root->setStartDateTime(at(resumedAt - seekTo));
        root->updateLights(at(ms == seekTo ? ms : resumedAt + Interval), frame++);
        const qint64 sinceBegin = ms - 5000;
        QVERIFY(effect->getActive());
        QCOMPARE(effect->getTotalElapsedTime(), length > 0 ? sinceBegin % length : sinceBegin);
    }
}

void TestMetaEffect::seekStandsWherePlayStands_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("lights");
    // Frames of play.
    QTest::addColumn<qint64>("interval");
    // The fewest different pictures play shows.
    QTest::addColumn<int>("pictures");
    // The first target.
    QTest::addColumn<qint64>("from");
    const QString film = QStringLiteral("<type>Animation</type><fps>2</fps><smooth>0</smooth>"
                                         "<animationdir>%folder4</animationdir>");
    // Kinds that start a cycle of their own over.
    QTest::newRow("Animation") << film << int(KindInShow::Set) << Interval << 4 << qint64(4000);
    QTest::newRow("Animation at 30 fps")
        << QStringLiteral("<type>Animation</type><fps>30</fps><animationdir>%folder10</animationdir>")
        << int(KindInShow::Set) << Interval << 4 << qint64(4000);
    // 40 frames of 16 ms: the frame where play starts the film over shows
    // frame 0, where one interval into it shows frame 1.
    const QString shortFilm = QStringLiteral("<type>Animation</type><fps>60</fps><smooth>0</smooth>"
                                              "<animationdir>%folder40</animationdir>");
    QTest::newRow("Animation of 40 frames at 60 fps")
        << shortFilm << int(KindInShow::Set) << Interval << 4 << qint64(4000);
    const QString rainbow = QStringLiteral(
        "<type>Custom Rainbow</type><groupoffset>0</groupoffset>"
        "<color_0>aRgb;1;0;#ffffffff00000000</color_0><duration_0>1</duration_0><fade_0>0.5</fade_0>"
        "<color_1>aRgb;1;0;#ffff00000000ffff</color_1><duration_1>2</duration_1><fade_1>1</fade_1>");
    QTest::newRow("Custom Rainbow") << rainbow << int(KindInShow::Set) << Interval << 4 << qint64(4000);
    // Red fading to blue in 0.3 s, blue back in 0.7 s: the cycle starts in
    // a fade, so each frame of it has a colour of its own.
    const QString fadeFirst = QStringLiteral(
        "<type>Custom Rainbow</type><groupoffset>0</groupoffset>"
        "<color_0>aRgb;1;0;#ffffffff00000000</color_0><duration_0>0</duration_0><fade_0>0.3</fade_0>"
        "<color_1>aRgb;1;0;#ffff00000000ffff</color_1><duration_1>0</duration_1><fade_1>0.7</fade_1>");
    QTest::newRow("Custom Rainbow starting in a fade, 100 ms frames")
        << fadeFirst << int(KindInShow::Set) << qint64(100) << 4 << qint64(4000);
    // Each frame draws the same random numbers, so every burst sparkles
    // the same lights and waits the same time; a sparkle shows in its own
    // frame and is gone in the next. Play's first
    // wait is 0, so the first burst comes at 5025 ms; no seek can know that
    // wait, drawn when the effect was set up, so the seeks begin after it.
    QTest::newRow("Sparkle")
        << QStringLiteral("<type>Sparkle</type><density>1000</density><decay>250</decay><cycletime>5</cycletime>"
                          "<sparklecolor>aRgb;1;0;#ffffffffffffffff</sparklecolor>")
        << int(KindInShow::Set) << Interval << 2 << qint64(5050);
    // The first film runs on across each of the show's restarts, the second
    // opens anew after it. A nested show's file holds its effects' times.
    const QString filmsOf = QStringLiteral(
        "<type>Meta Effect</type><loop>1</loop>"
        "<effect>%1<gid>%gid</gid><endfixedtime>4500</endfixedtime><end>4500</end></effect>"
        "<effect>%1<gid>%gid</gid><startfixedtime>1000</startfixedtime><begin>1000</begin>"
        "<endfixedtime>2000</endfixedtime><end>3000</end></effect>");
    const QString films = filmsOf.arg(film);
    QTest::newRow("looping show of films") << films << int(KindInShow::Set) << Interval << 4 << qint64(4000);
    QTest::newRow("looping show in a looping show")
        << QStringLiteral("<type>Meta Effect</type><loop>1</loop><effect>%1<startfixedtime>500</startfixedtime>"
                          "<begin>500</begin><endfixedtime>7000</endfixedtime><end>7500</end></effect>")
               .arg(films)
        << int(KindInShow::Set) << Interval << 4 << qint64(4000);
    QTest::newRow("looping show of short films")
        << filmsOf.arg(shortFilm) << int(KindInShow::Set) << Interval << 4 << qint64(4000);
    QTest::newRow("looping show of rainbows starting in a fade")
        << filmsOf.arg(fadeFirst) << int(KindInShow::Set) << qint64(100) << 4 << qint64(4000);
    // Kinds whose picture follows the time since their begin, cycle by cycle.
    QTest::newRow("Image Scroll")
        << QStringLiteral("<type>Image Scroll</type><imagefile>%image</imagefile><cycletime>1.7</cycletime>"
                          "<startx>0</startx><starty>0</starty><endx>1</endx><endy>1</endy>")
        << int(KindInShow::Set) << Interval << 4 << qint64(4000);
    QTest::newRow("Text") << QStringLiteral("<type>Text</type><cycletime>2.3</cycletime>")
                          << int(KindInShow::Set) << Interval << 4 << qint64(4000);
    QTest::newRow("XY Burst") << QStringLiteral("<type>XYBurst</type><cycletime>1.3</cycletime>")
                              << int(KindInShow::Set) << Interval << 4 << qint64(4000);
    QTest::newRow("XY Spiral") << QStringLiteral("<type>XYSpiral</type><cycletime>1.3</cycletime>")
                               << int(KindInShow::Set) << Interval << 4 << qint64(4000);
    QTest::newRow("Chasing Rainbow") << QStringLiteral("<type>Chasing Rainbow</type><cycletime>1.3</cycletime>")
                                     << int(KindInShow::Chase) << Interval << 4 << qint64(4000);
    QTest::newRow("Streak") << QStringLiteral("<type>Streak</type><cycletime>1.3</cycletime>")
                            << int(KindInShow::Chase) << Interval << 4 << qint64(4000);
    QTest::newRow("Sweep") << QStringLiteral("<type>Sweep</type><cycletime>1.3</cycletime>")
                           << int(KindInShow::Chase) << Interval << 4 << qint64(4000);
    QTest::newRow("Cross Fade") << QStringLiteral("<type>Cross Fade</type><time>1.3</time>")
                                << int(KindInShow::Set) << Interval << 4 << qint64(4000);
    QTest::newRow("White Cross Fade") << QStringLiteral("<type>White Cross Fade</type><time>1.3</time>"
                                                         "<intensityStart>0</intensityStart><intensityEnd>1</intensityEnd>")
                                      << int(KindInShow::Set) << Interval << 4 << qint64(4000);
}

void TestMetaEffect::seekStandsWherePlayStands()
{
    // Play restarts a cycle from its previous frame, one frame interval
    // short of the cycle, each time round, and draws the restart in the
    // frame that makes it. A seek to any frame (paused or playing: the
    // show's clock is set to the target) and every frame played on after
    // it show each effect's clock and each light's colour where continuous
    // play from the start has them, wherever the show was before: the
    // frames where play starts a cycle over included.
    QFETCH(QString, kind);
    QFETCH(int, lights);
    QFETCH(qint64, interval);
    QFETCH(int, pictures);
    QFETCH(qint64, from);
    KindInShow playing(kind, KindInShow::Lights(lights));
    KindInShow seeking(kind, KindInShow::Lights(lights));
    QVERIFY(playing.ready());
    QVERIFY(seeking.ready());
    constexpr qint64 Length = 25000;

    QHash<qint64, QString> played;
    playing.root->setFrameInterval(quint32(interval));
    startShow(*playing.root);
    uint frame = 1;
    for (qint64 ms = interval; ms < Length; ms += interval)
        played.insert(ms, playing.frame(at(ms), frame++));
    // The effect draws, and draws something else as time goes on.
    QSet<QString> seenPictures;
    for (const QString& seen : qAsConst(played))
        seenPictures.insert(seen.section(QLatin1Char('|'), 1));
    QVERIFY2(seenPictures.size() >= pictures, qPrintable(played.value(6000)));

    MetaEffect& root = *seeking.root;
    root.setFrameInterval(quint32(interval));
    startShow(root);
    for (qint64 ms = interval; ms <= 17000; ms += interval)
        seeking.frame(at(ms), frame++);
    qint64 wall = Length;
    // A seek to every frame of play.
    for (qint64 target = from; target < Length; target += interval) {
        root.stopChildren();
        const QString seen = seeking.frame(root.getStartDateTime().addMSecs(target), frame++);
        QCOMPARE(QString::number(target) + QLatin1String(": ") + seen,
                 QString::number(target) + QLatin1String(": ") + played.value(target));
        // Resumed later on the wall clock, from the target.
        wall += 60000;
        root.stopChildren();
        root.setStartDateTime(at(wall - target));
        for (qint64 on = interval; on <= 3 * interval && target + on < Length; on += interval) {
            const QString next = seeking.frame(at(wall + on), frame++);
            QCOMPARE(QString::number(target + on) + QLatin1String(": ") + next,
                     QString::number(target + on) + QLatin1String(": ") + played.value(target + on));
        }
    }
}

void TestMetaEffect::removedChildStillTriggersFormerParent()
{
    MetaEffect root(m_model.get(), 0, nullptr);
    auto* kept = fixedChild(m_model.get(), 0, 100);
    auto* removed = fixedChild(m_model.get(), 0, 100);
    root.addChild(kept);
    root.addChild(removed);
    root.removeEffect(removed);
    QCOMPARE(root.getEffects(), QList<Effect*>{kept});
    std::unique_ptr<Effect> owned(removed);

    QSignalSpy done(&root, &MetaEffect::updateEffectTimesComplete);
    emit removed->cycleTimeChanged(2000);
    QCOMPARE(done.count(), 1);
}

void TestMetaEffect::deletesListedChildrenOnly()
{
    QPointer<Effect> listed;
    QPointer<Effect> grandchild;
    {
        MetaEffect root(m_model.get(), 0, nullptr);
        auto* nested = new MetaEffect(m_model.get(), 0, nullptr);
        auto* inner = fixedChild(m_model.get(), 0, 10);
        nested->addChild(inner);
        grandchild = inner;
        auto* child = fixedChild(m_model.get(), 0, 10);
        listed = child;
        root.addChild(nested);
        root.addChild(child);

        // Taken out and deleted by the caller, as the show editor does.
        auto* removed = fixedChild(m_model.get(), 0, 10);
        root.addChild(removed);
        root.removeEffect(removed);
        delete removed;
    }
    QVERIFY(listed.isNull());
    QVERIFY(grandchild.isNull());

    MetaEffect emptied(m_model.get(), 0, nullptr);
    emptied.addChild(fixedChild(m_model.get(), 0, 10));
    emptied.deleteAllChildren();
    QVERIFY(emptied.getEffects().isEmpty());
}

void TestMetaEffect::readsOwnElementsAndSkipsOthers()
{
    const QString text = QStringLiteral(
        "<effect>\n<type>Meta Effect</type>\n<gid>12</gid>\n<brightness>0.25</brightness>\n"
        "<loop>0</loop>\n<version>9</version>\n<effect>\n<type>Fixed Color</type>\n<priority>3</priority>\n"
        "</effect>\n<effect>\n<type>Meta Effect</type>\n<brightness>x</brightness>\n<loop>y</loop>\n"
        "<priority>1</priority>\n</effect>\n</effect>\n");
    std::unique_ptr<MetaEffect> show(EffectFactory::loadShowString(text, m_model.get()));
    QVERIFY(show);
    QCOMPARE(show->getGid(), quint64(12));
    QCOMPARE(show->getBrightness(), 0.25);
    QVERIFY(!show->getLoop());
    QCOMPARE(show->getEffects().size(), 2);
    auto* nested = qobject_cast<MetaEffect*>(show->getEffects().at(0));
    QVERIFY(nested);
    QCOMPARE(nested->getBrightness(), 1.0);
    QVERIFY(nested->getLoop());
    // Ids in document order, the list in priority order.
    QCOMPARE(nested->getEid(), 2);
    QCOMPARE(show->getEffects().at(1)->getEid(), 1);

    QString children;
    QTextStream stream(&children);
    show->internalSave(stream);
    stream.flush();
    QVERIFY(children.startsWith("<effect>\n<type>Meta Effect</type>"));
    QCOMPARE(children.count("<version>"), 1);
}

QTEST_GUILESS_MAIN(TestMetaEffect)
#include "tst_metaeffect.moc"
