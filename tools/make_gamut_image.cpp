// Writes the gamut image that the colour-picker bundle carries as
// ":/RGBGamut.png" (libs/colourpicker/images/RGBGamut.png). From the
// repository root:
//   cmake --build build --target make_gamut_image
//   ./build/tools/make_gamut_image libs/colourpicker/images/RGBGamut.png
// tests/colourpicker/tst_gamutimage checks the committed file against the
// generator.
#include "colorscreenrepresentation.h"

#include <QString>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: make_gamut_image <output.png>\n", stderr);
        return 2;
    }
    const QString fileName = QString::fromLocal8Bit(argv[1]);
    if (!VtColorPickerLib::ColorScreenRepresentation::createAndSaveGamutImage(fileName)) {
        std::fputs("make_gamut_image: could not write the image\n", stderr);
        return 1;
    }
    return 0;
}
