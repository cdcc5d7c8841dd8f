// The text form of VtColor.
#include "vtcolor.h"

// Not built yet: every text gives the Invalid state.
void VtColor::setNamedColor(const QString& text)
{
    Q_UNUSED(text);
    invalidate();
}
