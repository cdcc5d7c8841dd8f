/*
 * Checks the channel-slider page, which offers a tintlock profile combo box, a "+ Tintlock" check
 * box and one slider per channel, and also checks its profile combo box on its own. Page builds a
 * widget and finds those three children by object name. choose() acts like a user's pick, because
 * setting the combo alone emits nothing. ColourLog copies each colorChanged emission.
 * libraryData() stores a colour in the library and packs it as drag data. cleanup() runs after
 * every test and resets the info box runner and the library, then flushes deferred deletes, so
 * each test starts from a clean state.
 */
#include "colordrag.h"
#include "colourpickerresources.h"
#include "dmxsliderswidget.h"
#include "dmxsliderwidget.h"
#include "dropevents.h"
#include "nchannelpickerwidget.h"
#include "profileselector.h"
#include "settingsfolder.h"
#include "tristimulus.h"
#include "tristimulusfactory.h"
#include "vtcolorlibrary.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

#include <memory>

// TintlockProfileID must also fit in a QVariant; profileSelector reads it back from a spy.
Q_DECLARE_METATYPE(VtColor)
Q_DECLARE_METATYPE(ColorUtils::TintlockProfileID)

using namespace VtColorPickerLib;
using Profile = ColorUtils::TintlockProfileID;

namespace {

struct Page
{
    // Any child that is not found stays nullptr; complete() reports that.
    Page()
    {
        combo = widget.findChild<ProfileSelector*>(QStringLiteral("tintlockProfileComboBox"));
        box = widget.findChild<QCheckBox*>(QStringLiteral("tintlockCheckBox"));
        sliders = widget.findChild<DmxSlidersWidget*>(QStringLiteral("dmxSlidersWidget"));
    }
    bool complete() const { return combo && box && sliders; }
    // A user's choice in the combo box.
    void choose(int id)
    {
        combo->setProfile(Profile(id));
        // The handler is called directly because setProfile emits no selectedProfile, as
        // profileSelector checks.
        widget.onTintlockProfileChanged(Profile(id));
    }
    QList<int> listed() const
    {
        // Profile ids in the combo's item order.
        QList<int> ids;
        for (int i = 0; i < combo->count(); ++i)
            ids << combo->itemData(i).toInt();
        return ids;
    }
    QVector<int> values() const
    {
        // Only visible sliders are listed; the ones beyond the profile's channel count are hidden.
        QVector<int> v;
        for (DmxSliderWidget* s : sliders->sliders()) {
            if (!s->isHidden())
                v << s->getValue();
        }
        return v;
    }

    // Declared before the pointers, so the widget exists when the constructor body searches it.
    NChannelPickerWidget widget;
    ProfileSelector* combo = nullptr;
    QCheckBox* box = nullptr;
    DmxSlidersWidget* sliders = nullptr;
};

VtColor channelColour(int profile, const QVector<int>& values, bool tintlock)
{
    // The first of values is not shown on a slider; the later values appear on the sliders in
    // order.
    return VtColor::fromNChannel8(values, ColorUtils::nChannelConfigurationForTintlockProfileID(Profile(profile)),
                                  Profile(profile), tintlock);
}

std::unique_ptr<QMimeData> libraryData(const VtColor& colour, QString* id = nullptr)
{
    // Creates a library colour and optionally hands back its uid. The drag data holds the encoded
    // uid plus the colour's name under the VtColor mime type; the caller owns it and must keep it
    // alive while events use it.
    const QString uid = VtColorLibrary::Instance()->createColor(colour, QString(), QStringLiteral("L"), QString(),
                                                               QString());
    if (id)
        *id = uid;
    auto data = std::make_unique<QMimeData>();
    data->setData(QString::fromLatin1(VtColor::MimeType), ColorDrag::encodeItem(uid + colour.aName()).toUtf8());
    return data;
}

// The widget's colorChanged passes references, which QSignalSpy cannot hold.
struct ColourLog
{
    explicit ColourLog(NChannelPickerWidget* widget)
    {
        // The widget is the connection context, so the lambda stops firing once the widget is
        // destroyed; each emission's colour and uid are copied.
        QObject::connect(widget, &NChannelPickerWidget::colorChanged, widget,
                         [this](VtColor& colour, QString& uid) { entries << qMakePair(colour, uid); });
    }
    int count() const { return entries.size(); }
    // lastColour and lastUid need at least one entry.
    VtColor lastColour() const { return entries.last().first; }
    QString lastUid() const { return entries.last().second; }
    QList<QPair<VtColor, QString>> entries;
};

using DropEvents::dropOn;

} // namespace

class TstChannelPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void newWidget();
    void checkBoxWhenChosen_data();
    void checkBoxWhenChosen();
    void userChoiceComesBack();
    void adoptedProfileLocksBox_data();
    void adoptedProfileLocksBox();
    void fixtureList();
    void nChannelColourBeforeFixtureList();
    void coloursAfterFixtureList();
    void sliderMoveEmitsChannelColour_data();
    void sliderMoveEmitsChannelColour();
    void sameProfileEmitsNothing();
    void chosenProfileFollowsBox();
    void drops();
    void informationBox();
    void profileSelector();
    void profileSelectorAutoPopup();
    void badProfilesAndChannelCounts();
};

void TstChannelPage::initTestCase()
{
    qRegisterMetaType<VtColor>();
    qRegisterMetaType<ColorUtils::TintlockProfileID>();
    // Called before any widget is built in this run.
    SettingsFolder::isolate();
    initColourPickerResources();
}

void TstChannelPage::cleanup()
{
    // Clears the runner so a lambda that captured a finished test's locals is not called later.
    NChannelPickerWidget::setInfoBoxRunner({});
    VtColorLibrary::cleanup();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TstChannelPage::newWidget()
{
    Page p;
    QVERIFY(p.complete());
    // Profiles 0 to 46 are each listed once, in order of their text.
    QCOMPARE(p.combo->count(), 47);
    QList<int> ids = p.listed();
    std::sort(ids.begin(), ids.end());
    for (int i = 0; i < 47; ++i)
        QCOMPARE(ids[i], i);
    for (int i = 1; i < p.combo->count(); ++i)
        QVERIFY(p.combo->itemText(i - 1) <= p.combo->itemText(i));
    QCOMPARE(p.combo->currentProfileInt(), 0);
    QVERIFY(!p.box->isChecked());
    QVERIFY(!p.box->isEnabled());
    QCOMPARE(p.box->text(), QStringLiteral("+ Tintlock"));
    const QStringList names = TristimulusFactory::getInstance()
                                  ->getTristimulus(Profile(0), ColorUtils::ChannelConfiguration(1), 0)
                                  ->getChannelNames();
    // The sliders carry the channel names of profile 0 with configuration 1, and the slider after
    // the last name is hidden.
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(p.sliders->sliders()[i]->sliderName(), names[i]);
    QVERIFY(p.sliders->sliders()[names.size()]->isHidden());
    QVERIFY(!p.widget.getRenderType());
    QVERIFY(p.widget.acceptDrops());
}

void TstChannelPage::checkBoxWhenChosen_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");
    // Forced profiles show the box checked and locked; unavailable ones show it unchecked and
    // locked; 2 and 43 leave it free and unchecked.
    for (int id : {4, 26, 27, 28, 29, 30})
        QTest::addRow("forced %d", id) << id << true << false;
    for (int id : {0, 1, 21, 22, 25, 40})
        QTest::addRow("unavailable %d", id) << id << false << false;
    QTest::newRow("2, never clicked") << 2 << false << true;
    QTest::newRow("43") << 43 << false << true;
}

void TstChannelPage::checkBoxWhenChosen()
{
    QFETCH(int, profile);
    QFETCH(bool, checked);
    QFETCH(bool, enabled);
    Page p;
    // Picks another profile first (3, or 2 when the row is 3), so the row's profile is a real
    // change; choosing the current profile again does nothing.
    p.choose(profile == 3 ? 2 : 3);
    p.choose(profile);
    QCOMPARE(p.box->isChecked(), checked);
    QCOMPARE(p.box->isEnabled(), enabled);
}

void TstChannelPage::userChoiceComesBack()
{
    Page p;
    p.widget.show();
    p.choose(2);
    QVERIFY(p.box->isEnabled());
    // The user's check is remembered for profile 2 and comes back after a visit to profile 0.
    QTest::mouseClick(p.box, Qt::LeftButton);
    QVERIFY(p.box->isChecked());
    p.choose(0);
    QVERIFY(!p.box->isChecked());
    p.choose(2);
    QVERIFY(p.box->isChecked());
    QVERIFY(p.box->isEnabled());
}

void TstChannelPage::adoptedProfileLocksBox_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<bool>("enabled");
    for (int id : {0, 1, 21, 22, 40})
        QTest::addRow("%d", id) << id << false;
    for (int id : {25, 4, 26, 30, 2})
        QTest::addRow("%d", id) << id << true;
}

