#pragma once

#include <QString>
#include <QtGlobal>

// A show lasts at most one day. The transport marks a longer show invalid,
// the DMX export refuses it, and the show editor refuses a time typed
// beyond it, all with the same message.
namespace ShowLength {

constexpr quint32 LongestMs = 86400000u;

// Whether a time in milliseconds lies beyond one day.
inline bool beyondOneDay(double ms)
{
    return ms > double(LongestMs);
}

// The message's title and text, translated.
QString errorTitle();
QString tooLongText();

} // namespace ShowLength
