#pragma once

#include <QSplashScreen>

class QPainter;

// The start-up splash: the program's splash picture with the version and
// legal lines along its bottom. It stays above the main window being built
// and closes itself once startSplashTimer's single shot fires.
class SplashScreen : public QSplashScreen
{
    Q_OBJECT

public:
    SplashScreen();

    // Closes the splash 1500 ms from now, or as soon as the event loop runs
    // again if the program is busy then.
    void startSplashTimer();

public slots:
    void killSplash();

protected:
    // Draws the two text lines; a message set on the splash is never shown.
    void drawContents(QPainter* painter) override;
};
