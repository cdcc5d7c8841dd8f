/*
 * Compares pictures within a tolerance for tests: difference walks two images in ARGB32 and
 * reports the first pixel where closeTo fails, and iconDifference draws the icon at the expected
 * size and compares it with the expected image after the same round trip through a pixmap.
 */
#include "imagecompare.h"

#include <QPixmap>

#include <cstdlib>

namespace ImageCompare {

QImage throughPixmap(const QImage& image)
{
    return QPixmap::fromImage(image).toImage().convertToFormat(QImage::Format_ARGB32);
}

bool closeTo(QRgb actual, QRgb expected, int tolerance)
{
    // Each channel is checked on its own; with tolerance 1, 0x80 against 0x81 passes and 0x80
    // against 0x82 fails.
    return std::abs(qAlpha(actual) - qAlpha(expected)) <= tolerance
        && std::abs(qRed(actual) - qRed(expected)) <= tolerance
        && std::abs(qGreen(actual) - qGreen(expected)) <= tolerance
        && std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

QString pixelText(QRgb actual, QRgb expected)
{
    return QStringLiteral("#%1, expected #%2")
        .arg(actual, 8, 16, QLatin1Char('0'))
        .arg(expected, 8, 16, QLatin1Char('0'));
}

QString difference(const QImage& actual, const QImage& expected, int tolerance)
{
    if (actual.size() != expected.size()) {
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    }
    // Both are brought to ARGB32, so the channels compared are unpremultiplied on both sides.
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    const QImage e = expected.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = e.pixel(x, y);
            if (!closeTo(p, q, tolerance))
                return QStringLiteral("pixel (%1, %2) is %3").arg(x).arg(y).arg(pixelText(p, q));
        }
    }
    return QString();
}

QString iconDifference(const QIcon& icon, const QImage& expected, int tolerance)
{
    if (expected.isNull())
        return icon.isNull() ? QString() : QStringLiteral("an icon, expected none");
    if (icon.isNull())
        return QStringLiteral("no icon");
    // The expected picture also goes through a pixmap, so both sides carry the same premultiply
    // rounding.
    return difference(icon.pixmap(expected.size()).toImage(), throughPixmap(expected), tolerance);
}

} // namespace ImageCompare