void TstChannelPage::adoptedProfileLocksBox()
{
    QFETCH(int, profile);
    QFETCH(bool, enabled);
    Page p;
    // The colour asks for tintlock on, but a profile whose box is locked off keeps it unchecked.
    VtColor colour = channelColour(profile, {255, 10, 20, 30}, true);
    p.widget.setTintlockProfile(colour);
    QCOMPARE(p.combo->currentProfileInt(), profile);
    QCOMPARE(p.box->isEnabled(), enabled);
    if (!enabled)
        QVERIFY(!p.box->isChecked());
}

void TstChannelPage::fixtureList()
{
    Page p;
    VtColor start = channelColour(2, {255, 1, 2, 3}, false);
    QString id;
    p.widget.setColor(start, id, true);
    const VtColor before = p.widget.channelColor();
    const bool boxBefore = p.box->isChecked();
    // The duplicate entry for profile 2 collapses, so three profiles are listed; the channel
    // colour and the box stay as they were.
    p.widget.setFixtureDataList({{Profile(2), 1}, {Profile(3), 0}, {Profile(5), 2}, {Profile(2), 1}});
    QList<int> ids = p.listed();
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, QList<int>({2, 3, 5}));
    QCOMPARE(p.widget.channelColor(), before);
    QCOMPARE(p.box->isChecked(), boxBefore);

    // Profile 2 comes out checked and locked, 3 unchecked and locked, and 5 free and checked.
    // Choosing 2 by hand still leaves it checked and locked.
    p.widget.setSelectedProfile(Profile(2), false);
    QVERIFY(p.box->isChecked());
    QVERIFY(!p.box->isEnabled());
    p.widget.setSelectedProfile(Profile(3), true);
    QVERIFY(!p.box->isChecked());
    QVERIFY(!p.box->isEnabled());
    p.widget.setSelectedProfile(Profile(5), true);
    QVERIFY(p.box->isEnabled());
    QVERIFY(p.box->isChecked());
    p.choose(2);
    QVERIFY(p.box->isChecked());
    QVERIFY(!p.box->isEnabled());
}

void TstChannelPage::nChannelColourBeforeFixtureList()
{
    Page p;
    VtColor colour = channelColour(2, {255, 40, 50, 60}, true);
    QString id;
    p.widget.setColor(colour, id, true);
    QCOMPARE(p.combo->currentProfileInt(), 2);
    QCOMPARE(p.widget.channelColor(), colour);
    // Sliders show the values after the first one.
    QCOMPARE(p.values().mid(0, 3), QVector<int>({40, 50, 60}));
    QVERIFY(p.box->isEnabled());
    QVERIFY(p.box->isChecked());
    VtColor off = channelColour(2, {255, 40, 50, 60}, false);
    p.widget.setColor(off, id, true);
    // The box follows the tintlock flag of each colour set.
    QVERIFY(!p.box->isChecked());
}

void TstChannelPage::coloursAfterFixtureList()
{
    Page p;
    p.widget.setFixtureDataList({{Profile(2), 2}});
    p.widget.setSelectedProfile(Profile(2), true);
    QVERIFY(p.box->isChecked());
    VtColor rgb = VtColor::fromRgb8(200, 100, 50);
    QString id;
    // An RGB colour is converted to an NChannel colour for the selected profile, with tintlock on.
    p.widget.setColor(rgb, id, false);
    const VtColor converted = p.widget.channelColor();
    QCOMPARE(converted.spec, VtColor::NChannel);
    QCOMPARE(int(converted.tintlockProfile), 2);
    QCOMPARE(converted.channelConfiguration, ColorUtils::nChannelConfigurationForTintlockProfileID(Profile(2)));
    QVERIFY(converted.tintlockEnabled);
    QVector<int> expected;
    converted.getNChannel8(&expected);
    // The first converted value has no slider, so it is dropped before the comparison.
    expected.removeFirst();
    QCOMPARE(p.values().mid(0, expected.size()), expected);

    VtColor same = channelColour(2, {255, 1, 2, 3}, true);
    // Gives the colour the profile's own configuration, so it is kept unchanged rather than
    // converted.
    same.channelConfiguration = ColorUtils::nChannelConfigurationForTintlockProfileID(Profile(2));
    p.widget.setColor(same, id, false);
    QCOMPARE(p.widget.channelColor(), same);
}

void TstChannelPage::sliderMoveEmitsChannelColour_data()
{
    QTest::addColumn<bool>("whiteSide");
    QTest::newRow("RGB side") << false;
    QTest::newRow("white side") << true;
}

