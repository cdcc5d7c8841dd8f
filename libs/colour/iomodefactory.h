#pragma once

#include "colorutils.h"
#include "iomode.h"

#include <QList>
#include <QMap>
#include <QString>

// The process-wide table of the 24 IO modes, filled on first use and never
// changed or destroyed afterwards. Lookups never insert: an id outside the
// table gives no record, an empty name, false flags and an empty list.
class IOModeFactory
{
public:
    static IOModeFactory* instance();

    // The record of an id, or null for any id outside the table.
    const IOMode* getIOMode(ColorUtils::IOModeID id) const;
    int count() const { return m_modes.size(); }

    QString nameForIOModeID(ColorUtils::IOModeID id) const;
    bool ioModeIs3toN(ColorUtils::IOModeID id) const;
    bool ioModeIsNtoN(ColorUtils::IOModeID id) const;
    QList<ColorUtils::TintLockMode> availableTintLockEnabled(ColorUtils::IOModeID id) const;

    IOModeFactory(const IOModeFactory&) = delete;
    IOModeFactory& operator=(const IOModeFactory&) = delete;

private:
    IOModeFactory();
    void populate();

    QMap<ColorUtils::IOModeID, IOMode> m_modes;
};
