#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <QtTest>

// Comparing pictures that went through a premultiplied pixmap, a scaled
// draw or a colour conversion. Qt picks its SIMD routines by CPU, and their
// rounding differs: unpremultiplying uses an approximate reciprocal whose
// precision is the CPU maker's, so a semi-transparent pixel whose exact value
// falls on a half step comes back one step up on one CPU and one step down on
// another. Such pictures are compared with that allowance, never exactly.
namespace ImageCompare {

// The image as a pixmap holds it and gives it back (premultiplied on the
// way in, unpremultiplied on the way out), in ARGB32.
QImage throughPixmap(const QImage& image);

// Whether every channel of the two pixels differs by at most tolerance.
bool closeTo(QRgb actual, QRgb expected, int tolerance = 1);

// A failure message for two pixels that are not closeTo each other.
QString pixelText(QRgb actual, QRgb expected);

// Empty when both have the same size and every channel of every pixel (in
// ARGB32) differs by at most tolerance; otherwise what differs first, for a
// test's failure message.
QString difference(const QImage& actual, const QImage& expected, int tolerance = 1);

// Empty when the icon, at the picture's size, shows the picture (as a pixmap
// gives it back, within tolerance); otherwise what differs first.
QString iconDifference(const QIcon& icon, const QImage& expected, int tolerance = 1);

} // namespace ImageCompare

// Fails the test, naming the first pixel that differs, unless the two
// pictures are alike within one step per channel.
#define COMPARE_IMAGES(actual, expected)                                                  \
    do {                                                                                  \
        const QString imageDifference_ = ImageCompare::difference((actual), (expected)); \
        QVERIFY2(imageDifference_.isEmpty(), qPrintable(imageDifference_));              \
    } while (false)

// Fails the test unless the two pixels (QRgb) are alike within one step per
// channel.
#define COMPARE_PIXELS(actual, expected)                                                  \
    do {                                                                                  \
        const QRgb actualPixel_ = (actual);                                               \
        const QRgb expectedPixel_ = (expected);                                           \
        QVERIFY2(ImageCompare::closeTo(actualPixel_, expectedPixel_),                     \
                 qPrintable(ImageCompare::pixelText(actualPixel_, expectedPixel_)));      \
    } while (false)
