/*
 * Qt Test cases that run the associate-interface dialog on the example map against a
 * FakeInstallation, clicking the refresh button, list rows and OK with the mouse. init loads
 * example.map, finds Interface A with its 16 lights and starts the installation, and cleanup
 * destroys everything again. Each test binds Interface A to one discovered interface and checks
 * the model. saveAndCheck then writes the map to a temporary file, checks its interface references
 * with wrongInterfaceReferences, and returns the interface uids the file holds.
 */
#include "associateinterfacedialog.h"
#include "controller.h"
#include "discoverytimings.h"
#include "effectengine.h"
#include "exampleinstallation.h"
#include "fakeinstallation.h"
#include "light.h"
#include "lightview.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "modalanswerer.h"
#include "pulsorkeeper.h"
#include "settingsfolder.h"

#include <QListWidget>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace ExampleInstallation;

// The associate-interface dialog on the example map, against the example
// installation and Annex, driven by clicks: Interface A (two ports, eight
// lights on each) is bound to an interface found on the network.
class TestAssociateInterfaceDialogExample : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsInterfacesSharingTheLow32Bits();
    void lightsTakeTheChosenInterfacesUid_data();
    void lightsTakeTheChosenInterfacesUid();
    void fewerPortsAskFirst_data();
    void fewerPortsAskFirst();

private:
    // Opens the dialog on Interface A and queries until the five interfaces
    // are listed with their ports.
    std::unique_ptr<AssociateInterfaceDialog> openAndQuery();
    QListWidget* list(AssociateInterfaceDialog& d)
    {
        return d.findChild<QListWidget*>(QStringLiteral("m_discoverListBox"));
    }
    void clickEntry(AssociateInterfaceDialog& d, const QString& start);
    void clickOk(AssociateInterfaceDialog& d)
    {
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("buttonOk")), Qt::LeftButton);
    }
    // Saves the map and checks it with the independent reader; the
    // interfaces the file holds.
    QSet<quint64> saveAndCheck();

    std::unique_ptr<MapModel> m_model;
    std::unique_ptr<EffectEngine> m_effects;
    std::unique_ptr<LightView> m_view;
    std::unique_ptr<FakeInstallation> m_installation;
    // Owned by m_model; found by name in init.
    Controller* m_interfaceA = nullptr;
    quint64 m_interfaceAUid = 0;
    // Interface A's 16 light uids, taken before any move so tests can check them afterwards.
    QList<quint64> m_lights;
};

void TestAssociateInterfaceDialogExample::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    DiscoveryTimings::setForTests(DiscoveryTimings::shortened());
    QLoggingCategory::setFilterRules(QStringLiteral("lightmap.pulsor.replies.debug=false"));
}

void TestAssociateInterfaceDialogExample::init()
{
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden")).clear();
    m_model = MapModelFixture::newModel();
    m_effects = std::make_unique<EffectEngine>(m_model.get(), nullptr, 100u);
    m_view = std::make_unique<LightView>(m_model.get(), m_effects.get(), nullptr, "Light View",
                                         Qt::WindowFlags());
    QVERIFY(m_model->loadFromFile(examplePath(QStringLiteral("example.map"))));
    m_interfaceA = nullptr;
    // If several controllers had this name, the last one found would be used.
    for (Controller* c : m_model->getControllers())
        if (c->name() == QLatin1String("Interface A"))
            m_interfaceA = c;
    QVERIFY(m_interfaceA);
    m_interfaceAUid = m_interfaceA->uid();
    m_lights = m_interfaceA->getLights();
    QCOMPARE(m_lights.size(), 16);
    m_installation = std::make_unique<FakeInstallation>();
    QString error;
    // start fills error when it fails, and QVERIFY2 prints it.
    QVERIFY2(start(*m_installation, &error), qPrintable(error));
}

void TestAssociateInterfaceDialogExample::cleanup()
{
    m_view.reset();
    m_effects.reset();
    m_model.reset();
    // The installation goes after the model, and PulsorKeeper is released so the next test starts
    // with no interfaces.
    m_installation.reset();
    PulsorKeeper::releaseAll();
}

std::unique_ptr<AssociateInterfaceDialog> TestAssociateInterfaceDialogExample::openAndQuery()
{
    auto dialog = std::make_unique<AssociateInterfaceDialog>(m_model.get(), m_effects.get(),
                                                             m_interfaceA, m_view.get());
    // Shown and exposed so the mouse clicks reach real, laid-out widgets.
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get()))
        return nullptr;
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("m_refreshButton")),
                      Qt::LeftButton);
    QListWidget* l = list(*dialog);
    const bool listed = QTest::qWaitFor(
        [l] {
            if (l->count() < 5)
                return false;
            for (int i = 0; i < l->count(); ++i)
                if (!l->item(i)->text().endsWith(QLatin1Char(')')))
                    return false;
            return true;
        },
        10000);
    // Returns nullptr if the window is never exposed or the five rows are not complete within 10
    // s, so callers check the result with QVERIFY.
    return listed ? std::move(dialog) : nullptr;
}

void TestAssociateInterfaceDialogExample::clickEntry(AssociateInterfaceDialog& d, const QString& start)
{
    QListWidget* l = list(d);
    for (int i = 0; i < l->count(); ++i) {
        QListWidgetItem* item = l->item(i);
        if (!item->text().startsWith(start))
            continue;
        // Scrolls first so the row's visual rect lies inside the viewport, where the click lands.
        l->scrollToItem(item);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier,
                          l->visualItemRect(item).center());
        return;
    }
    // Reached only when no row starts with the given text.
    QFAIL(qPrintable(QStringLiteral("no entry starting %1").arg(start)));
}

