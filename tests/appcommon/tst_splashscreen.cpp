/*
 * Tests the splash window: its size and stay-on-top splash type, that showMessage draws nothing,
 * that the version and legal lines are drawn only in a band at the bottom, and that its timer
 * closes it even after the program was busy. initTestCase writes a textured 600 by 600 picture and
 * points SplashContent at it. Because of the texture, any pixel the splash draws over differs from
 * the source at the same position.
 */
#include "imagecompare.h"
#include "splashcontent.h"
#include "splashscreen.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

class TstSplashScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void takesPictureSizeAndStaysOnTop();
    void messageIsNeverShown();
    void textOnlyInBottomBand();
    void closesItselfWhenTimerFires();
    void busyProgramStillGetsSplashClosed();

private:
    QImage m_picture;
    QTemporaryDir m_dir;
};

void TstSplashScreen::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The library bundles no picture: stand in for a program's own, with
    // texture everywhere so any stray drawing shows up.
    m_picture = QImage(600, 600, QImage::Format_RGB32);
    for (int y = 0; y < m_picture.height(); ++y)
        for (int x = 0; x < m_picture.width(); ++x)
            m_picture.setPixel(x, y, qRgb((x * 7) % 64, (y * 3) % 64, ((x + y) * 5) % 64));
    const QString path = m_dir.filePath(QStringLiteral("splash.png"));
    QVERIFY(m_picture.save(path));
    SplashContent::setPicturePath(path);
}

void TstSplashScreen::takesPictureSizeAndStaysOnTop()
{
    SplashScreen splash;
    QCOMPARE(splash.size(), QSize(600, 600));
    QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    // The mask keeps only the window type, so hint flags such as stay-on-top do not spoil the
    // comparison.
    QCOMPARE(splash.windowFlags() & Qt::WindowType_Mask, Qt::SplashScreen);
}

void TstSplashScreen::messageIsNeverShown()
{
    SplashScreen splash;
    splash.show();
    const QImage bare = splash.grab().toImage();
    splash.showMessage(QStringLiteral("hello"), Qt::AlignCenter, Qt::white);
    // A grab after showMessage must equal the bare grab, pixel for pixel.
    COMPARE_IMAGES(splash.grab().toImage(), bare);
}

void TstSplashScreen::textOnlyInBottomBand()
{
    SplashScreen splash;
    // Grabbed without showing; converted to the source's format so pixel values compare directly.
    const QImage shot = splash.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.size(), m_picture.size());

    const int h = shot.height();
    const int lineHeight = QFontMetrics(SplashContent::textFont()).height();
    // The band runs from lineHeight plus 22 above the bottom to lineHeight minus 20 below it; with
    // h 600 and lineHeight 18 that is rows 560 to 598.
    const int bandTop = h - 22 - lineHeight;
    const int bandBottom = h - 20 + lineHeight; // inclusive
    bool versionDrawn = false;
    bool noticeDrawn = false;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            // Pixels equal to the source, within the helper's tolerance, are untouched picture and
            // are skipped.
            if (ImageCompare::closeTo(shot.pixel(x, y), m_picture.pixel(x, y)))
                continue;
            QVERIFY2(y >= bandTop && y <= bandBottom,
                     qPrintable(QStringLiteral("stray pixel at %1,%2").arg(x).arg(y)));
            if (y < h - 20)
                versionDrawn = true;
            else
                noticeDrawn = true;
        }
    }
    QVERIFY(versionDrawn);
    QVERIFY(noticeDrawn);
}

void TstSplashScreen::closesItselfWhenTimerFires()
{
    SplashScreen splash;
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    splash.startSplashTimer();
    // Polls while processing events, for up to 20 seconds, until the timer has closed the splash.
    QTRY_VERIFY_WITH_TIMEOUT(!splash.isVisible(), 20000);
}

void TstSplashScreen::busyProgramStillGetsSplashClosed()
{
    SplashScreen splash;
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    splash.startSplashTimer();
    // A main window that takes longer to build than the splash lasts: no
    // events run meanwhile, so the splash is still up when it is done.
    QThread::msleep(1600);
    // The sleep let no timer event run, so the splash must still be showing at this point.
    QVERIFY(splash.isVisible());
    // Once events run again, the pending timer closes it.
    QTRY_VERIFY_WITH_TIMEOUT(!splash.isVisible(), 20000);
}

QTEST_MAIN(TstSplashScreen)
#include "tst_splashscreen.moc"
