/*
 * Supplies what the splash and about windows draw: the picture at a stored path, a plain dark
 * square when that path does not load, and the translated version and legal lines with their font.
 */
#include "splashcontent.h"

#include <QCoreApplication>

namespace {

// Held in a function-local static, so the default is set on first use and every caller reads and
// writes the same text.
QString& storedPicturePath()
{
    static QString path = SplashContent::defaultPicturePath();
    return path;
}

} // namespace

QString SplashContent::defaultPicturePath()
{
    // The leading colon makes this a Qt resource path, read from resources built into the program.
    return QStringLiteral(":/images/splash.png");
}

QString SplashContent::picturePath()
{
    return storedPicturePath();
}

void SplashContent::setPicturePath(const QString& path)
{
    storedPicturePath() = path;
}

bool SplashContent::pictureAvailable()
{
    return !QPixmap(picturePath()).isNull();
}

QColor SplashContent::fallbackColour()
{
    // Dark enough for the white text lines to read.
    return QColor(24, 26, 34);
}

QPixmap SplashContent::picture()
{
    QPixmap pixmap(picturePath());
    if (!pixmap.isNull())
        return pixmap;
    qWarning("Splash picture %s not found; using a plain background",
             qUtf8Printable(picturePath()));
    // fallbackSide is 600, so the fallback is a 600 by 600 square, and the warning above prints on
    // each call that falls back.
    pixmap = QPixmap(fallbackSide, fallbackSide);
    pixmap.fill(fallbackColour());
    return pixmap;
}

QString SplashContent::versionLine()
{
    return QCoreApplication::translate("SplashContent", "Version: %1.%2.%3 %4-%5")
        .arg(versionMajor)
        .arg(versionMinor)
        .arg(versionPatch)
        .arg(buildStamp)
        .arg(QLatin1String(buildNumber));
}

QString SplashContent::legalNotice()
{
    return QCoreApplication::translate("SplashContent",
                                       "Copyright %1 2020 Orvane. All rights reserved.")
        .arg(QChar(0x00A9));
}

QFont SplashContent::textFont()
{
    return QFont(QStringLiteral("Gill Sans"), 12, QFont::Normal, false);
}
