/*
 * Holds one IOMode record for each mode id. The constructor fills them all through populate(), and
 * nothing changes them afterwards. Every query looks up the record and falls back to an empty or
 * false answer for an id it lacks. instance() keeps the factory in a function-local static
 * pointer, so it is created once, on the first call.
 */
#include "iomodefactory.h"

#include <QObject>

IOModeFactory* IOModeFactory::instance()
{
    // Deliberately never destroyed: callers may hold records until exit.
    static IOModeFactory* const factory = new IOModeFactory;
    return factory;
}

IOModeFactory::IOModeFactory()
{
    populate();
}

void IOModeFactory::populate()
{
    using CU = ColorUtils;
    // Enabled comes before disabled here, giving the "1 before 0" order that IOMode::tintLockModes
    // promises.
    const QList<CU::TintLockMode> both {CU::TintLockEnabled, CU::TintLockDisabled};
    const QList<CU::TintLockMode> on {CU::TintLockEnabled};
    const QList<CU::TintLockMode> off {CU::TintLockDisabled};

    // QMap::insert replaces an existing entry, so a repeated id would silently overwrite the
    // earlier record.
    auto add = [this](CU::IOModeID id, const QString& name, bool is3toN, bool isNtoN,
                      CU::ChannelConfiguration configuration,
                      const QList<CU::TintLockMode>& modes) {
        m_modes.insert(id, IOMode(id, name, is3toN, isNtoN, configuration, modes));
    };

    // Plain RGB counts as both 3-to-N and N-to-N, and Tintlock may be on or off.
    add(CU::IOModeRgb, QObject::tr("RGB In/Out"), true, true, CU::ConfigRGB, both);
    add(CU::IOModeRgba, QObject::tr("RGBA In/Out"), false, true, CU::ConfigRGBA, both);
    add(CU::IOModeRgbw, QObject::tr("RGBW In/Out"), false, true, CU::ConfigRGBW, both);
    add(CU::IOModeRgbaw, QObject::tr("RGBAW In/Out"), false, true, CU::ConfigRGBAW, off);
    add(CU::IOModeRgbww, QObject::tr("RGBWW In/Out"), false, true, CU::ConfigRGBWW, both);
    // The RGB-to-N output modes take RGB input, are 3-to-N only, and always have Tintlock on.
    add(CU::IOModeRgbToRgba, QObject::tr("RGB In / RGBA Out"), true, false, CU::ConfigRGB, on);
    add(CU::IOModeRgbToRgbw, QObject::tr("RGB In / RGBW Out"), true, false, CU::ConfigRGB, on);
    add(CU::IOModeRgbToRgbaw, QObject::tr("RGB In / RGBAW Out"), true, false, CU::ConfigRGB, on);
    add(CU::IOModeRgbToRgbww, QObject::tr("RGB In / RGBWW Out"), true, false, CU::ConfigRGB, on);
    add(CU::IOModeSingleChannel, QObject::tr("Single Channel In/Out"), false, true, CU::ConfigSingleChannel, off);
    add(CU::IOModeRgbToSpectrel4, QObject::tr("RGB In / 4-ch Spectrel Out"), true, false, CU::ConfigRGB, on);
    add(CU::IOModeSpectrel4, QObject::tr("4-ch Spectrel In/Out"), false, true, CU::ConfigRGBW, both);
    // The Direct variants share their names with the non-direct RGB-to-RGBA and RGB-to-RGBW modes.
    // They are flagged both 3-to-N and N-to-N and have Tintlock fixed off.
    add(CU::IOModeRgbToRgbaDirect, QObject::tr("RGB In / RGBA Out"), true, true, CU::ConfigRGB, off);
    add(CU::IOModeRgbToRgbwDirect, QObject::tr("RGB In / RGBW Out"), true, true, CU::ConfigRGB, off);
    add(CU::IOModeRgbaNative, QObject::tr("RGBA In / Out"), false, true, CU::ConfigRGBA, off);
    add(CU::IOModeRgbwNative, QObject::tr("RGBW In / Out"), false, true, CU::ConfigRGBW, off);
    add(CU::IOModeTallo2, QObject::tr("Tallo2 In/Out"), false, true, CU::ConfigTallo2, off);
    // Tallo3 and Brio3 carry neither flag, so both ioModeIs3toN and ioModeIsNtoN report false for
    // them.
    add(CU::IOModeTallo3, QObject::tr("Tallo3 In/Out"), false, false, CU::ConfigTallo3, off);
    add(CU::IOModeBrio3, QObject::tr("Brio3 In/Out"), false, false, CU::ConfigBrio3, off);
    add(CU::IOModeBrio2, QObject::tr("Brio2 In/Out"), false, true, CU::ConfigBrio2, off);
    // Has the same name and configuration as IOModeTallo2 but a separate id, so it needs its own
    // entry.
    add(CU::IOModeTallo2Alt, QObject::tr("Tallo2 In/Out"), false, true, CU::ConfigTallo2, off);
    add(CU::IOModeRgbToSpectrel, QObject::tr("RGB In / Spectrel Out"), true, true, CU::ConfigRGB, off);
    add(CU::IOModeTallo4, QObject::tr("Tallo4 In/Out"), false, true, CU::ConfigTallo4, off);
    add(CU::IOModeRgbToTallo4, QObject::tr("RGB In / Tallo4 Out"), true, true, CU::ConfigRGB, off);
    // A duplicated id shrinks the map below IOModeCount, so debug builds catch it here.
    Q_ASSERT(m_modes.size() == ColorUtils::IOModeCount);
}

const IOMode* IOModeFactory::getIOMode(ColorUtils::IOModeID id) const
{
    const auto it = m_modes.constFind(id);
    // The pointer refers into m_modes, which is never changed after populate(), so it stays valid
    // for the life of the process.
    return it == m_modes.constEnd() ? nullptr : &it.value();
}

QString IOModeFactory::nameForIOModeID(ColorUtils::IOModeID id) const
{
    const IOMode* mode = getIOMode(id);
    return mode ? mode->name() : QString();
}

bool IOModeFactory::ioModeIs3toN(ColorUtils::IOModeID id) const
{
    const IOMode* mode = getIOMode(id);
    return mode && mode->is3toN();
}

bool IOModeFactory::ioModeIsNtoN(ColorUtils::IOModeID id) const
{
    const IOMode* mode = getIOMode(id);
    return mode && mode->isNtoN();
}

QList<ColorUtils::TintLockMode> IOModeFactory::availableTintLockEnabled(ColorUtils::IOModeID id) const
{
    const IOMode* mode = getIOMode(id);
    // A copy of the record's list; an unknown id gives an empty list.
    return mode ? mode->tintLockModes() : QList<ColorUtils::TintLockMode>();
}
