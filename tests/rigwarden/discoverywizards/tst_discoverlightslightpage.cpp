/*
 * Each test builds a fresh model holding one three-port supply, hands a DiscoverLightsLightPage
 * lists of parentless lights through handleDiscoveredLights, usually after choosing the supply
 * with handleSelectedControllerChanged, then calls validatePage as Finish would. ShellHooks' modal
 * runner stands in for running each dialog, so a test can record its title, read its widgets or
 * click Add Right, and then return a result. recordBoxes collects the message boxes shown.
 * QPointer lists check afterwards which lights were kept and which were freed. cleanup undoes the
 * hooks, destroys the model and calls PulsorKeeper::releaseAll before the next test.
 */
#include "controller.h"
#include "createstringdialog.h"
#include "discoverlightslightpage.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "pulsorkeeper.h"
#include "rigwardentesting.h"
#include "settingsfolder.h"
#include "shellhooks.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QSpinBox>
#include <QtTest>

#include <memory>

using namespace RigwardenTesting;

// The chained-light page of the light discovery wizard on its own: its
// counts, its port table, and the string dialogs it opens on Finish.
class TestDiscoverLightsLightPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void labelBeforeAndAfterAnInterface();
    void oneListOfThirtyLights();
    void portsInAscendingOrderEvenWhenCancelled();
    void aLaterListReplacesTheEarlierOne();
    void finishWithoutLightsOpensNothing();
    void finishWithoutInterface();
    void aListWithoutFirstLightIsCountedNotFiled();
    void anEmptyListChangesNothing();
    void aNewDiscoveryStartsTheCountsAgain();
    void firstAddress_data();
    void firstAddress();
    void unplacedLightsAreFreed();
    void aRunCancelledPartWayFreesTheRest();

private:
    QList<Light*> chain(int count, uchar port);
    Light* light(uchar port);

    // A unique_ptr, so cleanup can destroy the model at a chosen point, before
    // PulsorKeeper::releaseAll.
    std::unique_ptr<MapModel> m_model;
    // The test never deletes this itself; init hands it to the model with addController.
    Controller* m_supply = nullptr;
    // Message boxes recorded by recordBoxes during one test; init clears the list.
    QList<BoxSeen> m_boxes;
    // The title of each dialog the default runner received, in the order the page ran them.
    QStringList m_titles;
    // Each helper light takes the next value. The counter is never reset between tests, so all
    // lights get distinct uids, which getLight lookups by uid rely on.
    quint64 m_nextUid = 0xC000;
};

void TestDiscoverLightsLightPage::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUp();
}

void TestDiscoverLightsLightPage::init()
{
    m_model = MapModelFixture::newModel();
    m_supply = new Controller(PulsorController);
    m_supply->setUID(0x39020001);
    m_supply->setSerialNumber(0x39020001);
    m_supply->setName(QStringLiteral("Supply"));
    m_supply->setVersion(2);
    m_supply->setIPAddress(QHostAddress(QStringLiteral("127.0.0.2")));
    // Three ports numbered 1 to 3. Lights carry a zero-based port and the page shows it plus one,
    // so port 0 appears as "port 1" in dialog titles.
    m_supply->setPortCount(3);
    for (int i = 0; i < 3; ++i) {
        m_supply->setPortNumber(i, uchar(i + 1));
        m_supply->setPortType(i, 3);
    }
    m_model->addController(m_supply);
    m_boxes.clear();
    recordBoxes(m_boxes);
    m_titles.clear();
    // The default runner only records the title and rejects without showing the dialog, so every
    // string dialog counts as cancelled unless a test installs its own runner.
    ShellHooks::setModalRunner([this](QDialog* dialog) {
        m_titles << dialog->windowTitle();
        return int(QDialog::Rejected);
    });
}

void TestDiscoverLightsLightPage::cleanup()
{
    // The hooks are reset first, since the runners capture this test's members and locals.
    ShellHooks::reset();
    m_model.reset();
    PulsorKeeper::releaseAll();
}

Light* TestDiscoverLightsLightPage::light(uchar port)
{
    // No parent: the lights' lifetime is left to the page, as unplacedLightsAreFreed checks.
    // Serial and controller UID are both the supply's uid.
    auto* l = new Light(nullptr);
    l->setUID(m_nextUid++);
    l->setSerialNumber(m_supply->uid());
    l->setControllerUID(m_supply->uid());
    l->setPortNumber(port);
    return l;
}

// All lights share one port; for example, chain(3, 2) gives three lights on port index 2, shown as
// port 3.
QList<Light*> TestDiscoverLightsLightPage::chain(int count, uchar port)
{
    QList<Light*> list;
    for (int i = 0; i < count; ++i)
        list << light(port);
    return list;
}

