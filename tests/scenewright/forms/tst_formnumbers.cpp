/*
 * Checks that numbers entered in four effect forms reach their effects unchanged: spin boxes under
 * the Arabic and Persian locales, and line edits given a comma-grouped number. Each row builds a
 * Subject through make, which pairs a fresh effect with its form and a lookup that reads back the
 * effect value a named control writes to. The spin box rows set the default locale before the form
 * is built, step the box by one key, end editing with Return and compare the effect with the box.
 * The line edit rows type "1,500" and compare with the value the row expects. cleanup puts the
 * default locale back to C after every row.
 */
#include "effectformfactory.h"
#include "flasheffect.h"
#include "flasheffectwidget.h"
#include "formtesting.h"
#include "imageeffect.h"
#include "imagewidget.h"
#include "showfixture.h"
#include "xybursteffect.h"
#include "xyburstwidget.h"
#include "xyspiraleffect.h"
#include "xyspiralwidget.h"

#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

// The number a user sets in a form is the number its effect gets: a spin
// box is read by its value, whatever digits the user's locale shows it in,
// and a typed number with a group separator is no number.
class TestFormNumbers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void steppedSpinBoxWritesItsValue_data();
    void steppedSpinBoxWritesItsValue();
    void groupSeparatorIsNoNumber_data();
    void groupSeparatorIsNoNumber();

private:
    // One effect and its form, and what a control of it wrote.
    struct Subject
    {
        // Declared before form, so it is destroyed after it: members go in reverse order, and the
        // form was built on this effect.
        std::unique_ptr<Effect> effect;
        std::unique_ptr<QWidget> form;
        // Takes a control's object name and returns the effect value that control writes to. Names
        // it does not know fall through to the branch's last getter.
        std::function<double(const QString& control)> written;
    };
    // The kind strings are the form names used in the data rows; the effect of the returned
    // Subject sits in the map's AllLights group.
    Subject make(const QString& kind) const;

    QTemporaryDir m_home;
    // Loaded once in initTestCase; every effect make builds is placed in this map.
    std::unique_ptr<MapModel> m_model;
};

void TestFormNumbers::initTestCase()
{
    FormTesting::isolateHome(m_home);
    m_model = ShowFixture::loadMap();
    // A failure in initTestCase skips every test, so no row runs without a map.
    QVERIFY(m_model);
}

