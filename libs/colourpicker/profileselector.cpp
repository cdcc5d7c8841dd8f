/*
 * Fills a combo box with profile names sorted case-sensitively, each item holding its profile id
 * as user data, and maps ids to items and back. setupProfiles rebuilds the list with signals
 * blocked. Only the activated signal, which Qt sends for a user's choice, leads to
 * selectedProfile, so setProfile stays silent. With auto-popup, showEvent starts a single-shot
 * timer whose timeout opens the list.
 */
#include "profileselector.h"

#include <QIcon>
#include <QMap>
#include <QStringList>

namespace VtColorPickerLib {

namespace {

constexpr int PopupDelayMs = 100;

} // namespace

ProfileSelector::ProfileSelector(QWidget* parent, QList<ColorUtils::TintlockProfileID> profiles, bool autoPopup)
    : QComboBox(parent)
    , m_autoPopup(autoPopup)
{
    // An empty list is replaced by ColorUtils' full profile list.
    if (profiles.isEmpty())
        profiles = ColorUtils::tintlockProfileIDList(true);
    setInsertPolicy(QComboBox::InsertAlphabetically);
    setupProfiles(profiles);
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &ProfileSelector::handleIndexChanged);
    if (autoPopup) {
        // With auto-popup, any change of the current item closes the widget, including a change
        // made by setProfile.
        connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &QWidget::close);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &ProfileSelector::handleTimeout);
    }
}

void ProfileSelector::setupProfiles(QList<ColorUtils::TintlockProfileID> profiles)
{
    const bool blocked = blockSignals(true);
    clear();
    QStringList names;
    // Names map to ids. If two profiles share a name, the id inserted last wins, and both list
    // entries carry that id.
    QMap<QString, int> ids;
    for (ColorUtils::TintlockProfileID id : qAsConst(profiles)) {
        const QString name = ColorUtils::tintlockProfileIDName(id);
        names << name;
        ids.insert(name, int(id));
    }
    names.sort(Qt::CaseSensitive);
    for (const QString& name : qAsConst(names))
        addItem(QIcon(), name, ids.value(name));
    blockSignals(blocked);
    if (count() > 0)
        setCurrentIndex(0);
}

void ProfileSelector::setProfile(ColorUtils::TintlockProfileID profile)
{
    setProfileInt(int(profile));
}

void ProfileSelector::setProfileInt(int profile)
{
    // Matches the stored int exactly and returns -1 when no item holds the id. In that case the
    // current item stays as it was.
    const int index = findData(profile, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        setCurrentIndex(index);
}

ColorUtils::TintlockProfileID ProfileSelector::currentProfile() const
{
    return ColorUtils::TintlockProfileID(currentProfileInt());
}

int ProfileSelector::currentProfileInt() const
{
    if (count() == 0)
        return 0;
    return currentData(Qt::UserRole).toInt();
}

void ProfileSelector::handleIndexChanged(int index)
{
    Q_UNUSED(index)
    emit selectedProfile(currentProfile());
}

void ProfileSelector::handleTimeout()
{
    showPopup();
}

void ProfileSelector::showEvent(QShowEvent* event)
{
    QComboBox::showEvent(event);
    // Each show restarts the single-shot timer, so the list opens once per show, PopupDelayMs
    // after it.
    if (m_autoPopup)
        m_timer.start(PopupDelayMs);
}

} // namespace VtColorPickerLib