void TestDiscoverLightsLightPage::labelBeforeAndAfterAnInterface()
{
    DiscoverLightsLightPage page(m_model.get(), nullptr);
    auto* label = page.findChild<QLabel*>("m_foundGlintraLightsLabel");
    QCOMPARE(page.title(), QStringLiteral("Add Glintra Lights"));
    QVERIFY(page.isFinalPage());
    QCOMPARE(label->text(), QStringLiteral("Found ## Lights on ## Ports."));
    QList<Light*> list = chain(2, 0);
    page.handleDiscoveredLights(list);
    // Before any interface is chosen, a list leaves the label's placeholder text, and a null
    // controller leaves it too.
    QCOMPARE(label->text(), QStringLiteral("Found ## Lights on ## Ports."));  // no interface yet
    page.handleSelectedControllerChanged(nullptr);
    QCOMPARE(label->text(), QStringLiteral("Found ## Lights on ## Ports."));
    page.handleSelectedControllerChanged(m_supply);
    // Choosing the supply shows zero counts, not the two lights handed over before.
    QCOMPARE(label->text(), QStringLiteral("Found 0 Lights on 0 Ports."));
}

void TestDiscoverLightsLightPage::oneListOfThirtyLights()
{
    DiscoverLightsLightPage page(m_model.get(), nullptr);
    page.handleSelectedControllerChanged(m_supply);
    // The spy starts after the controller is chosen, so only the list's completeChanged is
    // counted.
    QSignalSpy changed(&page, &QWizardPage::completeChanged);
    QList<Light*> list = chain(30, 0);
    page.handleDiscoveredLights(list);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(page.findChild<QLabel*>("m_foundGlintraLightsLabel")->text(),
             QStringLiteral("Found 30 Lights on 1 Port."));
    QVERIFY(page.isComplete());
    QVERIFY(page.validatePage());
    QCOMPARE(m_titles, QStringList{QStringLiteral("Found 30 lights on port 1")});
    // The table is empty after Finish even though its one dialog was rejected.
    QVERIFY(page.portTable().isEmpty());
}

// Ports 0 and 2 (shown as 1 and 3): two dialogs, lowest port first, none for
// the port between; a cancelled first dialog does not stop the second.
void TestDiscoverLightsLightPage::portsInAscendingOrderEvenWhenCancelled()
{
    DiscoverLightsLightPage page(m_model.get(), nullptr);
    page.handleSelectedControllerChanged(m_supply);
    QList<Light*> high = chain(3, 2);
    QList<Light*> low = chain(2, 0);
    // The higher port is handed over first, but the dialogs still run lowest port first: 3 + 2 = 5
    // lights on 2 ports, and no dialog for port index 1.
    page.handleDiscoveredLights(high);
    page.handleDiscoveredLights(low);
    QCOMPARE(page.findChild<QLabel*>("m_foundGlintraLightsLabel")->text(),
             QStringLiteral("Found 5 Lights on 2 Ports."));
    QVERIFY(page.validatePage());
    QCOMPARE(m_titles, QStringList({QStringLiteral("Found 2 lights on port 1"), QStringLiteral("Found 3 lights on port 3")}));
}

void TestDiscoverLightsLightPage::aLaterListReplacesTheEarlierOne()
{
    DiscoverLightsLightPage page(m_model.get(), nullptr);
    page.handleSelectedControllerChanged(m_supply);
    QList<Light*> first = chain(2, 1);
    QList<Light*> second = chain(3, 1);
    page.handleDiscoveredLights(first);
    // Same port twice: the table keeps only the second list, yet lightCount adds both lists (2 + 3
    // = 5). Only the second list's 3 lights get a dialog.
    page.handleDiscoveredLights(second);
    QCOMPARE(page.lightCount(), 5);
    QCOMPARE(page.portTable().size(), 1);
    QCOMPARE(page.portTable().value(1), second);
    QCOMPARE(page.findChild<QLabel*>("m_foundGlintraLightsLabel")->text(),
             QStringLiteral("Found 5 Lights on 1 Port."));
    QVERIFY(page.validatePage());
    QCOMPARE(m_titles, QStringList{QStringLiteral("Found 3 lights on port 2")});
}

void TestDiscoverLightsLightPage::finishWithoutLightsOpensNothing()
{
    DiscoverLightsLightPage page(m_model.get(), nullptr);
    page.handleSelectedControllerChanged(m_supply);
    QVERIFY(page.validatePage());
    QVERIFY(m_titles.isEmpty());
    QVERIFY(m_boxes.isEmpty());
}

