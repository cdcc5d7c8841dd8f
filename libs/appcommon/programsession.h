#pragma once

#include <QApplication>

#include <functional>
#include <memory>

class SplashScreen;
class QWidget;

// The start-up steps both programs take, each in one place: the loopback
// confinement a build machine may ask for, the application object with high-DPI
// scaling off, the splash drawn before the slow part of the start, and at
// the end the main window shown and the event loop run until the last window
// closes. What differs between the programs (their resource bundles and when
// they are registered, a command line, the main window) stays in each
// program's own start-up, between these calls.
//
// Destroyed after the program's main window: the splash goes, then the
// application object.
class ProgramSession
{
public:
    ProgramSession(int& argc, char** argv);
    ~ProgramSession();

    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    QApplication& application() { return m_application; }

    // Shows the splash, starts its timer and draws it at once.
    void showSplash();

    // Shows the window, lets the last window's closing end the loop, calls
    // the window class's shown hook (when set) and runs the event loop;
    // returns its exit code.
    template <typename Window>
    int exec(Window& window)
    {
        return exec(window, [&window] { WindowShownHook<Window>::call(window); });
    }

    // A program's test seam: called with its main window once the window is
    // shown, right before the event loop starts. One per window class; an
    // empty hook removes it.
    template <typename Window>
    class WindowShownHook
    {
    public:
        static void set(std::function<void(Window&)> hook) { slot() = std::move(hook); }
        static void call(Window& window)
        {
            if (slot())
                slot()(window);
        }

    private:
        static std::function<void(Window&)>& slot()
        {
            static std::function<void(Window&)> hook;
            return hook;
        }
    };

private:
    int exec(QWidget& window, const std::function<void()>& shown);

    // What must happen before the application object exists; returns argc.
    static int& beforeApplication(int& argc);

    QApplication m_application;
    std::unique_ptr<SplashScreen> m_splash;
};
