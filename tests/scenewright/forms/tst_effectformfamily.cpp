/*
 * Checks the effect form factory against the effects library. For each of the effect type numbers
 * 0 to 17 it tests whether a form exists, which widget class is built, whether the maker takes the
 * map and whether the window stays on top. Type numbers outside 0 to 17, and Meta Effect, get no
 * form and cannot be given one through setMaker. Every library name must survive the trip name to
 * type to name and must have a form, except the composite Meta Effect. A last table fixes how the
 * editor offers each type. The tests that query makers call EffectFormFactory::reset() first, so
 * each row sees the table that reset leaves.
 */
#include "effectfactory.h"
#include "effectformfactory.h"
#include "settingsfolder.h"
#include "showfixture.h"

#include <QWidget>
#include <QtTest>

// Every effect kind gets its own parameter form from the show editor's
// factory, with the arguments and window flag of its family.
class TestEffectFormFamily : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyKindHasItsOwnForm_data();
    void everyKindHasItsOwnForm();
    void otherTypesGetNone_data();
    void otherTypesGetNone();
    void everyLibraryKindButTheCompositeHasAForm();
    void eachKindIsOfferedAsTheEditorOffersIt_data();
    void eachKindIsOfferedAsTheEditorOffersIt();

private:
    // The shown map, loaded once and handed to both effectMaker and makeForm.
    std::unique_ptr<MapModel> m_model;
};

void TestEffectFormFamily::initTestCase()
{
    SettingsFolder::isolate();
    m_model = ShowFixture::loadMap();
    QVERIFY(m_model);
}

void TestEffectFormFamily::everyKindHasItsOwnForm_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("form"); // empty: no form
    QTest::addColumn<bool>("takesMap");
    QTest::addColumn<bool>("onTop");
    // One entry per type number in order 0 to 17: library kind name, expected form class name
    // (empty only for Meta Effect), whether the maker takes the map, and whether the form stays on
    // top.
    const struct
    {
        int type;
        const char* kind;
        const char* form;
        bool takesMap;
        bool onTop;
    } family[] = {
        {0, "Fixed Color", "FixedColorWidget", true, true},
        {1, "Chasing Rainbow", "ChasingRainbowWidget", true, false},
        {2, "Cross Fade", "CrossFadeWidget", true, true},
        {3, "Custom Rainbow", "CustomRainbowWidget", true, true},
        {4, "White Fixed Color", "FixedWhiteWidget", false, true},
        {5, "Animation", "FlashEffectWidget", true, false},
        {6, "Image Scroll", "ImageWidget", true, true},
        {7, "Meta Effect", "", false, false},
        {8, "Random Color", "RandomColorWidget", true, true},
        {9, "Sparkle", "SparkleWidget", true, true},
        {10, "Sparkle Group", "SparkleGroupWidget", false, true},
        {11, "Streak", "StreakWidget", true, true},
        {12, "Sweep", "SweepWidget", true, true},
        {13, "White Cross Fade", "WhiteCrossFadeWidget", false, true},
        {14, "XYBurst", "XYBurstWidget", false, true},
        {15, "XYSpiral", "XYSpiralWidget", false, true},
        {16, "Text", "XYTextWidget", false, true},
        {17, "Selection", "SelectionWidget", false, false},
    };
    // Rows are named after the kind, so a failing row names the effect.
    for (const auto& member : family)
        QTest::newRow(member.kind) << member.type << QString::fromLatin1(member.kind)
                                   << QString::fromLatin1(member.form) << member.takesMap << member.onTop;
}

void TestEffectFormFamily::everyKindHasItsOwnForm()
{
    QFETCH(int, type);
    QFETCH(QString, kind);
    QFETCH(QString, form);
    QFETCH(bool, takesMap);
    QFETCH(bool, onTop);
    EffectFormFactory::reset();
    // Must match whether the row names a class; for Meta Effect the row ends here, after checking
    // only that there is no form.
    QCOMPARE(EffectFormFactory::hasForm(type), !form.isEmpty());
    if (form.isEmpty())
        return;
    QCOMPARE(EffectFormFactory::takesMap(type), takesMap);
    // The effect is built by kind name, and its effectType must equal the row's number, so the
    // table's numbering and the library's naming are checked against each other.
    std::unique_ptr<Effect> effect(EffectFactory::effectMaker(kind, m_model.get(), nullptr));
    QVERIFY(effect);
    QCOMPARE(int(effect->effectType()), type);
    effect->setGid(ShowFixture::NorthChase);
    effect->init();
    std::unique_ptr<QWidget> made(EffectFormFactory::makeForm(type, effect.get(), m_model.get()));
    QVERIFY(made);
    // Compares the exact class name, so a subclass or a different widget with the same role fails.
    QCOMPARE(QString::fromLatin1(made->metaObject()->className()), form);
    QCOMPARE(bool(made->windowFlags() & Qt::WindowStaysOnTopHint), onTop);
    // The form has no parent; the unique_ptr here owns it and deletes it at the end of the row.
    QVERIFY(!made->parent());
    QVERIFY(!made->minimumSize().isEmpty());
}