void TestDiscoverLightsLightPage::finishWithoutInterface()
{
    DiscoverLightsLightPage page(m_model.get(), nullptr);
    QList<Light*> list = chain(4, 0);
    page.handleDiscoveredLights(list);
    // Without an interface, Finish fails with a critical box and opens no string dialog.
    QVERIFY(!page.validatePage());
    QVERIFY(m_titles.isEmpty());
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().title, QStringLiteral("Error"));
    QCOMPARE(m_boxes.first().text, QStringLiteral("Unable to find selected controller in map."));
    QCOMPARE(m_boxes.first().icon, QMessageBox::Critical);
    QCOMPARE(page.portTable().size(), 1);  // the page stays as it was
}

void TestDiscoverLightsLightPage::aListWithoutFirstLightIsCountedNotFiled()
{
    DiscoverLightsLightPage page(m_model.get(), nullptr);
    page.handleSelectedControllerChanged(m_supply);
    // A null first entry: both entries are counted, but the list is filed under no port, so it
    // gets no dialog.
    QList<Light*> list{nullptr, light(0)};
    page.handleDiscoveredLights(list);
    QCOMPARE(page.lightCount(), 2);
    QVERIFY(page.portTable().isEmpty());
    QCOMPARE(page.findChild<QLabel*>("m_foundGlintraLightsLabel")->text(),
             QStringLiteral("Found 2 Lights on 0 Ports."));
    QVERIFY(page.validatePage());
    QVERIFY(m_titles.isEmpty());
}

void TestDiscoverLightsLightPage::anEmptyListChangesNothing()
{
    DiscoverLightsLightPage page(m_model.get(), nullptr);
    page.handleSelectedControllerChanged(m_supply);
    QSignalSpy changed(&page, &QWizardPage::completeChanged);
    QList<Light*> none;
    page.handleDiscoveredLights(none);
    // An empty list emits no completeChanged and leaves the counts at zero.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(page.lightCount(), 0);
    QCOMPARE(page.findChild<QLabel*>("m_foundGlintraLightsLabel")->text(),
             QStringLiteral("Found 0 Lights on 0 Ports."));
}

void TestDiscoverLightsLightPage::aNewDiscoveryStartsTheCountsAgain()
{
    DiscoverLightsLightPage page(m_model.get(), nullptr);
    page.handleSelectedControllerChanged(m_supply);
    QList<Light*> earlier = chain(3, 0);
    page.handleDiscoveredLights(earlier);
    QSignalSpy changed(&page, &QWizardPage::completeChanged);
    // A new discovery clears the count and the table and emits completeChanged once.
    page.handleDiscoveryStarting();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(page.lightCount(), 0);
    QVERIFY(page.portTable().isEmpty());
    // The label waits for the next list.
    QCOMPARE(page.findChild<QLabel*>("m_foundGlintraLightsLabel")->text(),
             QStringLiteral("Found 3 Lights on 1 Port."));
    QList<Light*> later = chain(2, 1);
    // The later list is on port index 1, so its dialog title names port 2.
    page.handleDiscoveredLights(later);
    QCOMPARE(page.findChild<QLabel*>("m_foundGlintraLightsLabel")->text(),
             QStringLiteral("Found 2 Lights on 1 Port."));
    QVERIFY(page.validatePage());
    QCOMPARE(m_titles, QStringList{QStringLiteral("Found 2 lights on port 2")});
}

void TestDiscoverLightsLightPage::firstAddress_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("address");
    // With no property the dialog starts at address 1; with "25" it starts at 25.
    QTest::newRow("absent") << QString() << 1;
    QTest::newRow("25") << QStringLiteral("25") << 25;
}

// The dialog is preset with the page's lights, the interface and its "DMX
// Address" as first address.
void TestDiscoverLightsLightPage::firstAddress()
{
    QFETCH(QString, property);
    QFETCH(int, address);
    // Only non-null values are set, so the "absent" row leaves the supply without the property.
    if (!property.isNull())
        m_supply->setProperty(QStringLiteral("DMX Address"), property);
    int shownAddress = 0;
    int shownPort = 0;
    bool portFixed = false;
    bool addressFixed = false;
    QString interfaceShown;
    // Shows the dialog just long enough to read its widgets, then hides it and rejects.
    ShellHooks::setModalRunner([&](QDialog* dialog) {
        dialog->show();
        shownAddress = dialog->findChild<QSpinBox*>("m_dmxAddressSpinBox")->value();
        addressFixed = !dialog->findChild<QSpinBox*>("m_dmxAddressSpinBox")->isEnabled();
        shownPort = dialog->findChild<QSpinBox*>("m_portNumberSpinBox")->value();
        portFixed = !dialog->findChild<QSpinBox*>("m_portNumberSpinBox")->isEnabled();
        interfaceShown = dialog->findChild<QComboBox*>("m_controllerComboBox")->currentText();
        dialog->hide();
        return int(QDialog::Rejected);
    });
    QWizard wizard;
    auto* page = new DiscoverLightsLightPage(m_model.get(), nullptr);
    wizard.addPage(page);
    page->handleSelectedControllerChanged(m_supply);
    // Lights on port index 2, so the port spin box must show 3, with both spin boxes disabled.
    QList<Light*> list = chain(6, 2);
    page->handleDiscoveredLights(list);
    QVERIFY(page->validatePage());
    QCOMPARE(shownAddress, address);
    QVERIFY(addressFixed);
    QCOMPARE(shownPort, 3);
    QVERIFY(portFixed);
    QVERIFY(interfaceShown.contains(QStringLiteral("Supply")));
}

