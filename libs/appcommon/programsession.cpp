#include "programsession.h"

#include "loopbacknetwork.h"
#include "splashscreen.h"

ProgramSession::ProgramSession(int& argc, char** argv)
    : m_application(beforeApplication(argc), argv)
{
}

ProgramSession::~ProgramSession() = default;

int& ProgramSession::beforeApplication(int& argc)
{
    // For a build machine without a private network namespace: keeps the
    // protocol traffic on loopback when the environment asks for it.
    LoopbackNetwork::confineIfRequested();
    // Qt reads this attribute only before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling, true);
    return argc;
}

void ProgramSession::showSplash()
{
    m_splash = std::make_unique<SplashScreen>();
    m_splash->show();
    m_splash->startSplashTimer();
    QCoreApplication::processEvents();
}

int ProgramSession::exec(QWidget& window, const std::function<void()>& shown)
{
    window.show();
    QObject::connect(&m_application, &QGuiApplication::lastWindowClosed, &m_application,
                     &QCoreApplication::quit);
    shown();
    return QApplication::exec();
}
