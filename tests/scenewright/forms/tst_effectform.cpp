/*
 * Tests the helpers that effect forms share: runKeyedColourDialog, which opens the colour dialog
 * and sends each pick to the callback under one key, and the seconds check that combines
 * readDouble with isPlayableSeconds. initTestCase points the home folder at a temporary directory
 * and loads the show map once for every test. Each dialog test registers a
 * ColourDialogDriver::whenOpen handler before making the call that opens the dialog, because that
 * call only returns once the handler has closed the modal dialog. cleanup flushes deferred
 * deletions so that no widget from one test is still alive in the next.
 */
#include "colourdialogdriver.h"
#include "colourpickerresources.h"
#include "effectform.h"
#include "formtesting.h"
#include "settingsfolder.h"
#include "showfixture.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

// The parts of the effect-form pattern that the forms share: the colour
// dialog flow of forms with two colour fields, and the time check.
class TestEffectForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void keyedFlowChoosesTheField_data();
    void keyedFlowChoosesTheField();
    void keyedFlowAcceptedKeepsThePick();
    void playableSeconds_data();
    void playableSeconds();

private:
    // Lives as long as the test object, so the isolated home folder stays in place for the whole
    // run and is removed only at the end.
    QTemporaryDir m_home;
    // Loaded once in initTestCase and shared by the tests; the dialog tests hand it to the dialog
    // through options.model.
    std::unique_ptr<MapModel> m_model;
};

void TestEffectForm::initTestCase()
{
    FormTesting::isolateHome(m_home);
    m_model = ShowFixture::loadMap();
    QVERIFY(m_model);
}

void TestEffectForm::cleanup()
{
    // Runs deleteLater deletions that were posted during the test now, since no event loop runs
    // between test functions to run them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestEffectForm::keyedFlowChoosesTheField_data()
{
    // The key handed to runKeyedColourDialog, and the two recorded fields written as "start: X |
    // end: Y", where X and Y list the words in call order or are "-" when that field was never
    // called.
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("expected");
    // What the two fields hold after picks and a cancel: the field that was
    // picked for is back at its colour; an unknown key touched nothing.
    QTest::newRow("start") << "start"
                           << "start: picked picked saved | end: -";
    // For the "end" row, the two picks each write "picked" into the end list, then the cancel
    // writes "saved", giving "picked picked saved" while start stays "-".
    QTest::newRow("end") << "end"
                         << "start: - | end: picked picked saved";
    // Keys must match exactly: "middle", "Start" and the empty string reach neither callback, yet
    // the dialog still opens and the call still returns Rejected.
    QTest::newRow("no such key") << "middle"
                                 << "start: - | end: -";
    QTest::newRow("case matters") << "Start"
                                  << "start: - | end: -";
    QTest::newRow("empty key") << ""
                               << "start: - | end: -";
}

void TestEffectForm::keyedFlowChoosesTheField()
{
    QFETCH(QString, which);
    QFETCH(QString, expected);
    const VtColor saved = VtColor::fromRgb8(10, 20, 30);
    QStringList start;
    QStringList end;
    // Builds one callback per field that records "saved" when the colour equals the saved colour
    // by aName, otherwise "picked". The lists are captured by reference and outlive the dialog
    // call.
    auto record = [&saved](QStringList& into) {
        return [&into, &saved](const VtColor& c) {
            into << (c.aName() == saved.aName() ? QStringLiteral("saved") : QStringLiteral("picked"));
        };
    };
    EffectForm::ColourDialogOptions options;
    options.savedColor = saved;
    options.model = m_model.get();
    options.groupUid = ShowFixture::NorthChase;
    bool seen = false;
    // The picker must open at savedColor. Red and blue are picked and then the dialog is
    // cancelled, so a routed field sees two picks followed by the restore.
    ColourDialogDriver::whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        seen = true;
        QCOMPARE(ColourDialogDriver::picker(body)->getColor().aName(), saved.aName());
        ColourDialogDriver::pickMain(body, VtColor(Qt::red));
        ColourDialogDriver::pickMain(body, VtColor(Qt::blue));
        ColourDialogDriver::end(dialog, body, ColourDialogDriver::Close::Cancel);
    });
    const int result = EffectForm::runKeyedColourDialog(
        options, which, {{QStringLiteral("start"), record(start)}, {QStringLiteral("end"), record(end)}});
    // Checked for every row, including the rows with unknown keys.
    QVERIFY(seen);
    QCOMPARE(result, int(QDialog::Rejected));
    const auto text = [](const QStringList& list) {
        return list.isEmpty() ? QStringLiteral("-") : list.join(QLatin1Char(' '));
    };
    QCOMPARE(QStringLiteral("start: %1 | end: %2").arg(text(start), text(end)), expected);
}

