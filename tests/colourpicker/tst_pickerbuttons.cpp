/*
 * Tests the picker buttons widget. It covers how the checked state of its three page buttons is
 * read from QSettings and saved back, and how binding the widget to a VtColorPicker selects the
 * picker's page and channel display. It also covers how a bit mask shows buttons and the divider,
 * and how colours and clicks update both. initTestCase points HOME and the config directory at a
 * temporary folder before any settings are read. init empties the settings for every test, and
 * cleanup resets the colour library. Buttons finds the widget's children by object name, so tests
 * use the real controls.
 */
#include "colourpickerresources.h"
#include "nchannelpickerwidget.h"
#include "settingsfolder.h"
#include "vtcolorlibrary.h"
#include "vtcolorpicker.h"
#include "vtcolorpickerbuttonswidget.h"
#include "vtcolorpickerwidget.h"

#include <QFrame>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

Q_DECLARE_METATYPE(VtColor)

using namespace VtColorPickerLib;

namespace {

struct Buttons
{
    Buttons()
    {
        rgb = widget.findChild<QToolButton*>(QStringLiteral("showRgbPickerButton"));
        white = widget.findChild<QToolButton*>(QStringLiteral("showWhitePickerButton"));
        channel = widget.findChild<QToolButton*>(QStringLiteral("showNChannelPickerButton"));
        add = widget.findChild<QToolButton*>(QStringLiteral("addToFavoritesButton"));
        divider = widget.findChild<QFrame*>(QStringLiteral("buttonDivider"));
    }
    // Tests check this before dereferencing any of the looked-up children.
    bool complete() const { return rgb && white && channel && add && divider; }
    QString checked() const
    {
        // Each bool promotes to int, so the result is three digits in RGB, white, channel order:
        // "100" means only RGB is checked.
        return QString::fromLatin1("%1%2%3").arg(rgb->isChecked()).arg(white->isChecked()).arg(channel->isChecked());
    }

    VtColorPickerButtonsWidget widget;
    QToolButton* rgb = nullptr;
    QToolButton* white = nullptr;
    QToolButton* channel = nullptr;
    QToolButton* add = nullptr;
    QFrame* divider = nullptr;
};

void store(const QVariant& rgb, const QVariant& white, const QVariant& channel)
{
    QSettings settings;
    // Clears every key first, so only the valid variants passed in are stored; an invalid QVariant
    // leaves its key absent.
    settings.clear();
    if (rgb.isValid())
        settings.setValue(QStringLiteral("colorPickerRGBPickerDisplayed"), rgb);
    if (white.isValid())
        settings.setValue(QStringLiteral("colorPickerWhitePickerDisplayed"), white);
    if (channel.isValid())
        settings.setValue(QStringLiteral("colorPickerNChannelPickerDisplayed"), channel);
}

VtColor channelColour(int display)
{
    // Tintlock profile 1 and its channel configuration: the values are 255 followed by 100, 110,
    // ..., one per configured channel. The display field is then overwritten with the argument.
    const auto profile = ColorUtils::TintlockProfileID(1);
    const auto configuration = ColorUtils::nChannelConfigurationForTintlockProfileID(profile);
    QVector<int> values{255};
    for (int i = 0; i < ColorUtils::configChannelCount(configuration); ++i)
        values << 100 + 10 * i;
    VtColor colour = VtColor::fromNChannel8(values, configuration, profile, false);
    colour.ct.nch.nChannelDisplay = quint32(display);
    return colour;
}

} // namespace

class TestPickerButtons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void storedStates_data();
    void storedStates();
    void bindingOpensCheckedPage();
    void bindingWithoutPageButtonKeepsPage();
    void divider_data();
    void divider();
    void otherButtonValueChangesNoFlag();
    void channelColourChecksChannelButton();
    void buttonsDriveThePicker();
    void unboundButtonsDoNothing();
    void saveAndReadBack();
    void texts();

private:
    // Kept for the whole run so that the redirected home directory outlives every test.
    QTemporaryDir m_home;
};

void TestPickerButtons::initTestCase()
{
    qRegisterMetaType<VtColor>();
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/config")).toUtf8());
    // Must follow the environment changes, so that settings resolve inside the temporary home.
    SettingsFolder::isolate();
    initColourPickerResources();
}

void TestPickerButtons::init()
{
    QSettings().clear();
}

void TestPickerButtons::cleanup()
{
    // Runs after each test, so library state does not leak between tests.
    VtColorLibrary::cleanup();
}

void TestPickerButtons::storedStates_data()
{
    QTest::addColumn<QVariant>("rgb");
    QTest::addColumn<QVariant>("white");
    QTest::addColumn<QVariant>("channel");
    QTest::addColumn<QString>("checked");
    // With nothing stored, RGB is the default.
    QTest::newRow("nothing stored") << QVariant() << QVariant() << QVariant() << "100";
    // When RGB and white are both stored as true, only white ends up checked.
    QTest::newRow("both pages") << QVariant(true) << QVariant(true) << QVariant(false) << "010";
    QTest::newRow("white and channel") << QVariant(false) << QVariant(true) << QVariant(true) << "011";
    QTest::newRow("neither page") << QVariant(false) << QVariant(false) << QVariant(true) << "001";
    // Values that are not booleans fall back to the default, exactly as if nothing were stored.
    QTest::newRow("garbage") << QVariant("maybe") << QVariant("x") << QVariant(QStringLiteral("7%"))
                             << "100";
}

