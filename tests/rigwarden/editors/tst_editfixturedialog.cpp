/*
 * Checks the fixture property form, whose four used combos each start with an empty entry followed
 * by the value names PropertyMapper holds for one property. handleAccept writes the device value
 * of each chosen name into every light the form was given. An empty entry means no change, so
 * untouched combos keep a light's value, and null entries in the light list are passed over.
 * handleReject writes nothing, and handleAccept leaves the form open.
 */
#include "editfixturedialog.h"
#include "light.h"
#include "mapmodelfixture.h"
#include "propertymapper.h"
#include "propertynames.h"
#include "rigwardenresources.h"
#include "settingsfolder.h"

#include <QComboBox>
#include <QLabel>
#include <QtTest>

#include <memory>

// The fixture property form: its combos and what handleAccept writes into
// the lights.
class TestEditFixtureDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void form();
    void combosHoldEmptyThenValueNames_data();
    void combosHoldEmptyThenValueNames();
    void acceptWritesDeviceValues();
    void emptyEntriesChangeNothing();
    void nullLightsAndReject();

private:
    // Aborts the whole run with qFatal when a combo is missing, because QVERIFY cannot be used in
    // a helper that returns a pointer.
    static QComboBox* combo(EditFixtureDialog& form, const char* name)
    {
        auto* box = form.findChild<QComboBox*>(QLatin1String(name));
        if (!box)
            qFatal("no combo %s", name);
        return box;
    }
    static void select(QComboBox* box, const QString& text)
    {
        // Index 0 is the empty entry and -1 means not found, so only a real value name passes.
        const int index = box->findText(text);
        QVERIFY2(index > 0, qPrintable(text));
        box->setCurrentIndex(index);
    }
    // All four properties start at 0, so the values handleAccept writes can be told apart.
    static std::unique_ptr<Light> newLight()
    {
        auto light = std::make_unique<Light>(nullptr);
        light->setResolution(0);
        light->setDimmingCurve(0);
        light->setColorControlMode(0);
        light->setLedChemistry(0);
        return light;
    }
};

void TestEditFixtureDialog::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    initRigwardenResources();
}

void TestEditFixtureDialog::form()
{
    EditFixtureDialog form({}, nullptr);
    QCOMPARE(form.windowTitle(), QStringLiteral("Form"));
    QCOMPARE(form.size(), QSize(501, 281));
    // The label texts are sorted first, so the check does not depend on the order findChildren
    // returns them in.
    QStringList labels;
    for (QLabel* label : form.findChildren<QLabel*>())
        labels << label->text();
    labels.sort();
    QCOMPARE(labels, (QStringList{"Color Control Mode: ", "Dimming Curve: ", "Fixture Type: ",
                                  "Input Mode: ", "LED Chemistry: ", "Resolution: ", "Tintlock:"}));
    // The unused rows stay empty.
    for (const char* name : {"m_fixtureType", "m_tintlock", "m_input"})
        QCOMPARE(combo(form, name)->count(), 0);
}

void TestEditFixtureDialog::combosHoldEmptyThenValueNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("property");
    QTest::newRow("resolution") << "m_resolution" << QString(PropertyNames::Resolution);
    QTest::newRow("dimming curve") << "m_dimmingCurve" << QString(PropertyNames::DimmingCurve);
    QTest::newRow("colour control") << "m_colorControl" << QString(PropertyNames::ColorControlMode);
    QTest::newRow("chemistry") << "m_ledChemistry" << QString(PropertyNames::LedChemistry);
}

void TestEditFixtureDialog::combosHoldEmptyThenValueNames()
{
    QFETCH(QString, name);
    QFETCH(QString, property);
    EditFixtureDialog form({}, nullptr);
    QComboBox* box = combo(form, name.toLatin1().constData());
    // The empty entry comes first and is selected, so an untouched form changes nothing.
    QCOMPARE(box->currentIndex(), 0);
    QCOMPARE(box->currentText(), QString());
    const QHash<QString, QString> values = PropertyMapper::getInstance()->getPropertyValues(property);
    QVERIFY(!values.isEmpty());
    // One entry for each value name, plus the empty one.
    QCOMPARE(box->count(), values.size() + 1);
    // Ascending device value.
    quint64 previous = 0;
    for (int i = 1; i < box->count(); ++i) {
        QVERIFY(values.contains(box->itemText(i)));
        // The hash maps each value name to its device value as text, which is converted here so
        // the entries can be compared as numbers.
        const quint64 value = values.value(box->itemText(i)).toULongLong();
        QVERIFY(value >= previous);
        previous = value;
    }
}

void TestEditFixtureDialog::acceptWritesDeviceValues()
{
    auto first = newLight();
    auto second = newLight();
    // Both lights must get the same values; the expected numbers are the device values
    // PropertyMapper gives these names.
    EditFixtureDialog form({first.get(), second.get()}, nullptr);
    select(combo(form, "m_resolution"), QStringLiteral("8 bit"));
    select(combo(form, "m_dimmingCurve"), QStringLiteral("Tungsten"));
    select(combo(form, "m_colorControl"), QStringLiteral("3-Ch In/Out"));
    select(combo(form, "m_ledChemistry"), QStringLiteral("RGBW"));
    form.show();
    form.handleAccept();
    for (Light* light : {first.get(), second.get()}) {
        QCOMPARE(light->getResolution(), 1u);
        QCOMPARE(light->getDimmingCurve(), 2u);
        QCOMPARE(light->getColorControlMode(), 1u);
        QCOMPARE(light->getLedChemistry(), 2u);
    }
    // handleAccept writes the values without closing the form.
    QVERIFY(form.isVisible());
}

void TestEditFixtureDialog::emptyEntriesChangeNothing()
{
    auto light = newLight();
    light->setResolution(1);
    light->setDimmingCurve(3);
    light->setColorControlMode(1);
    EditFixtureDialog form({light.get()}, nullptr);
    // Only the chemistry combo is set; the other three keep their empty entry, so the preset 1, 3
    // and 1 must survive.
    select(combo(form, "m_ledChemistry"), QStringLiteral("RGBW"));
    form.handleAccept();
    QCOMPARE(light->getResolution(), 1u);
    QCOMPARE(light->getDimmingCurve(), 3u);
    QCOMPARE(light->getColorControlMode(), 1u);
    QCOMPARE(light->getLedChemistry(), 2u);
}

void TestEditFixtureDialog::nullLightsAndReject()
{
    auto light = newLight();
    // Null entries are skipped, and only the light in the middle is written.
    EditFixtureDialog form({nullptr, light.get(), nullptr}, nullptr);
    select(combo(form, "m_resolution"), QStringLiteral("8 bit"));
    // Reject writes nothing but keeps the chosen entry, so the later accept still writes 1.
    form.handleReject();
    QCOMPARE(light->getResolution(), 0u);
    form.handleAccept();
    QCOMPARE(light->getResolution(), 1u);
}

QTEST_MAIN(TestEditFixtureDialog)
#include "tst_editfixturedialog.moc"
