#pragma once

// Presses keys as a user does who types them a moment apart: each press goes
// to the window that has the keyboard focus at that moment, through the
// window system's path (a window that a modal one blocks never gets it), and
// there to the focused widget. The first key waits only for a focused
// window; each further one for its moment as well, and is pressed from
// whatever event loop runs then, the nested one of a long work included.
// Header only: the tests that use it link the widgets.

#include <QApplication>
#include <QObject>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

class QuickKeys : public QObject
{
public:
    using Moment = std::function<bool()>;

    // The moment a window of the type has come up and taken the focus, the
    // window system's as well as the widgets'.
    template <class Window>
    static bool windowUp()
    {
        auto* window = qobject_cast<Window*>(QApplication::activeWindow());
        return window && QGuiApplication::focusWindow() == window->windowHandle();
    }

    static bool progressUp() { return windowUp<QProgressDialog>(); }

    // count presses of the key, the first at its moment (none: as soon as a
    // window has the focus) and each further one at later's.
    QuickKeys(Qt::Key key, Qt::KeyboardModifiers modifiers, int count, const Moment& first = Moment(),
              const Moment& later = progressUp)
    {
        for (int i = 0; i < count; ++i)
            add(key, modifiers, i == 0 ? first : later);
    }

    // How many of the keys were pressed so far.
    int pressed() const { return m_pressed; }

private:
    // Each key has a timer of its own: the press of one may run a long work
    // whose event loop must still fire the next.
    void add(Qt::Key key, Qt::KeyboardModifiers modifiers, const Moment& when)
    {
        const int index = int(m_timers.size());
        m_timers.push_back(std::make_unique<QTimer>());
        QTimer* timer = m_timers.back().get();
        timer->setInterval(0);
        connect(timer, &QTimer::timeout, this, [this, timer, index, key, modifiers, when] {
            QWindow* target = QGuiApplication::focusWindow();
            if (m_pressed != index || !target || (when && !when()))
                return;
            timer->stop();
            ++m_pressed;
            QTest::keyClick(target, key, modifiers);
        });
        timer->start();
    }

    std::vector<std::unique_ptr<QTimer>> m_timers;
    int m_pressed = 0;
};
