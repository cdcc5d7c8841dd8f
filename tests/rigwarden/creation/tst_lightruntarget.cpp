/*
 * Checks that both light-creation dialogs list the model's interfaces in their interface box by
 * serial-number text, put a run of lights on the interface picked there, and restore a remembered
 * pick. Each test builds a fresh model holding the two interfaces from addInterfaces. It then
 * opens the dialog that the row's kind chooses through newDialog, and reads or drives the box
 * named m_controllerComboBox. Settings are cleared and the grid is stored as 12 before each test,
 * and the hooks are reset after it.
 */
#include "controller.h"
#include "createlights.h"
#include "createstringdialog.h"
#include "light.h"
#include "lightcreationtesting.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "rigwardentesting.h"
#include "settingsfolder.h"
#include "shellhooks.h"

#include <QComboBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include <memory>

using namespace LightCreationTesting;

// Where a run of lights goes, as both light-creation dialogs show it: the
// interfaces listed by their serial-number text, as the wizards and trees
// write it, and resolved back from it.
class TestLightRunTarget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsInterfacesBySerialNumberText_data();
    void listsInterfacesBySerialNumberText();
    void runGoesToTheInterfaceChosen_data();
    void runGoesToTheInterfaceChosen();
    void restoresAChoiceStoredInTheEarlierText_data();
    void restoresAChoiceStoredInTheEarlierText();

private:
    // Atrium (0x10ABCD) and Cove (0x1000012345678), in the model.
    static void addInterfaces(MapModel& model);
    // Any kind other than "string" gets a CreateLights dialog, so the "run" rows open that one.
    static std::unique_ptr<QDialog> newDialog(const QString& kind, MapModel* model);
};

void TestLightRunTarget::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
}

void TestLightRunTarget::init()
{
    clearSettings();
    store(QStringLiteral("/grid"), 12);
    // Installs a progress shower that does nothing with the progress dialog it is handed; cleanup
    // resets the hooks again.
    ShellHooks::setProgressShower([](QProgressDialog*) {});
}

void TestLightRunTarget::cleanup()
{
    ShellHooks::reset();
    clearSettings();
}

void TestLightRunTarget::addInterfaces(MapModel& model)
{
    addInterface(model, 0x10ABCD, QStringLiteral("Atrium"));
    // The uid above 32 bits is expected to be listed with a colon, as "10000:12345678 Cove", and
    // the smaller one padded to eight digits, as "0010ABCD Atrium".
    addInterface(model, 0x1000012345678, QStringLiteral("Cove"));
}

std::unique_ptr<QDialog> TestLightRunTarget::newDialog(const QString& kind, MapModel* model)
{
    if (kind == QLatin1String("string"))
        return std::make_unique<CreateStringDialog>(model, nullptr);
    return std::make_unique<CreateLights>(model, nullptr);
}

void TestLightRunTarget::listsInterfacesBySerialNumberText_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("string and grid dialog") << "string";
    QTest::newRow("run-of-lights dialog") << "run";
}

void TestLightRunTarget::listsInterfacesBySerialNumberText()
{
    QFETCH(QString, kind);
    auto model = MapModelFixture::newModel();
    addInterfaces(*model);
    auto dialog = newDialog(kind, model.get());
    auto* box = child<QComboBox>(*dialog, "m_controllerComboBox");
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    // Sorted so the comparison holds whatever order the box lists them in; the box must hold
    // exactly these two items and no others.
    texts.sort();
    QCOMPARE(texts, (QStringList{QStringLiteral("0010ABCD Atrium"), QStringLiteral("10000:12345678 Cove")}));
}

void TestLightRunTarget::runGoesToTheInterfaceChosen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("item");
    QTest::addColumn<quint64>("uid");
    QTest::newRow("string, eight digits") << "string" << "0010ABCD Atrium" << quint64(0x10ABCD);
    QTest::newRow("string, with a colon") << "string" << "10000:12345678 Cove" << quint64(0x1000012345678);
    QTest::newRow("run, with a colon") << "run" << "10000:12345678 Cove" << quint64(0x1000012345678);
}

// The interface picked in the box, as a user picks it, gets the lights.
void TestLightRunTarget::runGoesToTheInterfaceChosen()
{
    QFETCH(QString, kind);
    QFETCH(QString, item);
    QFETCH(quint64, uid);
    auto model = MapModelFixture::newModel();
    addInterfaces(*model);
    auto dialog = newDialog(kind, model.get());
    QList<RigwardenTesting::BoxSeen> boxes;
    RigwardenTesting::recordBoxes(boxes);
    // click() rather than setChecked, so whatever the dialog connects to the button's click runs
    // as it would for a user.
    child<QRadioButton>(*dialog, "m_existingInterfaceRadioButton")->click();
    auto* box = child<QComboBox>(*dialog, "m_controllerComboBox");
    const int index = box->findText(item);
    QVERIFY(index >= 0);
    box->setCurrentIndex(index);
    // setCurrentIndex never emits activated, which QComboBox sends only for a user's choice, so it
    // is emitted by hand to take the path a pick takes.
    emit box->activated(index);
    // Only the string dialog is given a column count here; three keeps the run small.
    if (kind == QLatin1String("string"))
        child<QSpinBox>(*dialog, "m_numColumnsSpinBox")->setValue(3);
    // The string dialog confirms with buttonAddRight, the run-of-lights dialog with buttonOk; the
    // dialog is not under exec(), so result() below shows whether the click accepted it.
    QTest::mouseClick(child<QPushButton>(*dialog, kind == QLatin1String("string") ? "buttonAddRight"
                                                                                 : "buttonOk"),
                      Qt::LeftButton);
    // No box may be recorded while the pick and the run go on.
    QCOMPARE(boxes.size(), 0);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // Without this an empty map would let the loop below pass with no comparison at all.
    QVERIFY(!model->getLights().isEmpty());
    for (const Light* light : model->getLights())
        QCOMPARE(light->controllerUID(), uid);
}

void TestLightRunTarget::restoresAChoiceStoredInTheEarlierText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("as written now") << "10000:12345678 Cove";
    // The uid written without leading zeros or colon must still resolve to Cove.
    QTest::newRow("without leading zeros or colon") << "1000012345678 Cove";
}

// A choice remembered before the serial numbers were written as elsewhere
// still selects its interface.
void TestLightRunTarget::restoresAChoiceStoredInTheEarlierText()
{
    QFETCH(QString, stored);
    // Stored before the dialog is built, since the box is checked right after construction.
    store(CreateStringDialog::KEY_INTERFACE, stored);
    auto model = MapModelFixture::newModel();
    addInterfaces(*model);
    CreateStringDialog dialog(model.get(), nullptr);
    auto* box = child<QComboBox>(dialog, "m_controllerComboBox");
    const int cove = box->findText(QStringLiteral("10000:12345678 Cove"));
    // Not the first item, which a choice not restored would show.
    QVERIFY(cove > 0);
    QCOMPARE(box->currentIndex(), cove);
}

QTEST_MAIN(TestLightRunTarget)
#include "tst_lightruntarget.moc"
