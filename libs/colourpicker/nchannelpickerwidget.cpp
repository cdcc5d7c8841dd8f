/*
 * Drives the n-channel page: a profile combo box, a Tintlock check box and DMX sliders, all kept
 * in line with m_channelColor. Incoming colours are converted to the current profile and
 * configuration and shown as 0..255 slider values. Slider moves, profile picks and box toggles
 * rebuild m_channelColor and announce it through colorChanged. The box's state comes from fixed
 * profile tables, the user's last click, and, once a fixture list is set, that list's per-profile
 * state. Any setChecked that changes the box emits stateChanged and so re-enters the colour
 * update. Color drops whose spec matches what the page displays are adopted and re-emitted with
 * their uid.
 */
#include "nchannelpickerwidget.h"

#include "colordrag.h"
#include "dmxsliderswidget.h"
#include "iomode.h"
#include "iomodefactory.h"
#include "profileselector.h"
#include "tristimulus.h"
#include "tristimulusfactory.h"
#include "ui_nchannelpickerwidget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QMessageBox>
#include <QMimeData>

#include <algorithm>

namespace VtColorPickerLib {

namespace {

// Profiles whose fixtures cannot run Tintlock, when chosen in the box and
// when adopted from a colour.
constexpr int CheckBoxUnavailable[] = {0, 1, 21, 22, 25, 40};
// Profile 25 is missing here, so a colour adopted with profile 25 leaves the box enabled, while
// choosing 25 in the combo box disables it.
constexpr int AdoptionUnavailable[] = {0, 1, 21, 22, 40};
// Profiles whose fixtures always run Tintlock.
constexpr int Forced[] = {4, 26, 27, 28, 29, 30};
// Upper bound for every fixed-size channel buffer in this file.
constexpr int MaxChannels = VtColor::MaxChannels;

// Linear search; the tables have six entries or fewer.
template <std::size_t N>
bool contains(const int (&table)[N], int id)
{
    return std::find(std::begin(table), std::end(table), id) != std::end(table);
}

NChannelPickerWidget::InfoBoxRunner& infoBoxRunner()
{
    // A function-local static, so every widget shares one runner.
    static NChannelPickerWidget::InfoBoxRunner runner;
    return runner;
}

int channelCount(ColorUtils::TintlockProfileID profile, ColorUtils::ChannelConfiguration configuration)
{
    // The count is capped so that buffers of MaxChannels entries are never overrun.
    return qMin(MaxChannels, TristimulusFactory::getInstance()->getTristimulus(profile, configuration, 0)->numChannels());
}

} // namespace

void NChannelPickerWidget::setInfoBoxRunner(InfoBoxRunner runner)
{
    // A non-empty runner replaces box.exec() in onInfoButton for all widgets; an empty one
    // restores exec.
    infoBoxRunner() = std::move(runner);
}

NChannelPickerWidget::NChannelPickerWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(new ::Ui::NChannelPickerWidget)
{
    m_ui->setupUi(this);
    m_ui->tintlockProfileComboBox->setProfile(ColorUtils::TintlockProfileID(0));
    m_ui->backgroundFrame->setStyleSheet(
        QStringLiteral("QFrame#backgroundFrame {background-color: rgb(225, 225, 225);}"));
    connect(m_ui->tintlockCheckBox, &QCheckBox::stateChanged, this,
            &NChannelPickerWidget::onTintlockCheckBoxStateChanged);
    connect(m_ui->infoButton, &QToolButton::clicked, this, &NChannelPickerWidget::onInfoButton);
    connect(m_ui->tintlockProfileComboBox, &ProfileSelector::selectedProfile, this,
            &NChannelPickerWidget::onTintlockProfileChanged);
    connect(m_ui->dmxSlidersWidget, &DmxSlidersWidget::dmxChanged, this, &NChannelPickerWidget::onDmxChanged);
    m_ui->infoButton->setIcon(QIcon(QStringLiteral(":/images/information.png")));
    m_ui->tintlockProfileComboBox->setProfile(ColorUtils::TintlockProfileID(0));
    // Profile 0 is in the unavailable table, so the box starts unchecked and disabled.
    setupCheckBox(ColorUtils::TintlockProfileID(0));
    m_ui->tintlockCheckBox->setChecked(false);
    m_ui->tintlockCheckBox->setEnabled(false);
    // Starting names come from profile 0 with configuration 1.
    QStringList names = TristimulusFactory::getInstance()
                            ->getTristimulus(ColorUtils::TintlockProfileID(0), ColorUtils::ChannelConfiguration(1), 0)
                            ->getChannelNames();
    m_ui->dmxSlidersWidget->setSliderNames(names);
    // No user choice yet, so later available profiles start with the box unchecked.
    m_userTintlockChoice = false;
}

NChannelPickerWidget::~NChannelPickerWidget()
{
    delete m_ui;
}

ColorUtils::TintlockProfileID NChannelPickerWidget::currentProfile() const
{
    return m_ui->tintlockProfileComboBox->currentProfile();
}

quint32 NChannelPickerWidget::displayFlag() const
{
    // 0 for RGB display and 1 for any other spec. The flag is stored in the colour and matched
    // again when a drag enters.
    return m_displayedColorSpec == VtColor::Rgb ? 0u : 1u;
}

void NChannelPickerWidget::setDisplayedColorSpec(VtColor::Spec spec)
{
    m_displayedColorSpec = spec;
    update();
}

bool NChannelPickerWidget::getRenderType() const
{
    return m_displayedColorSpec != VtColor::Rgb;
}

bool NChannelPickerWidget::checkIsTintlockForced(ColorUtils::TintlockProfileID id)
{
    return contains(Forced, int(id));
}

// ---- Check box --------------------------------------------------------------

void NChannelPickerWidget::setupCheckBox(ColorUtils::TintlockProfileID id)
{
    // The rules apply in order, each able to override the one before: the unavailable table, the
    // forced table, the user's last click, then any fixture-list entry.
    QCheckBox* box = m_ui->tintlockCheckBox;
    const bool unavailable = contains(CheckBoxUnavailable, int(id));
    if (unavailable)
        box->setChecked(false);
    box->setEnabled(!unavailable);
    if (checkIsTintlockForced(id)) {
        box->setChecked(true);
        box->setEnabled(false);
    } else {
        // Outside the tables, the box follows the last user click.
        if (unavailable || !m_userTintlockChoice) {
            box->setChecked(false);
        } else {
            box->setChecked(true);
            box->setEnabled(true);
        }
        // When switching to profile 1, a tintlocked n-channel colour is converted within its own
        // profile and that profile's configuration.
        if (int(id) == 1 && m_channelColor.tintlockEnabled && m_channelColor.spec == VtColor::NChannel) {
            const ColorUtils::TintlockProfileID own = m_channelColor.tintlockProfile;
            m_channelColor = m_channelColor.convertTo(
                VtColor::NChannel, ColorUtils::nChannelConfigurationForTintlockProfileID(own), own, 1);
        }
    }
    // The same conversion runs for a colour already on profile 1 whenever the box ends up checked.
    if (int(m_channelColor.tintlockProfile) == 1 && box->isChecked() && m_channelColor.spec == VtColor::NChannel) {
        const ColorUtils::TintlockProfileID own = m_channelColor.tintlockProfile;
        m_channelColor = m_channelColor.convertTo(VtColor::NChannel,
                                                  ColorUtils::nChannelConfigurationForTintlockProfileID(own), own, 1);
    }
    // Only the first fixture entry for this profile counts. State 2 enables the box and keeps its
    // tick, 1 forces it on, 0 forces it off, and other values change nothing. Unavailable profiles
    // skip this step.
    if (!unavailable && m_hasFixtureList) {
        for (const FixtureData& entry : qAsConst(m_fixtureList)) {
            if (entry.profile != id)
                continue;
            if (entry.state == 2) {
                box->setEnabled(true);
            } else if (entry.state == 1) {
                box->setChecked(true);
                box->setEnabled(false);
            } else if (entry.state == 0) {
                box->setChecked(false);
                box->setEnabled(false);
            }
            break;
        }
    }
}

void NChannelPickerWidget::setTintlockProfile(VtColor& color)
{
    m_ui->tintlockProfileComboBox->setProfile(color.tintlockProfile);
    // The profile is read back from the combo box, so the rules follow what the box shows rather
    // than the colour's own id.
    const ColorUtils::TintlockProfileID p = currentProfile();
    if (contains(AdoptionUnavailable, int(p))) {
        m_ui->tintlockCheckBox->setChecked(false);
        m_ui->tintlockCheckBox->setEnabled(false);
    } else {
        m_ui->tintlockCheckBox->setEnabled(true);
    }
    // With a fixture list, the list's rules override the table result above.
    if (m_hasFixtureList)
        setupCheckBox(p);
}

void NChannelPickerWidget::setSelectedProfile(ColorUtils::TintlockProfileID id, bool tintlock)
{
    m_ui->tintlockProfileComboBox->setProfile(id);
    setupCheckBox(id);
    // Forced or unavailable profiles leave the box disabled, so the tintlock argument is ignored
    // for them.
    if (m_ui->tintlockCheckBox->isEnabled())
        m_ui->tintlockCheckBox->setChecked(tintlock);
}

void NChannelPickerWidget::on_tintlockCheckBox_clicked()
{
    // Qt emits clicked for user clicks and not for setChecked, so only the user's own choice is
    // remembered.
    m_userTintlockChoice = m_ui->tintlockCheckBox->isChecked();
}

// ---- Sliders ----------------------------------------------------------------

void NChannelPickerWidget::setSliderNames(VtColor& color)
{
    QStringList names = TristimulusFactory::getInstance()
                            ->getTristimulus(color.tintlockProfile, color.channelConfiguration, 0)
                            ->getChannelNames();
    m_ui->dmxSlidersWidget->setSliderNames(names);
}

void NChannelPickerWidget::setSlidersToColor(VtColor& color)
{
    m_ui->dmxSlidersWidget->setSliderValues(getDmxFromColor(color));
}

void NChannelPickerWidget::setTabOrderComboBeforeSliders()
{
    // Tab moves from the profile combo box into the sliders.
    QWidget::setTabOrder(m_ui->tintlockProfileComboBox, m_ui->dmxSlidersWidget);
}

void NChannelPickerWidget::setupSliders(VtColor& color)
{
    setSliderNames(color);
    setSlidersToColor(color);
    setTabOrderComboBeforeSliders();
}

// ---- Conversions ------------------------------------------------------------

QVector<int> NChannelPickerWidget::getDmxFromColor(VtColor& color)
{
    if (color.spec == VtColor::NChannel)
        return getDmxFromNChannelColor(color);
    // Other specs are converted to the combo box's current profile.
    return getDmxFromNonNChannelColor(color);
}

QVector<int> NChannelPickerWidget::getDmxFromNChannelColor(VtColor& color)
{
    QVector<int> values;
    color.getNChannel8(&values);
    if (!values.isEmpty())
        values.removeFirst(); // the alpha
    return values;
}

void NChannelPickerWidget::getnChannelFromColor(VtColor& color, unsigned short* values,
                                                ColorUtils::ChannelConfiguration configuration,
                                                ColorUtils::TintlockProfileID profile)
{
    // The conversion goes through Yxy: the colour becomes Yxy, then Yxy becomes 16-bit channel
    // values using the profile's default curve.
    const VtColor yxy = color.toYxy(ColorUtils::ChannelConfiguration(0), ColorUtils::TintlockProfileID(-1), -1);
    double Yxy[3] = {yxy.getY(), yxy.getx(), yxy.gety()};
    ColorUtils::convertYxyToNChannelAndApplyCurve(Yxy, values, configuration, profile,
                                                  ColorUtils::defaultCurveTypeForTintlockProfileID(profile), true, 0);
}

QVector<int> NChannelPickerWidget::getDmxFromNonNChannelColor(VtColor& color)
{
    const ColorUtils::TintlockProfileID p = currentProfile();
    const ColorUtils::ChannelConfiguration cfg = ColorUtils::nChannelConfigurationForTintlockProfileID(p);
    const int n = channelCount(p, cfg);
    // Zeroed, so channels beyond the profile's count read 0.
    unsigned short values[MaxChannels] = {};
    getnChannelFromColor(color, values, cfg, p);
    return getDmxFromNChannel(values, n);
}

QVector<int> NChannelPickerWidget::getDmxFromNChannel(const unsigned short* values, int count)
{
    QVector<int> dmx;
    for (int i = 0; i < qMin(count, MaxChannels); ++i)
        dmx << int(values[i] / 65535.0 * 255.0);
    return dmx;
}

void NChannelPickerWidget::updateColor(VtColor& color, ColorUtils::ChannelConfiguration configuration,
                                       ColorUtils::TintlockProfileID profile, bool tintlock)
{
    const int n = channelCount(profile, configuration);
    // The profile's default IO mode is used unless it is missing or its input configuration
    // differs. Then the first listed mode with a matching configuration is used, or the default is
    // kept if none matches.
    ColorUtils::IOModeID io = ColorUtils::defaultIOModeIDForTintlockProfileID(profile);
    const IOMode* mode = IOModeFactory::instance()->getIOMode(io);
    if (!mode || mode->inputConfiguration() != configuration) {
        for (ColorUtils::IOModeID candidate : ColorUtils::ioModesForTintlockProfileID(profile)) {
            const IOMode* other = IOModeFactory::instance()->getIOMode(candidate);
            if (other && other->inputConfiguration() == configuration) {
                io = candidate;
                break;
            }
        }
    }
    const int curve = ColorUtils::defaultCurveTypeForTintlockProfileID(profile);
    unsigned char bytes[MaxChannels] = {};
    ColorUtils::convertVtColorToDMX(color, tintlock, n, 1, bytes, curve, curve, profile, int(io));
    QVector<int> values;
    // Alpha is read from color before setNChannel8 below. That matters when color is
    // m_channelColor itself, as it is for profile and box changes.
    values << int(color.alpha >> 24);
    for (int i = 0; i < n; ++i)
        values << bytes[i];
    m_channelColor.setNChannel8(values, configuration, profile, tintlock);
    m_channelColor.ct.nch.nChannelDisplay = displayFlag();
}

VtColor NChannelPickerWidget::getColorFromNChannel(const QVector<double>& values,
                                                   ColorUtils::ChannelConfiguration configuration,
                                                   ColorUtils::TintlockProfileID profile, bool tintlock)
{
    VtColor color = VtColor::fromNChannelF(values, configuration, profile, tintlock);
    color.ct.nch.nChannelDisplay = displayFlag();
    return color;
}

VtColor NChannelPickerWidget::getColorFromDmx(const QVector<int>& values)
{
    QVector<double> fractions;
    // Leading 1.0 is an opaque alpha; each slider then maps to value/255, so 128 becomes about
    // 0.502.
    fractions << 1.0;
    for (int value : values)
        fractions << value / 255.0;
    const ColorUtils::TintlockProfileID p = currentProfile();
    // Partially checked also counts as Tintlock.
    const bool tintlock = m_ui->tintlockCheckBox->checkState() != Qt::Unchecked;
    return getColorFromNChannel(fractions, ColorUtils::nChannelConfigurationForTintlockProfileID(p), p, tintlock);
}

// ---- Colours in and out -----------------------------------------------------

void NChannelPickerWidget::setColor(VtColor& color, QString& id, bool isNChannel)
{
    Q_UNUSED(id)
    if (m_hasFixtureList) {
        const ColorUtils::TintlockProfileID p = currentProfile();
        const ColorUtils::ChannelConfiguration cfg = ColorUtils::nChannelConfigurationForTintlockProfileID(p);
        const bool checked = m_ui->tintlockCheckBox->isChecked();
        if (color.spec == VtColor::NChannel && color.tintlockProfile == p && color.channelConfiguration == cfg &&
            color.tintlockEnabled == checked)
            m_channelColor = color;
        else
            updateColor(color, cfg, p, checked);
        setSlidersToColor(m_channelColor);
    } else if (isNChannel) {
        setTintlockProfile(color);
        if (m_ui->tintlockCheckBox->isEnabled())
            m_ui->tintlockCheckBox->setChecked(color.tintlockEnabled);
        m_channelColor = color;
        setSliderNames(m_channelColor);
        setSlidersToColor(m_channelColor);
        setTabOrderComboBeforeSliders();
    } else {
        // Other colours are converted to the profile and configuration already held.
        updateColor(color, m_channelColor.channelConfiguration, m_channelColor.tintlockProfile,
                    m_ui->tintlockCheckBox->isChecked());
        setSlidersToColor(m_channelColor);
    }
}

void NChannelPickerWidget::setFixtureDataList(QList<FixtureData> list)
{
    // Once set, setColor and setTintlockProfile apply the fixture rules.
    m_fixtureList = list;
    m_hasFixtureList = true;
    QList<ColorUtils::TintlockProfileID> ids;
    for (const FixtureData& entry : qAsConst(m_fixtureList)) {
        // Profiles go to the combo box once each, in first-seen order.
        if (!ids.contains(entry.profile))
            ids << entry.profile;
    }
    m_ui->tintlockProfileComboBox->setupProfiles(ids);
}

void NChannelPickerWidget::announce()
{
    // Announcements from this page carry a default-constructed uid.
    QString uid;
    emit colorChanged(m_channelColor, uid);
}

void NChannelPickerWidget::onDmxChanged(QVector<int> values)
{
    m_channelColor = getColorFromDmx(values);
    m_channelColor.ct.nch.nChannelDisplay = displayFlag();
    // Any state other than Unchecked counts as Tintlock, as in getColorFromDmx.
    m_channelColor.tintlockEnabled = m_ui->tintlockCheckBox->checkState() != Qt::Unchecked;
    announce();
}

void NChannelPickerWidget::onTintlockProfileChanged(ColorUtils::TintlockProfileID id)
{
    // Picking the profile the colour already has changes nothing and emits nothing.
    if (id == m_channelColor.tintlockProfile)
        return;
    setupCheckBox(id);
    // Follows the box as setupCheckBox left it, as a click on the box does.
    const bool tintlock = int(id) == 1 || m_ui->tintlockCheckBox->isChecked();
    updateColor(m_channelColor, ColorUtils::nChannelConfigurationForTintlockProfileID(id), id, tintlock);
    setupSliders(m_channelColor);
    announce();
}

void NChannelPickerWidget::onTintlockCheckBoxStateChanged(int state)
{
    const ColorUtils::TintlockProfileID p = currentProfile();
    // Only a fully checked box turns Tintlock on here.
    updateColor(m_channelColor, ColorUtils::nChannelConfigurationForTintlockProfileID(p), p, state == Qt::Checked);
    setupSliders(m_channelColor);
    announce();
}

void NChannelPickerWidget::onInfoButton()
{
    QMessageBox box;
    box.setIcon(QMessageBox::Information);
    box.setText(tr("Target Fixture Settings"));
    box.setInformativeText(tr("Select the fixture type and check the \"+ Tintlock\" box if it is enabled on your "
                              "target fixture.  Then select a color or adjust the sliders.\n\nThe channel sliders "
                              "represent the values sent to the fixture to achieve the desired color."));
    box.setStandardButtons(QMessageBox::Close);
    // An installed runner replaces the modal exec.
    if (infoBoxRunner())
        infoBoxRunner()(box);
    else
        box.exec();
}

// ---- Drops ------------------------------------------------------------------

void NChannelPickerWidget::acceptDrag(QDropEvent* event)
{
    // A drag from this widget becomes a move; others take their proposed action.
    if (event->source() == this) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

void NChannelPickerWidget::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!ColorDrag::mimeDataHasColor(data)) {
        event->ignore();
        return;
    }
    const VtColor color = ColorDrag::getColorFromMimeData(data);
    const bool nChannel = color.spec == VtColor::NChannel;
    // Example: an n-channel colour with display flag 1 fits only while the page shows Yxy; over
    // RGB it is ignored.
    const bool fits = color.spec == m_displayedColorSpec ||
                      (nChannel && color.ct.nch.nChannelDisplay == 0 && m_displayedColorSpec == VtColor::Rgb) ||
                      (nChannel && color.ct.nch.nChannelDisplay == 1 && m_displayedColorSpec == VtColor::Yxy);
    if (fits)
        acceptDrag(event);
    else
        event->ignore();
}

void NChannelPickerWidget::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!ColorDrag::mimeDataHasColor(data)) {
        event->ignore();
        return;
    }
    // The drop does not recheck the spec match made on drag enter.
    acceptDrag(event);
    VtColor color = ColorDrag::getColorFromMimeData(data);
    QString uid = ColorDrag::getColorUidFromMimeData(data);
    // Passing true makes the page adopt the dropped colour's profile and Tintlock state when there
    // is no fixture list.
    setColor(color, uid, true);
    emit colorChanged(color, uid);
}

} // namespace VtColorPickerLib
