#include "colourdialogdriver.h"
#include "colourpickerresources.h"
#include "daroraredodu.h"
#include "effect.h"
#include "effectengine.h"
#include "mapmodelfixture.h"
#include "metaeffect.h"
#include "metawidget.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "windowtesting.h"

#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace ColourDialogDriver;
using namespace WindowTesting;

// What a parameter form writes into its effect is a change of the show, as
// a table edit is: New Show, Open Show and closing ask before it is lost.
class TestFormChanges : public QObject
{
    Q_OBJECT

public:
    enum Ending { Accepted, Cancelled };
    Q_ENUM(Ending)

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void colourDialogMarksTheShow_data();
    void colourDialogMarksTheShow();
    void typedValueMarksTheShow();
    void savedShowStartsUnchangedAgain();

private:
    // The example show in a window, the form of the effect named shown.
    std::unique_ptr<DaroRaredodu> exampleWindow(const QString& effectName);
    int questionsOnNewShow(DaroRaredodu& window);

    QList<BoxSeen> m_boxes;
    QTemporaryDir m_dir;
};

void TestFormChanges::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initScenewrightResources();
    initColourPickerResources();
}

void TestFormChanges::init()
{
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    ShellHooks::reset();
    m_boxes.clear();
}

void TestFormChanges::cleanup()
{
    ShellHooks::reset();
}

std::unique_ptr<DaroRaredodu> TestFormChanges::exampleWindow(const QString& effectName)
{
    auto window = std::make_unique<DaroRaredodu>(QFINDTESTDATA("../../../examples/example.map"),
                                                 QFINDTESTDATA("../../../examples/example.sho"), false);
    MetaWidget* editor = window->metaWidget();
    QTableWidget* table = editor->effectTable();
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, MetaWidget::NameColumn)->text() == effectName)
            table->selectRow(row);
    }
    return window;
}

int TestFormChanges::questionsOnNewShow(DaroRaredodu& window)
{
    m_boxes.clear();
    // "Cancel": the show stays for a look afterwards.
    recordBoxes(m_boxes, [](QMessageBox* box) { return box->button(QMessageBox::Cancel); });
    window.handleNewShowAction();
    return m_boxes.size();
}

void TestFormChanges::colourDialogMarksTheShow_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::newRow("accepted") << Accepted;
    QTest::newRow("cancelled, the old colour back") << Cancelled;
}

void TestFormChanges::colourDialogMarksTheShow()
{
    QFETCH(Ending, ending);
    auto window = exampleWindow(QStringLiteral("Amber wash"));
    MetaWidget* editor = window->metaWidget();
    QWidget* form = editor->effectWidget();
    QVERIFY(form);
    QVERIFY(!editor->isModified());

    whenOpen([ending](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        pickMain(body, VtColor(Qt::blue));
        end(dialog, body, ending == Accepted ? Close::Ok : Close::Cancel);
    });
    form->findChild<QPushButton*>(QStringLiteral("m_startColorButton"))->click();

    const bool changed = ending == Accepted;
    QCOMPARE(questionsOnNewShow(*window), changed ? 1 : 0);
    QCOMPARE(editor->m_modified, changed);
}

void TestFormChanges::typedValueMarksTheShow()
{
    auto window = exampleWindow(QStringLiteral("White on the chase"));
    MetaWidget* editor = window->metaWidget();
    QWidget* form = editor->effectWidget();
    QVERIFY(form);
    auto* intensity = form->findChild<QSlider*>(QStringLiteral("m_sliderIntensity"));
    QVERIFY(intensity);
    QVERIFY(!editor->m_modified);
    // The form writes as the key moves the slider; the editor hears of it
    // without being asked.
    QTest::keyClick(intensity, intensity->value() > 0 ? Qt::Key_Left : Qt::Key_Right);
    QTRY_VERIFY(editor->m_modified);
    QCOMPARE(questionsOnNewShow(*window), 1);
}

void TestFormChanges::savedShowStartsUnchangedAgain()
{
    auto window = exampleWindow(QStringLiteral("Amber wash"));
    MetaWidget* editor = window->metaWidget();
    whenOpen([](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        pickMain(body, VtColor(Qt::blue));
        end(dialog, body, Close::Ok);
    });
    editor->effectWidget()->findChild<QPushButton*>(QStringLiteral("m_startColorButton"))->click();
    const QString saved = m_dir.filePath(QStringLiteral("saved.sho"));
    ShellHooks::setSaveFileChooser([&](QWidget*, const QString&, const QString&, const QString&) { return saved; });
    window->handleSaveShowAsAction();
    QVERIFY(QFileInfo::exists(saved));
    QVERIFY(!editor->isModified());
    QCOMPARE(questionsOnNewShow(*window), 0);
}

QTEST_MAIN(TestFormChanges)
#include "tst_formchanges.moc"
