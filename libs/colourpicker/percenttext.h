#pragma once

#include <QString>

namespace VtColorPickerLib {

// A slider value as a share of its maximum, with one decimal and "%"
// ("50.2%"). Written with Qt's C-locale number form, so a decimal-comma
// locale reads the same. A maximum of 0 or less gives "0.0%".
inline QString percentText(int value, int maximum)
{
    const double percent = maximum > 0 ? value / double(maximum) * 100.0 : 0.0;
    return QStringLiteral("%1%").arg(QString::number(percent, 'f', 1));
}

} // namespace VtColorPickerLib
