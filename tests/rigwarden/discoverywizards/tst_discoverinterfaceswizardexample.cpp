/*
 * Drives the interface discovery wizard as a user does, with Ctrl+A and mouse clicks, against a
 * model loaded from the example map and a started example installation. It checks that all five
 * found interfaces are listed, chosen and added, including two whose uids share their low 32 bits,
 * and that the map saved afterwards refers to every interface correctly.
 */
#include "controller.h"
#include "discoverinterfaceswizard.h"
#include "discoverytimings.h"
#include "effectengine.h"
#include "exampleinstallation.h"
#include "fakeinstallation.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "pulsorkeeper.h"

#include <QApplication>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace ExampleInstallation;

// The interface discovery wizard on the example map, against the example
// installation and Annex, driven by clicks and keys as a user does.
class TestDiscoverInterfacesWizardExample : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyFoundInterfaceIsAdded();

private:
    std::unique_ptr<MapModel> m_model;
    std::unique_ptr<EffectEngine> m_effects;
    std::unique_ptr<FakeInstallation> m_installation;
};

void TestDiscoverInterfacesWizardExample::initTestCase()
{
    MapModelFixture::setUp();
    DiscoveryTimings::setForTests(DiscoveryTimings::shortened());
    QLoggingCategory::setFilterRules(QStringLiteral("lightmap.pulsor.replies.debug=false"));
}

void TestDiscoverInterfacesWizardExample::init()
{
    m_model = MapModelFixture::newModel();
    // The example map already holds two interfaces, which is why seven are counted after the five
    // found ones are added.
    QVERIFY(m_model->loadFromFile(examplePath(QStringLiteral("example.map"))));
    m_effects = std::make_unique<EffectEngine>(m_model.get(), nullptr, 100u);
    m_installation = std::make_unique<FakeInstallation>();
    QString error;
    // start fills error with a reason when the installation cannot be started.
    QVERIFY2(start(*m_installation, &error), qPrintable(error));
}

void TestDiscoverInterfacesWizardExample::cleanup()
{
    m_effects.reset();
    m_model.reset();
    m_installation.reset();
    PulsorKeeper::releaseAll();
}

// Lobby (10000:12345678) and Annex (12345678) share their low 32 bits: both
// are listed, chosen and added, and the saved map is whole.
void TestDiscoverInterfacesWizardExample::everyFoundInterfaceIsAdded()
{
    DiscoverInterfacesWizard wizard(m_model.get(), m_effects.get(), nullptr);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowActive(&wizard));
    auto* found = wizard.findChild<QListWidget*>(QStringLiteral("m_discoverListBox"));
    auto* chosen = wizard.findChild<QListWidget*>(QStringLiteral("m_addListBox"));
    // After the count reaches five, the extra wait catches a late sixth entry before the count is
    // taken as exact.
    QVERIFY(QTest::qWaitFor([found] { return found->count() >= 5; }, 10000));
    QTest::qWait(200);
    QCOMPARE(found->count(), 5);

    found->setFocus();
    // Ctrl+A on the focused left list selects every entry, since it allows extended selection.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(found->selectedItems().size(), 5);
    QTest::mouseClick(wizard.findChild<QPushButton*>(QStringLiteral("m_addButton")), Qt::LeftButton);
    QStringList texts;
    for (int i = 0; i < chosen->count(); ++i)
        texts << chosen->item(i)->text();
    texts.sort();
    // Lobby's uid is above 32 bits, so it shows the high half and a colon; Annex shows only the
    // eight low digits they share.
    QCOMPARE(texts, (QStringList{"0010ABCD Atrium", "00500001 Cove", "10000:12345678 Lobby",
                                 "12345678 Annex", "39020010 Facade supply"}));

    QTest::mouseClick(wizard.button(QWizard::FinishButton), Qt::LeftButton);
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    QCOMPARE(m_model->getControllers().size(), 2 + 5);
    QCOMPARE(m_model->getController(LobbySerial)->name(), QStringLiteral("Lobby"));
    QCOMPARE(m_model->getController(AnnexSerial)->name(), QStringLiteral("Annex"));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("saved.map"));
    QString reason;
    QVERIFY2(m_model->saveToFile(path, &reason), qPrintable(reason));
    QSet<quint64> interfaces;
    // wrongInterfaceReferences reads the saved file, returns each bad interface reference found
    // and fills interfaces with the uids referred to; seven means both twins are kept apart.
    const QStringList wrong = wrongInterfaceReferences(path, &interfaces);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    QVERIFY(interfaces.contains(LobbySerial));
    QVERIFY(interfaces.contains(AnnexSerial));
    QCOMPARE(interfaces.size(), 7);
}

QTEST_MAIN(TestDiscoverInterfacesWizardExample)
#include "tst_discoverinterfaceswizardexample.moc"
