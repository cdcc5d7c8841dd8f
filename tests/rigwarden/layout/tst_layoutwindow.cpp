#include "layoutview.h"
#include "layoutviewlight.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "rezoriza.h"
#include "rigwardenresources.h"
#include "rigwardentesting.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "undomanager.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QSettings>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace RigwardenTesting;

// The canvas in the main window as an installer uses it: keys held while
// another window takes the focus, and commands the canvas refuses.
// twolights.map has two lights at (0, 0) and (24, 0).
class TestLayoutWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void heldControlEndsWhenADialogTakesTheFocus();
    void heldAltEndsWhenTheWindowIsLeft();
    void refusedChangesLeaveTheMapUnchanged_data();
    void refusedChangesLeaveTheMapUnchanged();

private:
    // The window on twolights.map, shown and active, the canvas clicked on
    // empty ground so that it has the focus.
    bool openWindow();
    QPoint at(double sceneX, double sceneY) const { return m_canvas->mapFromScene(QPointF(sceneX, sceneY)); }
    // Runs act once a modal dialog is up (from inside its event loop).
    static void whenModal(std::function<void(QWidget* dialog)> act);
    QPointF lightAt(quint64 uid) const;

    std::unique_ptr<RezoRiza> m_window;
    LayoutView* m_canvas = nullptr;
};

void TestLayoutWindow::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initRigwardenResources();
}

void TestLayoutWindow::init()
{
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden")).clear();
    ShellHooks::reset();
}

void TestLayoutWindow::cleanup()
{
    m_canvas = nullptr;
    m_window.reset();
    ShellHooks::reset();
}

bool TestLayoutWindow::openWindow()
{
    m_window = newWindow();
    m_window->doLoadMap(dataPath(QStringLiteral("twolights.map")));
    m_canvas = m_window->layoutView();
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    if (!QTest::qWaitForWindowActive(m_window.get()))
        return false;
    QTest::mouseClick(m_canvas->viewport(), Qt::LeftButton, Qt::NoModifier, at(12, 14));
    return QApplication::focusWidget() == m_canvas && !m_window->getDirty();
}

void TestLayoutWindow::whenModal(std::function<void(QWidget* dialog)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible() || !QApplication::focusWidget()
            || !dialog->isAncestorOf(QApplication::focusWidget()))
            return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

QPointF TestLayoutWindow::lightAt(quint64 uid) const
{
    const Geometry g = m_window->mapModel()->getLight(uid)->geometry();
    return {g.x, g.y};
}

// Control pressed on the canvas, Ctrl+O, Control released while the file
// dialog has the focus, Escape: Space and a click then pan, not zoom.
void TestLayoutWindow::heldControlEndsWhenADialogTakesTheFocus()
{
    QVERIFY(openWindow());
    bool sawDialog = false;
    whenModal([&sawDialog](QWidget* dialog) {
        sawDialog = qobject_cast<QFileDialog*>(dialog) != nullptr;
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Control);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    // Presses Control, then O: the shortcut opens the dialog. Control is
    // released in the dialog, O never (a click would release Control on the
    // canvas as well).
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    QVERIFY(sawDialog);
    // As the window system does when the dialog goes: the main window is
    // active again, its focus back on the canvas.
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_canvas));

    const QTransform zoom = m_canvas->transform();
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(m_canvas->cursor().shape(), Qt::PointingHandCursor);
    QTest::mousePress(m_canvas->viewport(), Qt::LeftButton, Qt::NoModifier, at(12, 14));
    QCOMPARE(m_canvas->transform(), zoom);
    QTest::mouseRelease(m_canvas->viewport(), Qt::LeftButton, Qt::NoModifier, at(12, 14));
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(m_canvas->cursor().shape(), Qt::ArrowCursor);
}

// Alt pressed on the canvas, then another window (Alt+Tab) gets the
// release: Control, Space and a click then zoom in, not out.
void TestLayoutWindow::heldAltEndsWhenTheWindowIsLeft()
{
    QVERIFY(openWindow());
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt);

    QWidget other;
    other.setWindowTitle(QStringLiteral("Another program"));
    other.resize(200, 100);
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QTest::keyRelease(&other, Qt::Key_Alt);
    other.hide();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_canvas));

    const qreal zoom = m_canvas->transform().m11();
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Control);
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Space);
    QTest::mouseClick(m_canvas->viewport(), Qt::LeftButton, Qt::NoModifier, at(12, 14));
    QCOMPARE(m_canvas->transform().m11(), zoom * LayoutView::ZoomInFactor);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Control);
}

void TestLayoutWindow::refusedChangesLeaveTheMapUnchanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("rotate clockwise") << "Rotate Selection CW";
    QTest::newRow("rotate counter-clockwise") << "Rotate Selection CCW";
    QTest::newRow("drag past the left edge") << "drag";
}

// Turning the two lights about their centre (12, 0) would put one above
// the canvas; dragging one left of it would too: each is refused whole, and
// the map is neither changed nor marked changed.
void TestLayoutWindow::refusedChangesLeaveTheMapUnchanged()
{
    QFETCH(QString, change);
    QVERIFY(openWindow());
    const QString title = m_window->windowTitle();
    QVERIFY(!title.endsWith(QLatin1String(" *")));
    m_window->findChild<QAction*>(QStringLiteral("selectAllLightsAction"))->trigger();
    QCOMPARE(m_canvas->selectedLights().size(), 2);

    if (change == QLatin1String("drag")) {
        QWidget* viewport = m_canvas->viewport();
        QPoint pos = at(3, 3);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, pos);
        for (int step = 0; step < 4; ++step) {
            pos = at(3 - 6 * (step + 1), 3);
            QMouseEvent move(QEvent::MouseMove, pos, pos, viewport->mapToGlobal(pos), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, pos);
    } else {
        QAction* command = nullptr;
        for (QAction* action : m_canvas->popupMenu()->actions()) {
            if (action->text() == change)
                command = action;
        }
        QVERIFY(command);
        QVERIFY(command->isEnabled());
        command->trigger();
    }

    QCOMPARE(lightAt(1), QPointF(0, 0));
    QCOMPARE(lightAt(2), QPointF(24, 0));
    QCOMPARE(m_window->undoManager()->undoCount(), 0);
    QVERIFY(!m_window->getDirty());
    QCOMPARE(m_window->windowTitle(), title);
}

QTEST_MAIN(TestLayoutWindow)
#include "tst_layoutwindow.moc"
