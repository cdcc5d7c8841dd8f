#include "splashscreen.h"

#include "splashcontent.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int kSplashMilliseconds = 1500;
// Top of the legal line, measured up from the bottom edge.
constexpr int kNoticeRise = 20;
// Gap between the version line and the legal line.
constexpr int kLineGap = 2;

} // namespace

SplashScreen::SplashScreen()
    : QSplashScreen(SplashContent::picture(), Qt::WindowFlags())
{
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
}

void SplashScreen::startSplashTimer()
{
    QTimer::singleShot(kSplashMilliseconds, this, &SplashScreen::killSplash);
}

void SplashScreen::killSplash()
{
    finish(this);
}

void SplashScreen::drawContents(QPainter* painter)
{
    painter->save();

    const QString version = SplashContent::versionLine();
    const QString notice = SplashContent::legalNotice();

    const QFont font = SplashContent::textFont();
    painter->setFont(font);
    painter->setPen(Qt::white);

    const int w = width();
    const int h = height();
    const int lineHeight = QFontMetrics(font).height();

    // The rectangles reach below the window so the text is never clipped.
    QRect rect(0, h - kNoticeRise, w, lineHeight + kNoticeRise);
    painter->drawText(rect, Qt::AlignHCenter, notice);
    rect.moveTop(h - kNoticeRise - kLineGap - lineHeight);
    painter->drawText(rect, Qt::AlignHCenter, version);

    painter->restore();
}