// This test sets no model. Picking "end" must never call the "start" callback, which fails the
// test if it runs.
void TestEffectForm::keyedFlowAcceptedKeepsThePick()
{
    QList<VtColor> end;
    EffectForm::ColourDialogOptions options;
    options.savedColor = VtColor(Qt::green);
    ColourDialogDriver::whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        // Without a map the dialog still drops its context-help button.
        QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
        ColourDialogDriver::pickMain(body, VtColor(Qt::yellow));
        ColourDialogDriver::end(dialog, body, ColourDialogDriver::Close::Ok);
    });
    const int result = EffectForm::runKeyedColourDialog(
        options, QStringLiteral("end"),
        {{QStringLiteral("start"), [](const VtColor&) { QFAIL("start written"); }},
         {QStringLiteral("end"), [&end](const VtColor& c) { end << c; }}});
    QCOMPARE(result, int(QDialog::Accepted));
    // The pick, then OK's own report of the colour shown.
    QCOMPARE(end.size(), 2);
    QCOMPARE(end.last().getQColor(), QColor(Qt::yellow));
}

// Rows are read through readDouble and then isPlayableSeconds. Text that does not parse reads as
// 0, so "abc" passes only where zero is allowed. Non-zero values below a millisecond fail even
// when zero is allowed (for example 1e-9 or 0.0005 with zeroAllowed true). NaN and both infinities
// fail. A negative value of at least a millisecond, such as -3, passes.
void TestEffectForm::playableSeconds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("zeroAllowed");
    QTest::addColumn<bool>("playable");
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("zero") << "0" << false << false;
    QTest::newRow("zero where taken") << "0" << true << true;
    QTest::newRow("not a number reads 0") << "abc" << true << true;
    QTest::newRow("not a number") << "abc" << false << false;
    QTest::newRow("below a millisecond") << "1e-9" << true << false;
    QTest::newRow("half a millisecond") << "0.0005" << true << false;
    QTest::newRow("negative half a millisecond") << "-0.0005" << false << false;
    QTest::newRow("one millisecond") << "0.001" << false << true;
    QTest::newRow("negative") << "-3" << false << true;
    QTest::newRow("nan") << "nan" << true << false;
    QTest::newRow("inf") << "inf" << true << false;
    QTest::newRow("-inf") << "-inf" << false << false;
    QTest::newRow("huge") << "1e308" << false << true;
    // Text beyond the range of a double fails, as does 500 nines.
    QTest::newRow("beyond double") << "1e999" << false << false;
    QTest::newRow("double sign") << "--1" << false << false;
    QTest::newRow("long text") << QString(500, QLatin1Char('9')) << false << false;
}

void TestEffectForm::playableSeconds()
{
    QFETCH(QString, text);
    QFETCH(bool, zeroAllowed);
    QFETCH(bool, playable);
    // Mirrors a form's check: the field text goes through readDouble before the playable test.
    QCOMPARE(EffectForm::isPlayableSeconds(EffectForm::readDouble(text), zeroAllowed), playable);
}

QTEST_MAIN(TestEffectForm)
#include "tst_effectform.moc"
