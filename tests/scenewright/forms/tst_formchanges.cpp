#include "colourdialogdriver.h"
#include "colourpickerresources.h"
#include "daroraredodu.h"
#include "editortesting.h"
#include "effect.h"
#include "effectengine.h"
#include "flasheffect.h"
#include "mapmodelfixture.h"
#include "metaeffect.h"
#include "metawidget.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showelement.h"
#include "showfixture.h"
#include "sliderhandle.h"
#include "windowtesting.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace ColourDialogDriver;
using namespace WindowTesting;

// What a parameter form writes into its effect is a change of the show, as
// a table edit is: New Show, Open Show and closing ask before it is lost.
// A box the user only visited writes nothing.
class TestFormChanges : public QObject
{
    Q_OBJECT

public:
    enum Ending { Accepted, Cancelled };
    Q_ENUM(Ending)
    enum KeyEnding { ByReturn, ByTab };
    Q_ENUM(KeyEnding)

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void colourDialogMarksTheShow_data();
    void colourDialogMarksTheShow();
    void typedValueMarksTheShow();
    void savedShowStartsUnchangedAgain();
    void visitedBoxKeepsWhatTheFileHolds_data();
    void visitedBoxKeepsWhatTheFileHolds();
    void shownDigitsTypedAreWritten_data();
    void shownDigitsTypedAreWritten();

private:
    // The example show in a window, the form of the effect named shown.
    std::unique_ptr<DaroRaredodu> exampleWindow(const QString& effectName);
    int questionsOnNewShow(DaroRaredodu& window);
    // formnumbers.sho (see showfixture.h) opened in an active window, so
    // that focus moves end editing as they do for a user.
    std::unique_ptr<DaroRaredodu> formNumbersWindow();
    // Every number box of every form: the effect, the box (a table cell as
    // "table:column") and the element of the show file it edits. Sliders
    // take no typing; the text form writes nothing to its effect.
    struct NumberBox
    {
        QString effect;
        QString box;
        QString element;
    };
    static QList<NumberBox> numberBoxes(bool typable);
    // Selects the effect with a click on its name and puts the focus into
    // the box as a user does: a click in a box, on a slider's handle, a
    // double click on a cell. What has the focus then, or null.
    static QWidget* enterBox(DaroRaredodu& window, const QString& effect, const QString& box);
    // What the box shows.
    static QString shownText(QWidget* box);
    // The key to what has the focus, then what it sets off: a table's cell
    // editor commits by a queued call, and the form's watch looks by one.
    static void pressKey(Qt::Key key);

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

std::unique_ptr<DaroRaredodu> TestFormChanges::formNumbersWindow()
{
    auto window = newWindow(ShowFixture::dataPath(QStringLiteral("fixture.map")),
                            ShowFixture::dataPath(QStringLiteral("formnumbers.sho")));
    window->resize(1600, 1200);
    window->show();
    QApplication::setActiveWindow(window.get());
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

QList<TestFormChanges::NumberBox> TestFormChanges::numberBoxes(bool typable)
{
    struct Form
    {
        const char* effect;
        QList<QPair<const char*, const char*>> boxes;
    };
    // The file holds what the boxes cannot show: fractions where the
    // effect keeps them (2.71828 s, a scale of 1.23456789, a centre of
    // -1.5), and whole numbers beyond a box's range where it keeps none.
    const QList<Form> forms{
        {"Sparkle", {{"m_decaySpinBox", "decay"}, {"m_densitySpinBox", "density"}, {"m_timeSpinBox", "cycletime"}}},
        {"Sparkle Group",
         {{"m_decaySpinBox", "decay"}, {"m_densitySpinBox", "density"}, {"m_timeSpinBox", "cycletime"}}},
        {"Animation",
         {{"m_fpsSpinBox", "fps"},
          {"m_xOffsetSpinBox", "xoffset"},
          {"m_yOffsetSpinBox", "yoffset"},
          {"m_scaleFactorEdit", "scale"}}},
        {"Image Scroll",
         {{"m_cycleTimeEdit", "cycletime"},
          {"m_startXSpinBox", "startx"},
          {"m_startYSpinBox", "starty"},
          {"m_startScaleEdit", "startscale"},
          {"m_endXSpinBox", "endx"},
          {"m_endYSpinBox", "endy"},
          {"m_endScaleEdit", "endscale"}}},
        {"XY Burst",
         {{"m_cycleTimeEdit", "cycletime"},
          {"m_widthSpinBox", "width"},
          {"m_centerXSpinBox", "centerx"},
          {"m_centerYSpinBox", "centery"}}},
        {"XY Spiral",
         {{"m_cycleTimeEdit", "cycletime"},
          {"m_twistSpinBox", "twist"},
          {"m_numberSpinBox", "number"},
          {"m_centerXSpinBox", "centerx"},
          {"m_centerYSpinBox", "centery"}}},
        {"Streak",
         {{"m_cycleTimeEdit", "cycletime"},
          {"m_widthSpinBox", "width"},
          {"m_fwdSpinBox", "fwdtail"},
          {"m_revSpinBox", "revtail"}}},
        // The show editor's own box beside the form.
        {"Sweep", {{"m_cycleTimeEdit", "cycletime"}, {"m_endCyclesSpinBox", "endcyclecount"}}},
        {"Random Color",
         {{"m_timeEdit", "time"},
          {"m_fadeTimeEdit", "fadetime"},
          {"m_cycleCountSpinBox", "cyclecount"},
          {"m_offsetEdit", "offset"}}},
        {"Chasing Rainbow", {{"m_cycleTimeEdit", "cycletime"}, {"m_groupOffsetEdit", "groupoffset"}}},
        {"Custom Rainbow",
         {{"m_groupOffsetEdit", "groupoffset"}, {"m_colorTable:1", "duration_0"}, {"m_colorTable:2", "fade_0"}}},
        {"Cross Fade", {{"m_timeEdit", "time"}}},
        {"White levels", {{"m_spinBoxWarm", "warm"}, {"m_spinBoxCool", "cool"}}},
        {"White fade levels",
         {{"m_timeEdit", "time"},
          {"m_spinBoxWarmStart", "warmStart"},
          {"m_spinBoxCoolStart", "coolStart"},
          {"m_spinBoxWarmEnd", "warmEnd"},
          {"m_spinBoxCoolEnd", "coolEnd"}}},
    };
    const QList<Form> untypable{
        {"Text", {{"m_sizeSpinBox", "fontsize"}, {"m_cycleTimeEdit", "cycletime"}}},
        {"White levels", {{"m_sliderWarm", "warm"}, {"m_sliderCool", "cool"}}},
        {"White temperature", {{"m_sliderColorTemp", "temperature"}, {"m_sliderIntensity", "intensity"}}},
        {"White fade levels",
         {{"m_sliderWarmStart", "warmStart"},
          {"m_sliderCoolStart", "coolStart"},
          {"m_sliderWarmEnd", "warmEnd"},
          {"m_sliderCoolEnd", "coolEnd"}}},
        {"White fade temperature",
         {{"m_sliderColorTempStart", "temperatureStart"},
          {"m_sliderIntensityStart", "intensityStart"},
          {"m_sliderColorTempEnd", "temperatureEnd"},
          {"m_sliderIntensityEnd", "intensityEnd"}}},
    };
    QList<NumberBox> boxes;
    for (const Form& form : typable ? forms : forms + untypable) {
        for (const auto& [box, element] : form.boxes)
            boxes.append({QLatin1String(form.effect), QLatin1String(box), QLatin1String(element)});
    }
    return boxes;
}

QWidget* TestFormChanges::enterBox(DaroRaredodu& window, const QString& effect, const QString& box)
{
    clickCell(window, effect, MetaWidget::NameColumn);
    QWidget* form = window.metaWidget()->effectWidget();
    if (!form)
        return nullptr;
    const QStringList cell = box.split(QLatin1Char(':'));
    if (cell.size() == 2) {
        auto* table = form->findChild<QTableWidget*>(cell.at(0));
        QTableWidgetItem* item = table ? table->item(0, cell.at(1).toInt()) : nullptr;
        if (!item)
            return nullptr;
        const QPoint centre = table->visualItemRect(item).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QWidget* editor = QApplication::focusWidget();
        return editor && table->isAncestorOf(editor) && editor != table->viewport() ? editor : nullptr;
    }
    auto* control = form->findChild<QWidget*>(box);
    if (!control)
        control = window.metaWidget()->findChild<QWidget*>(box);
    if (!control || !control->isVisible())
        return nullptr;
    // In the text, clear of a spin box's arrows.
    QPoint at(control->width() / 3, control->height() / 2);
    // On a slider's handle: a click beside it moves the slider.
    if (auto* slider = qobject_cast<QSlider*>(control))
        at = sliderHandle(slider).center();
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, at);
    QWidget* focused = QApplication::focusWidget();
    return focused == control || control->isAncestorOf(focused) ? control : nullptr;
}

QString TestFormChanges::shownText(QWidget* box)
{
    if (auto* spin = qobject_cast<QSpinBox*>(box))
        return spin->text();
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        return edit->text();
    if (auto* slider = qobject_cast<QSlider*>(box))
        return QString::number(slider->value());
    return QString();
}

void TestFormChanges::pressKey(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
    QCoreApplication::processEvents();
}

void TestFormChanges::visitedBoxKeepsWhatTheFileHolds_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("element");
    for (const NumberBox& row : numberBoxes(false)) {
        QTest::addRow("%s, %s", qPrintable(row.effect), qPrintable(row.box))
            << row.effect << row.box << row.element;
    }
}

