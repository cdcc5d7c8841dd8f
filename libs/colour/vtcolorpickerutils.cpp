/*
 * Forwards a colour to the shared ColorScreenRepresentation instance, which returns its on-screen
 * QColor.
 */
#include "vtcolorpickerutils.h"

#include "colorscreenrepresentation.h"

namespace VtColorPickerLib {

QColor VtColorPickerUtils::getScreenRepresentationColor(const VtColor &colour)
{
    return ColorScreenRepresentation::instance()->getScreenRepresentationColor(colour);
}

} // namespace VtColorPickerLib
