#pragma once

#include "colorutils.h"

#include <QComboBox>
#include <QList>
#include <QTimer>

class QShowEvent;

namespace VtColorPickerLib {

// A combo box of fixture colour profiles, listed by name in case-sensitive
// alphabetical order, each item carrying its profile id. Only a user's
// choice emits selectedProfile. With auto-popup the list opens 100 ms after
// the box is shown, and the box closes once its current item changes.
class ProfileSelector : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(int profile READ currentProfileInt WRITE setProfileInt)

public:
    // An empty list means every profile (ids 0 to 46).
    explicit ProfileSelector(QWidget* parent = nullptr,
                             QList<ColorUtils::TintlockProfileID> profiles = QList<ColorUtils::TintlockProfileID>(),
                             bool autoPopup = false);

    void setupProfiles(QList<ColorUtils::TintlockProfileID> profiles);
    // An id without an item leaves the selection unchanged.
    void setProfile(ColorUtils::TintlockProfileID profile);
    void setProfileInt(int profile);
    ColorUtils::TintlockProfileID currentProfile() const;
    // 0 when the list is empty.
    int currentProfileInt() const;

signals:
    void selectedProfile(ColorUtils::TintlockProfileID profile);

public slots:
    void handleIndexChanged(int index);
    void handleTimeout();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTimer m_timer;
    bool m_autoPopup = false;
};

} // namespace VtColorPickerLib