void TestFormChanges::visitedBoxKeepsWhatTheFileHolds()
{
    QFETCH(QString, effect);
    QFETCH(QString, box);
    QFETCH(QString, element);
    auto window = formNumbersWindow();
    QVERIFY(window);
    Effect* edited = effectNamed(*window, effect);
    QVERIFY(edited);
    const QString held = ShowElement::child(ShowElement::text(*edited), element);
    QVERIFY(!held.isEmpty());
    const QString show = EditorTesting::showText(window->rootEffect());
    QVERIFY(!window->hasUnsavedChanges());

    QPointer<QWidget> field = enterBox(*window, effect, box);
    QVERIFY(field);
    const QString shown = shownText(field);
    // Return twice, as a user who is not sure the first took, then on.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Return, Qt::Key_Tab})
        pressKey(key);

    QCOMPARE(ShowElement::child(ShowElement::text(*edited), element), held);
    QCOMPARE(EditorTesting::showText(window->rootEffect()), show);
    QVERIFY(!window->hasUnsavedChanges());
    if (field)
        QCOMPARE(shownText(field), shown);
    // The scale is written on Return and shows the six digits a saved file
    // holds: only the effect tells that it kept the rest.
    if (element == QLatin1String("scale"))
        QCOMPARE(static_cast<FlashEffect*>(edited)->getScale(), 1.23456789);
}

