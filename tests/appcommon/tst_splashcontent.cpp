/*
 * Checks the static splash settings: a picture path that starts at a resource and can be changed,
 * a dark fallback with a warning when the file is missing, the version and legal text, and the
 * text font. Tests that change the path put the default back before their comparisons. A failed
 * check returns early, so restoring first keeps later tests from running with a changed path.
 */
#include "imagecompare.h"
#include "splashcontent.h"

#include <QTemporaryDir>
#include <QtTest>

class TstSplashContent : public QObject
{
    Q_OBJECT

private slots:
    void defaultsToTheProgramsBundledPicture();
    void missingPictureGivesDarkFallback();
    void readsPictureFromGivenPath();
    void versionAndLegalLines();
};

void TstSplashContent::defaultsToTheProgramsBundledPicture()
{
    // Declared first, so it runs before any other test has changed the path.
    QCOMPARE(SplashContent::picturePath(), QStringLiteral(":/images/splash.png"));
    QCOMPARE(SplashContent::defaultPicturePath(), QStringLiteral(":/images/splash.png"));
}

void TstSplashContent::missingPictureGivesDarkFallback()
{
    SplashContent::setPicturePath(QStringLiteral("/nonexistent/splash.png"));
    QVERIFY(!SplashContent::pictureAvailable());
    // Registered before picture() is called, so that exact warning is expected rather than printed
    // as a failure.
    QTest::ignoreMessage(QtWarningMsg,
                         "Splash picture /nonexistent/splash.png not found; using a plain background");
    const QImage fallback = SplashContent::picture().toImage();
    SplashContent::setPicturePath(SplashContent::defaultPicturePath());
    // The fallback is 600 by 600, and its bottom middle pixel has a lightness below 64 out of 255.
    QCOMPARE(fallback.size(), QSize(600, 600));
    QVERIFY(fallback.pixelColor(300, 599).lightness() < 64);
}

void TstSplashContent::readsPictureFromGivenPath()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("art.png"));
    QImage art(40, 30, QImage::Format_RGB32);
    art.fill(QColor(10, 200, 30));
    QVERIFY(art.save(path));

    SplashContent::setPicturePath(path);
    // True here because the file was just saved at this path.
    QVERIFY(SplashContent::pictureAvailable());
    const QImage read = SplashContent::picture().toImage();
    SplashContent::setPicturePath(SplashContent::defaultPicturePath());
    QCOMPARE(read.size(), QSize(40, 30));
    // Pure green-heavy fill, so any pixel inside the 40 by 30 picture must match it.
    COMPARE_PIXELS(read.pixel(5, 5), QColor(10, 200, 30).rgba());
}

void TstSplashContent::versionAndLegalLines()
{
    QCOMPARE(SplashContent::versionLine(), QStringLiteral("Version: 2.3.1 20200317-85"));
    QVERIFY(SplashContent::legalNotice().contains(QChar(0x00A9)));
    QVERIFY(!SplashContent::legalNotice().contains(QLatin1String("%1")));
    const QFont font = SplashContent::textFont();
    QCOMPARE(font.family(), QStringLiteral("Gill Sans"));
    QCOMPARE(font.pointSize(), 12);
    QCOMPARE(font.weight(), 50);
    QVERIFY(!font.italic());
}

QTEST_MAIN(TstSplashContent)
#include "tst_splashcontent.moc"