QSet<quint64> TestAssociateInterfaceDialogExample::saveAndCheck()
{
    // The folder and the saved file are deleted when this function returns.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("saved.map"));
    QString reason;
    // QVERIFY2 expands to a bare return, so it is wrapped in lambdas to keep this function's QSet
    // return type. A failure is recorded, but the function carries on.
    [&] { QVERIFY2(m_model->saveToFile(path, &reason), qPrintable(reason)); }();
    QSet<quint64> interfaces;
    const QStringList wrong = wrongInterfaceReferences(path, &interfaces);
    [&] { QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n')))); }();
    return interfaces;
}

void TestAssociateInterfaceDialogExample::listsInterfacesSharingTheLow32Bits()
{
    // Lobby's id shows as "10000:12345678", while Annex's is "12345678", so both are listed as
    // separate rows.
    auto dialog = openAndQuery();
    QVERIFY(dialog);
    QTest::qWait(100);
    QStringList texts;
    for (int i = 0; i < list(*dialog)->count(); ++i)
        texts << list(*dialog)->item(i)->text();
    texts.sort();
    QCOMPARE(texts, (QStringList{"0010ABCD Atrium (2 ports)", "00500001 Cove (1 port)",
                                 "10000:12345678 Lobby (1 port)", "12345678 Annex (2 ports)",
                                 "39020010 Facade supply (3 ports)"}));
}

void TestAssociateInterfaceDialogExample::lightsTakeTheChosenInterfacesUid_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<quint64>("uid");
    QTest::addColumn<int>("questions"); // Lobby has one port: eight lights would be stranded
    QTest::newRow("Lobby") << "10000:12345678" << LobbySerial << 1;
    QTest::newRow("Annex") << "12345678" << AnnexSerial << 0;
}

// Binding Interface A to Lobby or Annex gives all 16 lights the chosen uid without creating the
// other twin's controller. The saved file must name the chosen uid and not Interface A's.
void TestAssociateInterfaceDialogExample::lightsTakeTheChosenInterfacesUid()
{
    QFETCH(QString, entry);
    QFETCH(quint64, uid);
    QFETCH(int, questions);
    auto dialog = openAndQuery();
    QVERIFY(dialog);
    // The trailing space makes the prefix cover the whole id, so "12345678" cannot pick a row
    // whose id only begins with those digits.
    clickEntry(*dialog, entry + QLatin1Char(' '));
    // Set up before the click, because any question appears while the click is being handled.
    ModalAnswerer answerer({ModalAnswerer::press(QMessageBox::Yes)});
    clickOk(*dialog);
    QCOMPARE(answerer.seen().size(), questions);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));

    Controller* target = m_model->getController(uid);
    QVERIFY(target);
    QVERIFY(!m_model->getController(m_interfaceAUid));
    QCOMPARE(target->getLights().size(), 16);
    for (quint64 light : qAsConst(m_lights)) {
        QCOMPARE(m_model->getLight(light)->controllerUID(), uid);
        QVERIFY(target->getLights().contains(light));
    }
    // The twin was not taken along.
    QVERIFY(!m_model->getController(uid == LobbySerial ? AnnexSerial : LobbySerial));
    const QSet<quint64> saved = saveAndCheck();
    QVERIFY(saved.contains(uid));
    QVERIFY(!saved.contains(m_interfaceAUid));
}

void TestAssociateInterfaceDialogExample::fewerPortsAskFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

// Cove has one port; eight of Interface A's lights are on its second.
void TestAssociateInterfaceDialogExample::fewerPortsAskFirst()
{
    QFETCH(bool, yes);
    constexpr quint64 CoveSerial = 0x00500001;
    auto dialog = openAndQuery();
    QVERIFY(dialog);
    // The original name is kept, so on Yes Cove's new controller is named Interface A.
    dialog->findChild<QRadioButton*>(QStringLiteral("m_originalNameRadioButton"))->click();
    clickEntry(*dialog, QStringLiteral("00500001 "));
    ModalAnswerer answerer({ModalAnswerer::press(yes ? QMessageBox::Yes : QMessageBox::No)});
    clickOk(*dialog);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, QStringLiteral("Associate Interface"));
    QCOMPARE(answerer.seen().first().text,
             QStringLiteral("8 lights are on port 2, which Cove does not have. They will not be "
                            "sent until they are moved. Associate anyway?"));
    // No is the default button, so dismissing the question keeps the map unchanged.
    QCOMPARE(answerer.seen().first().defaultButton, QStringLiteral("&No"));
    if (yes) {
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(!m_model->getController(m_interfaceAUid));
        QCOMPARE(m_model->getController(CoveSerial)->getLights().size(), 16);
        QCOMPARE(m_model->getController(CoveSerial)->name(), QStringLiteral("Interface A"));
        return;
    }
    // Nothing changed: no interface added or renamed, the lights where they
    // were, and the dialog open for another choice.
    QVERIFY(dialog->isVisible());
    // The dialog stays open with result 0; Cove was not added, and Interface A keeps all 16
    // lights.
    QCOMPARE(dialog->result(), 0);
    QVERIFY(!m_model->getController(CoveSerial));
    QCOMPARE(m_model->getController(m_interfaceAUid), m_interfaceA);
    QCOMPARE(m_interfaceA->getLights().size(), 16);
    for (quint64 light : qAsConst(m_lights))
        QCOMPARE(m_model->getLight(light)->controllerUID(), m_interfaceAUid);
    QVERIFY(m_view->findInterfaceByUID(m_interfaceAUid));
    QCOMPARE(m_model->getControllers().size(), 2);
    // Only the reference check matters here; the returned uids are not used.
    saveAndCheck();
}

QTEST_MAIN(TestAssociateInterfaceDialogExample)
#include "tst_associateinterfacedialogexample.moc"
