/*
 * Stores each value exactly as passed in. The Tintlock list is taken by value and moved into
 * place.
 */
#include "iomode.h"

#include <utility>

IOMode::IOMode(ColorUtils::IOModeID id, const QString& name, bool is3toN, bool isNtoN,
               ColorUtils::ChannelConfiguration inputConfiguration,
               QList<ColorUtils::TintLockMode> tintLockModes)
    : m_id(id)
    , m_name(name)
    , m_is3toN(is3toN)
    , m_isNtoN(isNtoN)
    , m_inputConfiguration(inputConfiguration)
    , m_tintLockModes(std::move(tintLockModes))
{
}