void TstChannelPage::sliderMoveEmitsChannelColour()
{
    QFETCH(bool, whiteSide);
    Page p;
    if (whiteSide)
        p.widget.setDisplayedColorSpec(VtColor::Yxy);
    // Showing Yxy switches the page to its white side.
    QCOMPARE(p.widget.getRenderType(), whiteSide);
    p.widget.show();
    p.choose(2);
    p.box->setChecked(true);
    ColourLog spy(&p.widget);
    // Moves the inner slider, as a drag would; slider 1 maps to channel value 2, after the leading
    // value.
    p.sliders->sliders()[1]->findChild<QSlider*>(QStringLiteral("dmxSlider"))->setValue(77);
    QCOMPARE(spy.count(), 1);
    const VtColor emitted = spy.lastColour();
    QCOMPARE(spy.lastUid(), QString());
    QCOMPARE(emitted.spec, VtColor::NChannel);
    QCOMPARE(emitted.alpha, 0xFFFFFFFFu);
    QCOMPARE(int(emitted.tintlockProfile), 2);
    QCOMPARE(emitted.channelConfiguration, ColorUtils::nChannelConfigurationForTintlockProfileID(Profile(2)));
    QVERIFY(emitted.tintlockEnabled);
    // nChannelDisplay marks the side: 1 on the white side, 0 on the colour side.
    QCOMPARE(emitted.ct.nch.nChannelDisplay, whiteSide ? 1u : 0u);
    QVector<int> values;
    emitted.getNChannel8(&values);
    QCOMPARE(values.value(2), 77);
}

void TstChannelPage::sameProfileEmitsNothing()
{
    Page p;
    p.choose(3);
    ColourLog spy(&p.widget);
    p.choose(3);
    // Choosing the current profile again emits nothing; a real change emits once.
    QCOMPARE(spy.count(), 0);
    p.choose(5);
    QCOMPARE(spy.count(), 1);
}

void TstChannelPage::chosenProfileFollowsBox()
{
    Page p;
    p.widget.show();
    p.choose(3);
    QTest::mouseClick(p.box, Qt::LeftButton); // the user wants Tintlock
    QVERIFY(p.box->isChecked());
    ColourLog spy(&p.widget);
    // The user's check carries over from profile 3 to profile 2.
    p.choose(2);
    QVERIFY(p.box->isChecked());
    QVERIFY(spy.lastColour().tintlockEnabled);
    const QVector<int> chosen = p.values();
    // A click on the box and back computes the same values.
    QTest::mouseClick(p.box, Qt::LeftButton);
    // Two clicks on the box must give the same slider values as before.
    QTest::mouseClick(p.box, Qt::LeftButton);
    QCOMPARE(p.values(), chosen);

    QTest::mouseClick(p.box, Qt::LeftButton);
    QVERIFY(!p.box->isChecked());
    p.choose(5);
    // An unchecked box also carries over to profile 5.
    QVERIFY(!p.box->isChecked());
    QVERIFY(!spy.lastColour().tintlockEnabled);
}

void TstChannelPage::drops()
{
    Page white;
    white.widget.setDisplayedColorSpec(VtColor::Yxy);
    VtColor whiteChannel = channelColour(2, {255, 90, 90, 90}, true);
    whiteChannel.ct.nch.nChannelDisplay = 1;
    const auto rgb = libraryData(VtColor::fromRgb8(1, 2, 3));
    // The white side refuses an RGB colour and accepts an NChannel colour shown on the white side.
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, rgb.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&white.widget, &refused);
    QVERIFY(!refused.isAccepted());
    QString id;
    const auto data = libraryData(whiteChannel, &id);
    QDragEnterEvent accepted(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&white.widget, &accepted);
    QVERIFY(accepted.isAccepted());

    ColourLog spy(&white.widget);
    // The drop is handled by the same widget that accepted the drag entry.
    QVERIFY(dropOn(&white.widget, data.get()));
    // The box the adopted profile enables and checks announces itself first.
    QVERIFY(spy.count() >= 1);
    QCOMPARE(spy.lastColour(), whiteChannel);
    QCOMPARE(spy.lastUid(), id);
    QCOMPARE(white.combo->currentProfileInt(), 2);

    Page colourSide;
    // The colour side accepts RGB and refuses the channel colour marked for the white side.
    QDragEnterEvent rgbOnColourSide(QPoint(5, 5), Qt::CopyAction, rgb.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&colourSide.widget, &rgbOnColourSide);
    QVERIFY(rgbOnColourSide.isAccepted());
    QDragEnterEvent whiteOnColourSide(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&colourSide.widget, &whiteOnColourSide);
    QVERIFY(!whiteOnColourSide.isAccepted());
}

