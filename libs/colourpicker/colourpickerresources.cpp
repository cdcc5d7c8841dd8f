#include "colourpickerresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be called from outside any namespace.
void initColourPickerResources()
{
    Q_INIT_RESOURCE(VtColorPicker);
}
