#pragma once

#include "daroraredodu.h"
#include "datagramrecorder.h"
#include "effectengine.h"
#include "light.h"
#include "lightsim.h"
#include "metaeffect.h"
#include "playbackwidget.h"
#include "simlight.h"
#include "sliderhandle.h"
#include "windowtesting.h"

#include <QApplication>
#include <QGraphicsEllipseItem>
#include <QHash>
#include <QLabel>
#include <QMap>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTest>

#include <functional>
#include <memory>

// Helpers of the tests that drive the transport bar of the main window as
// a user does, with the engine's clock driven by hand, on example.map.
namespace TransportTesting {

// Lights of example.map: its first and last corners and one of its chase.
constexpr quint64 FirstCorner = 0x100;
constexpr quint64 ChaseLight = 0x105;
constexpr quint64 LastCorner = 0x11F;

inline QSlider* slider(DaroRaredodu& window)
{
    return window.playbackWidget()->findChild<QSlider*>(QStringLiteral("m_showSlider"));
}

inline QPushButton* pauseButton(DaroRaredodu& window)
{
    return window.playbackWidget()->findChild<QPushButton*>(QStringLiteral("m_pauseButton"));
}

inline QString currentTimeText(DaroRaredodu& window)
{
    return window.playbackWidget()->findChild<QLabel*>(QStringLiteral("m_timeLabel"))->text();
}

// The colour the simulation window shows for a light.
inline QString disc(DaroRaredodu& window, quint64 uid)
{
    for (SimLight* light : window.lightSim()->lights()) {
        if (light->light()->uid() == uid)
            return light->shape()->brush().color().name();
    }
    return QString();
}

// The colour the simulation window shows for each light, by uid.
inline QHash<quint64, QString> discs(DaroRaredodu& window)
{
    QHash<quint64, QString> shown;
    for (SimLight* light : window.lightSim()->lights())
        shown.insert(light->light()->uid(), light->shape()->brush().color().name());
    return shown;
}

using Sent = QMap<QString, QByteArray>;

// The DMX data of every port-out datagram, by destination and port.
inline Sent portOuts(const DatagramRecorder& recorder)
{
    constexpr quint16 PortOutType = 0x0108;
    constexpr int PortNumberAt = 16;
    Sent found;
    for (const DatagramRecorder::Datagram& d : recorder.datagrams()) {
        const QByteArray& b = d.bytes;
        if (b.size() > PortNumberAt + 1 && quint8(b.at(6)) == (PortOutType & 0xFF)
            && quint8(b.at(7)) == (PortOutType >> 8)) {
            const int port = quint8(b.at(PortNumberAt)) | (quint8(b.at(PortNumberAt + 1)) << 8);
            // Everything but the header's own counters.
            found.insert(d.destination.toString() + QLatin1Char('/') + QString::number(port), b.mid(PortNumberAt));
        }
    }
    return found;
}

// What one frame sends, once the datagrams have arrived.
inline Sent sentBy(DatagramRecorder& recorder, const std::function<void()>& frame)
{
    recorder.settle(50);
    recorder.clear();
    frame();
    recorder.waitFor(1);
    recorder.settle(200);
    return portOuts(recorder);
}

// The show plays to ms as the clock plays it: a frame every step, the
// transport moving the slider after each, the clock stopped in between.
inline void playTo(DaroRaredodu& window, int ms, int step)
{
    const QDateTime start = window.rootEffect()->getStartDateTime();
    for (int at = 0;; at = qMin(at + step, ms)) {
        window.engine()->handleTimer(start.addMSecs(at));
        window.sliderUpdate();
        window.engine()->setPaused(true);
        if (at == ms)
            break;
    }
}

// One frame at ms into the show, the clock stopped after.
inline void frameAt(DaroRaredodu& window, int ms)
{
    window.engine()->handleTimer(window.rootEffect()->getStartDateTime().addMSecs(ms));
    window.engine()->setPaused(true);
}

// Presses the handle, moves it to where value lies in one move, releases.
inline void dragHandleTo(QSlider* s, int value)
{
    const QRect handle = sliderHandle(s);
    const int span = s->width() - handle.width();
    const int shift = QStyle::sliderPositionFromValue(s->minimum(), s->maximum(), value, span)
                      - QStyle::sliderPositionFromValue(s->minimum(), s->maximum(), s->value(), span);
    const QPoint from = handle.center();
    const QPoint to(from.x() + shift, from.y());
    QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, s->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s, &move);
    QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, to);
}

// The transport's next updates leave a paused show where it stands: the
// slider at step, the time label at time, the engine paused.
inline void updatesLeaveItPaused(DaroRaredodu& window, int step, const QString& time)
{
    for (int update = 0; update < 2; ++update) {
        window.sliderUpdate();
        QCOMPARE(slider(window)->value(), step);
        QCOMPARE(currentTimeText(window), time);
        QVERIFY(window.engine()->getPaused());
    }
}

// Play, clicked now, goes on from ms into the show; the clock is stopped
// again after.
inline void playGoesOnFrom(DaroRaredodu& window, int ms)
{
    const QDateTime before = QDateTime::currentDateTime();
    QTest::mouseClick(pauseButton(window), Qt::LeftButton);
    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY(!window.engine()->getPaused());
    window.engine()->setPaused(true);
    QVERIFY(window.rootEffect()->getStartDateTime() >= before.addMSecs(-ms));
    QVERIFY(window.rootEffect()->getStartDateTime() <= after.addMSecs(-ms));
}

// The main window on the map (and the show, when named), shown, its clock
// stopped; null when it did not come up.
inline std::unique_ptr<DaroRaredodu> shownWindow(const QString& map, const QString& show = QString())
{
    auto window = WindowTesting::newWindow(map, show);
    window->engine()->setPaused(true);
    window->resize(1000, 700);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

} // namespace TransportTesting
