#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

// What the about box and the splash both draw: the program's splash picture
// and the two text lines over it. The picture is not part of this library;
// each program bundles its own at defaultPicturePath().
class SplashContent
{
public:
    // Version shown by both programs, fixed at build time.
    static constexpr int versionMajor = 2;
    static constexpr int versionMinor = 3;
    static constexpr int versionPatch = 1;
    static constexpr int buildStamp = 20200317;
    static constexpr const char* buildNumber = "85";

    // Side of the fallback picture used when the program bundles none.
    static constexpr int fallbackSide = 600;

    static QString defaultPicturePath();

    // Where the picture is read from; defaultPicturePath() unless a program
    // (or a test) keeps its picture elsewhere. Set before building either window.
    static QString picturePath();
    static void setPicturePath(const QString& path);

    // The picture at picturePath(), or a plain dark square when it cannot be
    // read, so neither window ever collapses to nothing.
    static QPixmap picture();
    static bool pictureAvailable();
    static QColor fallbackColour();

    static QString versionLine();
    static QString legalNotice();
    static QFont textFont();
};