void TestFormNumbers::cleanup()
{
    // Rows of steppedSpinBoxWritesItsValue change the default locale; this puts it back so the
    // next row starts from C.
    QLocale::setDefault(QLocale::c());
    EffectFormFactory::reset();
    // Flushes objects queued with deleteLater before the next row builds its own form.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TestFormNumbers::Subject TestFormNumbers::make(const QString& kind) const
{
    Subject s;
    const quint64 group = ShowFixture::AllLights;
    if (kind == QLatin1String("XY burst")) {
        auto* effect = new XYBurstEffect(m_model.get(), group, nullptr);
        s.effect.reset(effect);
        s.form = std::make_unique<XYBurstWidget>(effect);
        // The lambda keeps the raw effect pointer. It stays valid after s is returned, as moving a
        // unique_ptr does not move the object, and only while s.effect lives.
        s.written = [effect](const QString& control) {
            // Every return is a double so the lambda's return type deduces to one type; integer
            // getters are cast.
            if (control == QLatin1String("m_widthSpinBox"))
                return double(effect->getWidth());
            if (control == QLatin1String("m_centerXSpinBox"))
                return effect->getCenterX();
            if (control == QLatin1String("m_centerYSpinBox"))
                return effect->getCenterY();
            // Anything else is taken as m_cycleTimeEdit, the only other control the rows name for
            // this form.
            return double(effect->getCycleTime());
        };
    } else if (kind == QLatin1String("XY spiral")) {
        auto* effect = new XYSpiralEffect(m_model.get(), group, nullptr);
        s.effect.reset(effect);
        s.form = std::make_unique<XYSpiralWidget>(effect);
        s.written = [effect](const QString& control) {
            if (control == QLatin1String("m_twistSpinBox"))
                return effect->getTwist();
            if (control == QLatin1String("m_numberSpinBox"))
                return double(effect->getNumber());
            if (control == QLatin1String("m_centerXSpinBox"))
                return effect->getCenterX();
            if (control == QLatin1String("m_centerYSpinBox"))
                return effect->getCenterY();
            return double(effect->getCycleTime());
        };
    } else if (kind == QLatin1String("image scroll")) {
        auto* effect = new ImageEffect(m_model.get(), group, nullptr);
        s.effect.reset(effect);
        s.form = std::make_unique<ImageWidget>(effect, m_model.get());
        s.written = [effect](const QString& control) {
            if (control == QLatin1String("m_startXSpinBox"))
                return effect->getStartX();
            if (control == QLatin1String("m_startYSpinBox"))
                return effect->getStartY();
            if (control == QLatin1String("m_endXSpinBox"))
                return effect->getEndX();
            if (control == QLatin1String("m_endYSpinBox"))
                return effect->getEndY();
            // Only the line edit rows ask for the start scale; the positions are spin boxes.
            if (control == QLatin1String("m_startScaleEdit"))
                return effect->getStartScale();
            return double(effect->getCycleTime());
        };
    } else {
        // Any other kind, "animation" in the rows, builds the flash effect and its form.
        auto* effect = new FlashEffect(m_model.get(), group, nullptr);
        s.effect.reset(effect);
        s.form = std::make_unique<FlashEffectWidget>(effect, m_model.get());
        s.written = [effect](const QString& control) {
            if (control == QLatin1String("m_fpsSpinBox"))
                return double(effect->getFps());
            if (control == QLatin1String("m_xOffsetSpinBox"))
                return effect->getXOffset();
            if (control == QLatin1String("m_yOffsetSpinBox"))
                return effect->getYOffset();
            // Anything else is taken as m_scaleFactorEdit.
            return effect->getScale();
        };
    }
    return s;
}

void TestFormNumbers::steppedSpinBoxWritesItsValue_data()
{
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("control");
    // Three, four, four and three spin boxes: 14 controls per language.
    const QList<QPair<QString, QStringList>> controls{
        {QStringLiteral("XY burst"), {"m_widthSpinBox", "m_centerXSpinBox", "m_centerYSpinBox"}},
        {QStringLiteral("XY spiral"),
         {"m_twistSpinBox", "m_numberSpinBox", "m_centerXSpinBox", "m_centerYSpinBox"}},
        {QStringLiteral("image scroll"),
         {"m_startXSpinBox", "m_startYSpinBox", "m_endXSpinBox", "m_endYSpinBox"}},
        {QStringLiteral("animation"), {"m_fpsSpinBox", "m_xOffsetSpinBox", "m_yOffsetSpinBox"}},
    };
    // Two languages times 14 controls gives 28 rows.
    for (QLocale::Language language : {QLocale::Arabic, QLocale::Persian}) {
        for (const auto& form : controls) {
            for (const QString& control : form.second) {
                // A row is named, for example, "Arabic, XY burst, m_widthSpinBox".
                QTest::addRow("%s, %s, %s", qPrintable(QLocale::languageToString(language)),
                              qPrintable(form.first), qPrintable(control))
                    << language << form.first << control;
            }
        }
    }
}

void TestFormNumbers::steppedSpinBoxWritesItsValue()
{
    QFETCH(QLocale::Language, language);
    QFETCH(QString, kind);
    QFETCH(QString, control);
    // Set before make so the form and its spin boxes are built under this locale.
    QLocale::setDefault(QLocale(language));
    Subject s = make(kind);
    // Looked up by object name; a missing control fails the QVERIFY below.
    auto* spin = s.form->findChild<QSpinBox*>(control);
    QVERIFY(spin);
    s.form->show();
    // Keys go to a form that is shown and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(s.form.get()));
    // The spin box shows the locale's own digits.
    QCOMPARE(spin->text(), QLocale(language).toString(spin->value()));

    const int before = spin->value();
    // Up unless the box is already at its maximum, so the value moves in either case: a box at
    // 9999 of 9999 steps down to 9998.
    QTest::keyClick(spin, before < spin->maximum() ? Qt::Key_Up : Qt::Key_Down);
    // The offsets are written when editing ends.
    QTest::keyClick(spin, Qt::Key_Return);
    // Without this a key that moved nothing would let the comparison below pass on the old value.
    QVERIFY(spin->value() != before);
    QCOMPARE(s.written(control), double(spin->value()));
}

void TestFormNumbers::groupSeparatorIsNoNumber_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("control");
    // A negative value means the effect should keep the value it had before typing.
    QTest::addColumn<double>("written");
    // Every keystroke writes: a cycle time that is no whole number is 0 s;
    // the image scroll keeps the last one then (the "1" typed first), and
    // the animation's scale is written on Return, only when it is a number.
    QTest::newRow("XY burst cycle time") << "XY burst" << "m_cycleTimeEdit" << 0.0;
    QTest::newRow("XY spiral cycle time") << "XY spiral" << "m_cycleTimeEdit" << 0.0;
    // Image scroll: the "1" writes 1000 ms and nothing after it is written, so 1000 stays.
    QTest::newRow("image scroll cycle time") << "image scroll" << "m_cycleTimeEdit" << 1000.0;
    // The start scale writes on every keystroke, and "1,500" reads as no number, so 0 is written.
    QTest::newRow("image scroll start scale") << "image scroll" << "m_startScaleEdit" << 0.0;
    // The scale waits for Return and "1,500" is no number, so the scale before typing must stay.
    QTest::newRow("animation scale") << "animation" << "m_scaleFactorEdit" << -1.0;
}

void TestFormNumbers::groupSeparatorIsNoNumber()
{
    QFETCH(QString, kind);
    QFETCH(QString, control);
    QFETCH(double, written);
    Subject s = make(kind);
    auto* edit = s.form->findChild<QLineEdit*>(control);
    QVERIFY(edit);
    // -1: the effect keeps what it had.
    const double expected = written < 0 ? s.written(control) : written;
    // Typing then replaces the whole field instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("1,500"));
    QTest::keyClick(edit, Qt::Key_Return);
    // The form leaves the typed text as it is; only the effect's value is judged.
    QCOMPARE(edit->text(), QStringLiteral("1,500"));
    QCOMPARE(s.written(control), expected);
}

QTEST_MAIN(TestFormNumbers)
#include "tst_formnumbers.moc"