void TestPickerButtons::storedStates()
{
    QFETCH(QVariant, rgb);
    QFETCH(QVariant, white);
    QFETCH(QVariant, channel);
    QFETCH(QString, checked);
    store(rgb, white, channel);
    Buttons buttons;
    QVERIFY(buttons.complete());
    QCOMPARE(buttons.checked(), checked);
}

void TestPickerButtons::bindingOpensCheckedPage()
{
    VtColorPicker picker;
    picker.show();
    picker.activateWhitePicker();
    picker.setNChannnelPickerDisplayed(true);
    Buttons buttons;
    buttons.widget.setColorPicker(&picker);
    // Binding applies the buttons' state to the picker: default "100" switches away from the white
    // picker the test opened, and hides the channel pages.
    QCOMPARE(picker.body()->getPickerIndex(), 0);
    QVERIFY(!picker.body()->rgbChannelPage()->isVisible());
    QVERIFY(picker.body()->whiteChannelPage()->isHidden());

    // The bools convert implicitly to QVariant.
    store(false, true, true);
    Buttons whiteButtons;
    whiteButtons.widget.setColorPicker(&picker);
    QCOMPARE(picker.body()->getPickerIndex(), 1);
    QVERIFY(picker.body()->whiteChannelPage()->isVisible());
}

void TestPickerButtons::bindingWithoutPageButtonKeepsPage()
{
    store(false, false, false);
    VtColorPicker picker;
    picker.activateWhitePicker();
    Buttons buttons;
    QSignalSpy cleared(&buttons.widget, &VtColorPickerButtonsWidget::clearPreviousSelection);
    buttons.widget.setColorPicker(&picker);
    QCOMPARE(picker.body()->getPickerIndex(), 1);
    // With no page button checked, the picker keeps its white page, and the binding emits
    // clearPreviousSelection once.
    QCOMPARE(cleared.count(), 1);
}

void TestPickerButtons::divider_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("shown");
    // Bits 1, 2, 4 and 8 show the RGB, white, channel and add buttons. In every row, the divider
    // shows only when add, RGB and at least one of white or channel are all enabled.
    QTest::newRow("8 1") << 9 << false;
    QTest::newRow("8 1 4") << 13 << true;
    QTest::newRow("8 1 2") << 11 << true;
    QTest::newRow("8 1 2 4") << 15 << true;
    QTest::newRow("1 2 4") << 7 << false;
    QTest::newRow("8 only") << 8 << false;
    QTest::newRow("none") << 0 << false;
}

void TestPickerButtons::divider()
{
    QFETCH(int, mask);
    QFETCH(bool, shown);
    Buttons buttons;
    buttons.widget.show();
    buttons.widget.setEnabledButtons(mask);
    QCOMPARE(buttons.divider->isVisible(), shown);
    QCOMPARE(buttons.rgb->isVisible(), bool(mask & 1));
    QCOMPARE(buttons.white->isVisible(), bool(mask & 2));
    QCOMPARE(buttons.channel->isVisible(), bool(mask & 4));
    QCOMPARE(buttons.add->isVisible(), bool(mask & 8));

    // The same through single buttons, in the colour dialog's order.
    Buttons single;
    single.widget.show();
    single.widget.setEnabledButtons(0);
    // Enabling the buttons one at a time, in any of these orders, must end with the same divider
    // state as the mask.
    for (int bit : {8, 1, 2, 4}) {
        if (mask & bit)
            single.widget.setButtonEnabled(ColorPickerButton(bit), true);
    }
    QCOMPARE(single.divider->isVisible(), shown);
}

void TestPickerButtons::otherButtonValueChangesNoFlag()
{
    Buttons buttons;
    buttons.widget.show();
    buttons.widget.setEnabledButtons(9);
    buttons.divider->setVisible(true); // stale; the rule puts it right
    // 3 matches no single button bit, so white and channel stay hidden. The call still re-applies
    // the divider rule, hiding the divider forced visible above.
    buttons.widget.setButtonEnabled(ColorPickerButton(3), true);
    QVERIFY(!buttons.white->isVisible());
    QVERIFY(!buttons.channel->isVisible());
    QVERIFY(buttons.rgb->isVisible());
    QVERIFY(!buttons.divider->isVisible());
}