// Lights a string dialog put into the map stay; every other light handed to
// the page (a cancelled port, a replaced list, an earlier discovery's) goes
// with the page.
void TestDiscoverLightsLightPage::unplacedLightsAreFreed()
{
    QList<QPointer<Light>> placed;
    QList<QPointer<Light>> unplaced;
    // Only the dialog for port 1 (port index 0) is shown and laid out with Add Right. The other
    // returns the result of a dialog never run, which is Rejected.
    ShellHooks::setModalRunner([this](QDialog* dialog) {
        if (dialog->windowTitle().endsWith(QLatin1String("port 1"))) {
            dialog->show();
            dialog->findChild<QPushButton*>("buttonAddRight")->click();
        }
        return dialog->result();
    });
    {
        auto* page = new DiscoverLightsLightPage(m_model.get(), nullptr);
        page->handleSelectedControllerChanged(m_supply);
        // This list is created now but handed over after the first discovery start. A second start
        // then discards it.
        QList<Light*> earlier = chain(2, 0);
        page->handleDiscoveryStarting();
        QList<Light*> replaced = chain(2, 0);
        QList<Light*> kept = chain(3, 0);
        QList<Light*> cancelled = chain(2, 1);
        page->handleDiscoveredLights(earlier);
        page->handleDiscoveryStarting();
        page->handleDiscoveredLights(replaced);
        // Same port as replaced, so kept takes its place in the table; cancelled, on port index 1,
        // gets the rejected dialog.
        page->handleDiscoveredLights(kept);
        page->handleDiscoveredLights(cancelled);
        for (Light* l : kept)
            placed << l;
        for (Light* l : earlier + replaced + cancelled)
            unplaced << l;
        QVERIFY(page->validatePage());
        for (Light* l : kept)
            QCOMPARE(m_model->getLight(l->uid()), l);
        // Deleted here, so the QPointers below show which lights went with the page.
        delete page;
    }
    for (const QPointer<Light>& l : placed)
        QVERIFY(l);
    for (const QPointer<Light>& l : unplaced)
        QVERIFY(!l);
    QCOMPARE(m_model->getLights().size(), 3);
    QCOMPARE(m_supply->getLights().size(), 3);
}

void TestDiscoverLightsLightPage::aRunCancelledPartWayFreesTheRest()
{
    QProgressDialog* shown = nullptr;
    // Captures the progress dialog the run shows, so the timer can cancel it.
    ShellHooks::setProgressShower([&shown](QProgressDialog* progress) { shown = progress; });
    QTimer presser;
    presser.setInterval(0);
    // The zero-interval timer polls the progress and cancels once 10 lights are done, leaving 20
    // unplaced.
    connect(&presser, &QTimer::timeout, this, [&shown] {
        if (shown && shown->value() == 10)
            shown->cancel();
    });
    ShellHooks::setModalRunner([&presser](QDialog* dialog) {
        dialog->show();
        // The timer can only fire while the click's handler processes events, so it runs just
        // around the click.
        presser.start();
        dialog->findChild<QPushButton*>("buttonAddRight")->click();
        presser.stop();
        return dialog->result();
    });
    QList<QPointer<Light>> lights;
    {
        DiscoverLightsLightPage page(m_model.get(), nullptr);
        page.handleSelectedControllerChanged(m_supply);
        QList<Light*> list = chain(30, 0);
        for (Light* l : list)
            lights << l;
        page.handleDiscoveredLights(list);
        QVERIFY(page.validatePage());
        QCOMPARE(m_model->getLights().size(), 10);
    }
    // The first 10 lights survive in the model and the other 20 are freed; for example, index 9 is
    // alive and index 10 is null.
    for (int i = 0; i < lights.size(); ++i)
        QCOMPARE(bool(lights.at(i)), i < 10);
}

QTEST_MAIN(TestDiscoverLightsLightPage)
#include "tst_discoverlightslightpage.moc"