void TestEffectFormFamily::otherTypesGetNone_data()
{
    QTest::addColumn<int>("type");
    // Meta Effect lies inside the range but has no form; the other rows fall below 0 or past the
    // last type, 17.
    QTest::newRow("Meta Effect") << 7;
    QTest::newRow("below the table") << -1;
    QTest::newRow("just past the table") << 18;
    QTest::newRow("far past the table") << 1000;
}

void TestEffectFormFamily::otherTypesGetNone()
{
    QFETCH(int, type);
    EffectFormFactory::reset();
    QVERIFY(!EffectFormFactory::hasForm(type));
    QVERIFY(!EffectFormFactory::takesMap(type));
    // A real Meta Effect is passed in, so makeForm refuses because of the type number and not
    // because the effect is missing.
    std::unique_ptr<Effect> effect(EffectFactory::effectMaker(QStringLiteral("Meta Effect"), m_model.get(), nullptr));
    QVERIFY(effect);
    QVERIFY(!EffectFormFactory::makeForm(type, effect.get(), m_model.get()));
    // Nor can a test give them one.
    QVERIFY(!EffectFormFactory::setMaker(type, [](Effect*, MapModel*) { return new QWidget; }));
    // Both maker shapes, with the map and without it, are refused, and makeForm still builds
    // nothing afterwards.
    QVERIFY(!EffectFormFactory::setMaker(type, [](Effect*) { return new QWidget; }));
    QVERIFY(!EffectFormFactory::makeForm(type, effect.get(), m_model.get()));
}

// A kind added to the effects library without a form registered for it
// shows up here, not as a silently empty parameter box.
void TestEffectFormFamily::everyLibraryKindButTheCompositeHasAForm()
{
    const QList<QString> names = EffectFactory::getEffectNames();
    // Eighteen names, one for each type number 0 to 17 in the family table above.
    QCOMPARE(names.size(), 18);
    for (const QString& name : names) {
        const int type = int(EffectFactory::getEffectType(name));
        // Each name must map to a type that maps back to the same name.
        QCOMPARE(EffectFactory::getEffectName(type), name);
        // The kind's name goes with the failure message, so a newly added kind without a form is
        // named directly.
        QVERIFY2(EffectFormFactory::hasForm(type) == (type != MetaEffectType), qPrintable(name));
        if (type == MetaEffectType)
            continue;
        std::unique_ptr<Effect> effect(EffectFactory::effectMaker(name, m_model.get(), nullptr));
        QVERIFY(effect);
        std::unique_ptr<QWidget> made(EffectFormFactory::makeForm(type, effect.get(), m_model.get()));
        QVERIFY2(made, qPrintable(name));
    }
}

// Uses the named type constants, not raw numbers. Meta Effect, Sparkle Group, Text and Selection
// are offered nowhere, the two white kinds only on their own rows, and the rest everywhere; -1 and
// 18 check both ends of the range.
void TestEffectFormFamily::eachKindIsOfferedAsTheEditorOffersIt_data()
{
    using Offer = EffectFormFactory::Offer;
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("offer");
    const struct
    {
        int type;
        const char* kind;
        Offer offer;
    } kinds[] = {
        {FixedColorType, "Fixed Color", Offer::Everywhere},
        {ChasingRainbowType, "Chasing Rainbow", Offer::Everywhere},
        {CrossFadeType, "Cross Fade", Offer::Everywhere},
        {CustomRainbowType, "Custom Rainbow", Offer::Everywhere},
        {WhiteFixedColorType, "White Fixed Color", Offer::OwnRowsOnly},
        {AnimationType, "Animation", Offer::Everywhere},
        {ImageScrollType, "Image Scroll", Offer::Everywhere},
        {MetaEffectType, "Meta Effect", Offer::Nowhere},
        {RandomColorType, "Random Color", Offer::Everywhere},
        {SparkleType, "Sparkle", Offer::Everywhere},
        {SparkleGroupType, "Sparkle Group", Offer::Nowhere},
        {StreakType, "Streak", Offer::Everywhere},
        {SweepType, "Sweep", Offer::Everywhere},
        {WhiteCrossFadeType, "White Cross Fade", Offer::OwnRowsOnly},
        {XYBurstType, "XYBurst", Offer::Everywhere},
        {XYSpiralType, "XYSpiral", Offer::Everywhere},
        {TextType, "Text", Offer::Nowhere},
        {SelectionType, "Selection", Offer::Nowhere},
        {-1, "below the table", Offer::Nowhere},
        {18, "just past the table", Offer::Nowhere},
    };
    for (const auto& kind : kinds)
        QTest::newRow(kind.kind) << kind.type << int(kind.offer);
}

void TestEffectFormFamily::eachKindIsOfferedAsTheEditorOffersIt()
{
    QFETCH(int, type);
    QFETCH(int, offer);
    // Both sides are compared as int because the data row stores the enum as an int.
    QCOMPARE(int(EffectFormFactory::offer(type)), offer);
}

QTEST_MAIN(TestEffectFormFamily)
#include "tst_effectformfamily.moc"
