#pragma once

#include <QString>
#include <QtGlobal>

// Serial numbers as the dialogs show them, and the natural order of names.
namespace vti {

// Eight upper-case hex digits up to 0xFFFFFFFF; above, the high half (at
// least four digits), a colon and the low half in eight digits.
QString serialNumberToString(quint64 serial);
// The same without the colon.
QString serialNumberToRawString(quint64 serial);
// Reads both forms back (colons dropped, base 16, either case); 0 for a
// text that is not a 64-bit hex number.
quint64 serialNumberToInt(QString text);

// -1 when a comes first, 0 when they rank equal, 1 when b comes first.
// White space only separates tokens; digit runs come before text and compare
// by value, text runs compare case-insensitively.
int compareString(const QString& a, const QString& b);

} // namespace vti
