#pragma once

#include "colorutils.h"

#include <QList>
#include <QString>

// One fixture input mode: which configuration the fixture is fed with, how
// the conversion drives it, and which Tintlock settings it allows. Built once
// with all its values and never changed.
class IOMode
{
public:
    IOMode(ColorUtils::IOModeID id, const QString& name, bool is3toN, bool isNtoN,
           ColorUtils::ChannelConfiguration inputConfiguration,
           QList<ColorUtils::TintLockMode> tintLockModes);

    ColorUtils::IOModeID id() const { return m_id; }
    const QString& name() const { return m_name; }
    bool is3toN() const { return m_is3toN; }
    bool isNtoN() const { return m_isNtoN; }
    ColorUtils::ChannelConfiguration inputConfiguration() const { return m_inputConfiguration; }
    // Allowed Tintlock settings, 1 before 0 where both are allowed.
    const QList<ColorUtils::TintLockMode>& tintLockModes() const { return m_tintLockModes; }

private:
    ColorUtils::IOModeID m_id;
    QString m_name;
    bool m_is3toN;
    bool m_isNtoN;
    ColorUtils::ChannelConfiguration m_inputConfiguration;
    QList<ColorUtils::TintLockMode> m_tintLockModes;
};