void TestPickerButtons::channelColourChecksChannelButton()
{
    VtColorPicker picker;
    picker.resize(850, 600);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    Buttons buttons;
    buttons.widget.setColorPicker(&picker);
    QCOMPARE(buttons.checked(), QStringLiteral("100"));

    picker.setColor(channelColour(1), QString());
    // The n-channel colour checks white and channel and unchecks RGB.
    QCOMPARE(buttons.checked(), QStringLiteral("011"));
    QVERIFY(picker.body()->whiteChannelPage()->isVisible());

    // A later RGB colour keeps the channel pages while they show.
    picker.setColor(VtColor(Qt::red), QString());
    QCOMPARE(buttons.checked(), QStringLiteral("101"));
    QVERIFY(picker.body()->rgbChannelPage()->isVisible());

    // setButtonsForColor acts only while the picker's signals are blocked.
    buttons.widget.setButtonsForColor(VtColor(0.3, 0.3));
    QCOMPARE(buttons.checked(), QStringLiteral("101"));
    picker.blockSignals(true);
    buttons.widget.setButtonsForColor(VtColor(0.3, 0.3));
    picker.blockSignals(false);
    // With signals blocked, the same call switches the buttons to white and channel.
    QCOMPARE(buttons.checked(), QStringLiteral("011"));
}

void TestPickerButtons::buttonsDriveThePicker()
{
    VtColorPicker picker;
    picker.show();
    Buttons buttons;
    buttons.widget.setColorPicker(&picker);
    buttons.widget.show();
    QSignalSpy cleared(&buttons.widget, &VtColorPickerButtonsWidget::clearPreviousSelection);
    QTest::mouseClick(buttons.white, Qt::LeftButton);
    QCOMPARE(picker.body()->getPickerIndex(), 1);
    QCOMPARE(buttons.checked(), QStringLiteral("010"));
    // Clicking a page button switches the picker's page, checks only that button and emits
    // clearPreviousSelection once.
    QCOMPARE(cleared.count(), 1);
    QTest::mouseClick(buttons.rgb, Qt::LeftButton);
    QCOMPARE(picker.body()->getPickerIndex(), 0);

    QTest::mouseClick(buttons.channel, Qt::LeftButton);
    QVERIFY(buttons.channel->isChecked());
    QVERIFY(picker.body()->rgbChannelPage()->isVisible());
    // The channel button toggles: a second click unchecks it and hides the channel page again.
    QTest::mouseClick(buttons.channel, Qt::LeftButton);
    QVERIFY(!buttons.channel->isChecked());
    QVERIFY(!picker.body()->rgbChannelPage()->isVisible());

    QSignalSpy added(&picker, &VtColorPicker::colorAddedToFavorites);
    QTest::mouseClick(buttons.add, Qt::LeftButton);
    // The add button is a plain action that emits colorAddedToFavorites on the picker.
    QCOMPARE(added.count(), 1);
}

void TestPickerButtons::unboundButtonsDoNothing()
{
    Buttons buttons;
    buttons.widget.show();
    QSignalSpy cleared(&buttons.widget, &VtColorPickerButtonsWidget::clearPreviousSelection);
    for (QToolButton* button : {buttons.rgb, buttons.white, buttons.channel, buttons.add})
        QTest::mouseClick(button, Qt::LeftButton);
    // Without a bound picker, clicks emit nothing.
    QCOMPARE(cleared.count(), 0);
    // These calls must also complete without a picker.
    buttons.widget.reset();
    buttons.widget.updateButtonControlledDisplays();
    buttons.widget.setButtonsForColor(VtColor(Qt::red));
}

void TestPickerButtons::saveAndReadBack()
{
    {
        Buttons buttons;
        buttons.white->setChecked(true);
        buttons.channel->setChecked(true);
        // Checking buttons writes nothing; only saveSettings stores the states.
        QVERIFY(!QSettings().contains(QStringLiteral("colorPickerWhitePickerDisplayed")));
        buttons.widget.saveSettings();
    }
    QSettings settings;
    QCOMPARE(settings.value(QStringLiteral("colorPickerRGBPickerDisplayed")).toBool(), false);
    QCOMPARE(settings.value(QStringLiteral("colorPickerWhitePickerDisplayed")).toBool(), true);
    QCOMPARE(settings.value(QStringLiteral("colorPickerNChannelPickerDisplayed")).toBool(), true);
    Buttons again;
    // A fresh widget loads the saved states.
    QCOMPARE(again.checked(), QStringLiteral("011"));
}

void TestPickerButtons::texts()
{
    Buttons buttons;
    QCOMPARE(buttons.rgb->toolTip(), QStringLiteral("Display RGB Range"));
    QCOMPARE(buttons.white->toolTip(), QStringLiteral("Display White Range"));
    QCOMPARE(buttons.channel->toolTip(), QStringLiteral("Display Channel Control"));
    QCOMPARE(buttons.add->toolTip(), QStringLiteral("Add to Project Swatches"));
    QCOMPARE(buttons.add->text(), QString::fromUtf8("\u2665"));
    QVERIFY(!buttons.add->isCheckable());
    QCOMPARE(buttons.rgb->iconSize(), QSize(17, 16));
    // The add button's icon is one pixel shorter than the page buttons' icons.
    QCOMPARE(buttons.add->iconSize(), QSize(17, 15));
    QVERIFY(!buttons.rgb->icon().isNull());
    QVERIFY(!buttons.add->icon().isNull());
    QCOMPARE(buttons.rgb->minimumSize(), QSize(33, 32));
}

QTEST_MAIN(TestPickerButtons)
#include "tst_pickerbuttons.moc"