void TstChannelPage::informationBox()
{
    Page p;
    int shown = 0;
    // The runner is called instead of showing the box; it captures shown by reference, which is
    // why cleanup clears it.
    NChannelPickerWidget::setInfoBoxRunner([&](QMessageBox& box) {
        ++shown;
        QCOMPARE(box.parent(), nullptr);
        QCOMPARE(box.icon(), QMessageBox::Information);
        QCOMPARE(box.text(), QStringLiteral("Target Fixture Settings"));
        QCOMPARE(box.informativeText(),
                 QStringLiteral("Select the fixture type and check the \"+ Tintlock\" box if it is enabled on your "
                                "target fixture.  Then select a color or adjust the sliders.\n\nThe channel sliders "
                                "represent the values sent to the fixture to achieve the desired color."));
        QCOMPARE(box.buttons().size(), 1);
        QCOMPARE(box.standardButton(box.buttons().first()), QMessageBox::Close);
    });
    auto* button = p.widget.findChild<QToolButton*>(QStringLiteral("infoButton"));
    QCOMPARE(button->iconSize(), QSize(32, 32));
    QVERIFY(!button->icon().isNull());
    p.widget.show();
    // One click on the info button runs the box exactly once.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(shown, 1);
}

void TstChannelPage::profileSelector()
{
    ProfileSelector selector(nullptr, {Profile(3), Profile(2), Profile(5)});
    QCOMPARE(selector.count(), 3);
    QSignalSpy spy(&selector, &ProfileSelector::selectedProfile);
    const int current = selector.currentProfileInt();
    // Profile 9 is not in the list, so the current profile stays.
    selector.setProfile(Profile(9));
    QCOMPARE(selector.currentProfileInt(), current);
    selector.setProfile(Profile(5));
    QCOMPARE(selector.currentProfileInt(), 5);
    // setProfile updates the "profile" property and emits nothing; only the key press emits
    // selectedProfile.
    QCOMPARE(selector.property("profile").toInt(), 5);
    QCOMPARE(spy.count(), 0);
    selector.show();
    selector.setFocus();
    QTest::keyClick(&selector, Qt::Key_Up);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(int(spy.at(0).at(0).value<Profile>()), selector.currentProfileInt());
    // With no profiles the count is 0 and the current profile reads 0.
    selector.setupProfiles({});
    QCOMPARE(selector.count(), 0);
    QCOMPARE(selector.currentProfileInt(), 0);
}

void TstChannelPage::profileSelectorAutoPopup()
{
    QWidget window;
    // With the third argument true the list pops up once the window is shown; QTRY waits for it.
    auto* selector = new ProfileSelector(&window, {Profile(2), Profile(3)}, true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(selector->isVisible());
    QTRY_VERIFY(selector->view()->isVisible());
    // Picking an entry hides the selector.
    selector->setCurrentIndex(1);
    QVERIFY(!selector->isVisible());
}

void TstChannelPage::badProfilesAndChannelCounts()
{
    Page p;
    // Profiles out of range are mixed with a valid one; the combo must keep at least one entry,
    // and the current profile must be listed.
    p.widget.setFixtureDataList({{Profile(47), 1}, {Profile(-1), 0}, {Profile(1000), 2}, {Profile(2), 1}});
    for (int id : {47, -1, 1000, 2})
        p.widget.setSelectedProfile(Profile(id), true);
    QVERIFY(p.combo->count() >= 1);
    QVERIFY(p.listed().contains(p.combo->currentProfileInt()));

    Page seven;
    VtColor many = channelColour(2, {255, 1, 2, 3, 4, 5, 6, 7}, false);
    QString id;
    seven.widget.setColor(many, id, true);
    // Extra channels reach the sliders: slider 4 shows the fifth value after the leading one.
    QCOMPARE(seven.sliders->sliders()[4]->getValue(), 5);
    // A colour with a single channel sets only the first slider.
    VtColor one = VtColor::fromNChannel8({255, 9}, ColorUtils::ChannelConfiguration(1), Profile(2), false);
    seven.widget.setColor(one, id, true);
    QCOMPARE(seven.sliders->sliders()[0]->getValue(), 9);
}

QTEST_MAIN(TstChannelPage)
#include "tst_channelpage.moc"