void TestFormChanges::shownDigitsTypedAreWritten_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("element");
    QTest::addColumn<KeyEnding>("ending");
    for (const NumberBox& row : numberBoxes(true)) {
        for (KeyEnding ending : {ByReturn, ByTab}) {
            QTest::addRow("%s, %s, %s", qPrintable(row.effect), qPrintable(row.box),
                          ending == ByReturn ? "Return" : "Tab")
                << row.effect << row.box << row.element << ending;
        }
    }
}

void TestFormChanges::shownDigitsTypedAreWritten()
{
    QFETCH(QString, effect);
    QFETCH(QString, box);
    QFETCH(QString, element);
    QFETCH(KeyEnding, ending);
    auto window = formNumbersWindow();
    QVERIFY(window);
    Effect* edited = effectNamed(*window, effect);
    QVERIFY(edited);
    const QString held = ShowElement::child(ShowElement::text(*edited), element);

    QWidget* field = enterBox(*window, effect, box);
    QVERIFY(field);
    const QString shown = shownText(field);
    // Typed over as it was shown: the user's own value, as in the show
    // editor's time boxes.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, shown);
    pressKey(ending == ByReturn ? Qt::Key_Return : Qt::Key_Tab);
    if (ending == ByReturn)
        pressKey(Qt::Key_Tab);

    const QString now = ShowElement::child(ShowElement::text(*edited), element);
    QCOMPARE(now.toDouble(), shown.toDouble());
    // Keystrokes on the way write too, so only a change is sure to mark.
    if (now != held)
        QVERIFY(window->hasUnsavedChanges());
}

QTEST_MAIN(TestFormChanges)
#include "tst_formchanges.moc"
