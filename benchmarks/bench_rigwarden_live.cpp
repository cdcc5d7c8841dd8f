// Rigwarden as a user runs it: a process of its own starts the program
// through its real start-up (application, splash, resources, main window),
// opens a generated map through File > Open Map, sits idle with live play
// on, and then works on the layout: Select All (Ctrl+A), a rubber-band drag
// over about half of the lights, a snapped drag of the selection with its
// undo, a group highlight, and Save Map. Each step is timed from its start
// until the window has handled every event it caused (paints included), as
// wall time and process CPU time (getrusage, user + system); the start step
// from the moment this process launches the program.
// Sizes: 1,000, 5,000 and 15,000 RGB lights (165 per port, 4 ports per
// interface, interfaces at 127.0.0.1 on, each light in a grid of 150
// columns 12 units apart), a chase and a synchronized group of all.
//
//   bench_rigwarden_live [--idle S] [size]
// runs every size, or the one named. On a shared machine wall figures are
// noisy: compare CPU, and repeat when in doubt. Run it inside
// scripts/netns.sh: live play sends to loopback only.
//   bench_rigwarden_live --write SIZE MAP    then
//   bench_rigwarden_live --run MAP CHASE-UID [--idle S]
// writes a map (printing its chase's uid), then runs the program on it in
// this process and prints the raw step lines (for a profiler; with
// VT_BENCH_OPEN_ONLY set it ends after Open Map).
#include "controller.h"
#include "group.h"
#include "layoutview.h"
#include "light.h"
#include "livemap.h"
#include "loopbacknetwork.h"
#include "managementprogram.h"
#include "mapmodel.h"
#include "rezoriza.h"
#include "selectioneffect.h"
#include "shellhooks.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>

namespace {

using namespace LiveMap;

constexpr int DragMoves = 10;
const int Sizes[] = {1000, 5000, 15000};

// ---- The program's process --------------------------------------------------

// Until the window has handled what the step caused: posted events (layout,
// the scene's index and updates, paints) may post more, so a few rounds.
void settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void runFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000.0), &loop, &QEventLoop::quit);
    loop.exec();
}

struct PaintCounter : QObject
{
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class Driver
{
public:
    Driver(RezoRiza& window, const QString& mapPath, quint64 chaseUid, qint64 launchNs, double idleS)
        : m_window(window), m_mapPath(mapPath), m_chaseUid(chaseUid), m_launchNs(launchNs), m_idleS(idleS)
    {
    }

    void run()
    {
        settle();
        // The start: from the launch to a shown, painted window.
        std::printf("step start %.3f %.3f\n", double(realtimeNs() - m_launchNs) / 1e6, cpuMs());
        std::fflush(stdout);

        LayoutView* view = m_window.layoutView();
        view->viewport()->installEventFilter(&m_paints);

        ShellHooks::setOpenFileChooser([this](QWidget*, const QString&, const QString&, const QString&) {
            return m_mapPath;
        });
        timed(QStringLiteral("open"), [this] { action("openMapAction")->trigger(); });
        std::printf("lights %d\n", m_window.nodeCount());
        if (qEnvironmentVariableIsSet("VT_BENCH_OPEN_ONLY")) {
            // For a profile of the start and Open Map alone.
            QCoreApplication::exit(0);
            return;
        }

        idle(QStringLiteral("idle"), m_idleS);

        timed(QStringLiteral("selectall"), [this] { action("selectAllLightsAction")->trigger(); });

        // A click on empty canvas clears the selection; then a band from a
        // gap between squares over two thirds of the columns and three
        // quarters of the rows.
        const int rows = (m_window.nodeCount() + Columns - 1) / Columns;
        const QPointF from(Spacing - 3, Spacing - 3);
        const QPointF to(Spacing * (Columns * 2 / 3) + 9, Spacing * std::max(1, rows * 3 / 4) + 9);
        timed(QStringLiteral("click"), [&] {
            mouse(QEvent::MouseButtonPress, from);
            mouse(QEvent::MouseButtonRelease, from);
        });
        mouse(QEvent::MouseButtonPress, from);
        perMove(QStringLiteral("banddrag"), [&](int i) {
            const double t = double(i + 1) / DragMoves;
            mouse(QEvent::MouseMove, from + (to - from) * t);
        });
        mouse(QEvent::MouseButtonRelease, to);
        settle();
        std::printf("selected %d\n", view->selectedLights().size());

        // The squares follow the pointer a grid step a move, snapped.
        const QPointF grip(Spacing + 3, Spacing + 3);
        mouse(QEvent::MouseButtonPress, grip);
        perMove(QStringLiteral("movedrag"), [&](int i) {
            mouse(QEvent::MouseMove, grip + QPointF(Spacing * (i + 1), 0));
        });
        timed(QStringLiteral("moverelease"), [&] {
            mouse(QEvent::MouseButtonRelease, grip + QPointF(Spacing * DragMoves, 0));
        });
        timed(QStringLiteral("undo"), [this] { action("undoAction")->trigger(); });

        m_window.selectionEffect()->highlightGroup(m_chaseUid);
        idle(QStringLiteral("highlight"), std::min(m_idleS, 2.0));
        timed(QStringLiteral("clearselection"), [this] { m_window.selectionEffect()->clearSelection(); });

        timed(QStringLiteral("save"), [this] { action("saveMapAction")->trigger(); });
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

private:
    QAction* action(const char* name) const
    {
        auto* found = m_window.findChild<QAction*>(QLatin1String(name));
        if (!found) {
            std::printf("error no action %s\n", name);
            std::fflush(stdout);
            std::exit(1);
        }
        return found;
    }

    template <typename Step>
    void timed(const QString& name, Step step)
    {
        const qint64 wall0 = realtimeNs();
        const double cpu0 = cpuMs();
        step();
        settle();
        std::printf("step %s %.3f %.3f\n", qPrintable(name), double(realtimeNs() - wall0) / 1e6,
                    cpuMs() - cpu0);
        std::fflush(stdout);
    }

    // The mean of DragMoves moves, each until its paint is done.
    template <typename Move>
    void perMove(const QString& name, Move move)
    {
        settle();
        const qint64 wall0 = realtimeNs();
        const double cpu0 = cpuMs();
        for (int i = 0; i < DragMoves; ++i) {
            move(i);
            settle();
        }
        std::printf("step %s %.3f %.3f\n", qPrintable(name), double(realtimeNs() - wall0) / 1e6 / DragMoves,
                    (cpuMs() - cpu0) / DragMoves);
        std::fflush(stdout);
    }

    // CPU per second and paints per second over seconds of the event loop.
    void idle(const QString& name, double seconds)
    {
        settle();
        const qint64 wall0 = realtimeNs();
        const double cpu0 = cpuMs();
        const int paints0 = m_paints.paints;
        runFor(seconds);
        const double wallS = double(realtimeNs() - wall0) / 1e9;
        std::printf("rate %s %.3f %.3f\n", qPrintable(name), (cpuMs() - cpu0) / wallS,
                    double(m_paints.paints - paints0) / wallS);
        std::fflush(stdout);
    }

    void mouse(QEvent::Type type, QPointF scenePoint)
    {
        LayoutView* view = m_window.layoutView();
        QWidget* viewport = view->viewport();
        const QPoint pos = view->mapFromScene(scenePoint);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, pos, viewport->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }

    RezoRiza& m_window;
    QString m_mapPath;
    quint64 m_chaseUid;
    qint64 m_launchNs;
    double m_idleS;
    PaintCounter m_paints;
};

int runProgram(int argc, char** argv, const QString& mapPath, quint64 chaseUid, qint64 launchNs,
               double idleS)
{
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    LoopbackNetwork::confine();
    // A fixed window, so that every build shows the layout at the same size.
    {
        QSettings store(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden"));
        store.setValue(QStringLiteral("/appx"), 0);
        store.setValue(QStringLiteral("/appy"), 0);
        store.setValue(QStringLiteral("/appwidth"), 1200);
        store.setValue(QStringLiteral("/appheight"), 800);
        store.setValue(QStringLiteral("/splitterwidth0"), 300);
        store.setValue(QStringLiteral("/splitterwidth1"), 300);
        store.setValue(QStringLiteral("/splitterwidth2"), 600);
    }
    ShellHooks::setDialogRunner([](QMessageBox*) { return nullptr; });
    Driver* driver = nullptr;
    ManagementProgram::setWindowShownHook([&](RezoRiza& window) {
        driver = new Driver(window, mapPath, chaseUid, launchNs, idleS);
        QTimer::singleShot(0, [&driver] { driver->run(); });
    });
    const int code = ManagementProgram::run(argc, argv);
    delete driver;
    return code;
}

// ---- The report (this process) ------------------------------------------------

struct Result
{
    std::map<QString, std::pair<double, double>> steps;  // wall ms, CPU ms
    std::map<QString, std::pair<double, double>> rates;  // CPU ms/s, paints/s
    int lights = 0;
    int selected = 0;
    QString error;
};

Result measure(int lights, double idleS)
{
    Result result;
    QTemporaryDir files;
    const QString mapPath = files.filePath(QStringLiteral("live.map"));
    quint64 chaseUid = 0;
    quint64 allUid = 0;
    if (!writeMap(mapPath, lights, chaseUid, allUid)) {
        result.error = QStringLiteral("cannot write the map");
        return result;
    }
    QProcess program;
    QTemporaryDir runtime;
    program.setProcessEnvironment(childEnvironment(runtime.path()));
    const qint64 launch = realtimeNs();
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--run"), mapPath, QString::number(chaseUid), QStringLiteral("--idle"),
                   QString::number(idleS), QStringLiteral("--launch"), QString::number(launch)});
    if (!program.waitForFinished(int(idleS * 2000) + 300000)) {
        program.kill();
        program.waitForFinished();
        result.error = QStringLiteral("no result in time");
        return result;
    }
    for (const QByteArray& line : program.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.value(0) == "step" && f.size() >= 4)
            result.steps[QString::fromLatin1(f[1])] = {f[2].toDouble(), f[3].toDouble()};
        else if (f.value(0) == "rate" && f.size() >= 4)
            result.rates[QString::fromLatin1(f[1])] = {f[2].toDouble(), f[3].toDouble()};
        else if (f.value(0) == "lights")
            result.lights = f.value(1).toInt();
        else if (f.value(0) == "selected")
            result.selected = f.value(1).toInt();
        else if (f.value(0) == "error")
            result.error = QString::fromLatin1(line);
    }
    if (result.lights != lights && result.error.isEmpty())
        result.error = QStringLiteral("%1 lights loaded").arg(result.lights);
    if (!result.error.isEmpty())
        std::fputs(program.readAllStandardError().constData(), stderr);
    return result;
}

int report(const QList<int>& sizes, double idleS)
{
    QTextStream out(stdout);
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    QString load;
    if (loadavg.open(QIODevice::ReadOnly))
        load = QString::fromLatin1(loadavg.readAll()).section(QLatin1Char(' '), 0, 2);
    out << "Rigwarden as a user runs it; load average " << load << "\n"
        << "Each step until the window has handled all it caused; the drags per mouse move;\n"
        << "idle and highlight over " << idleS << " s with live play on (CPU ms per second).\n\n";
    out << QStringLiteral("%1 %2 %3 %4\n")
               .arg(QStringLiteral("lights / step"), -24)
               .arg(QStringLiteral("wall ms"), 10)
               .arg(QStringLiteral("CPU ms"), 10)
               .arg(QStringLiteral("paints/s"), 9);
    const QStringList order{QStringLiteral("start"),     QStringLiteral("open"),
                            QStringLiteral("idle"),      QStringLiteral("selectall"),
                            QStringLiteral("click"),     QStringLiteral("banddrag"),
                            QStringLiteral("movedrag"),  QStringLiteral("moverelease"),
                            QStringLiteral("undo"),      QStringLiteral("highlight"),
                            QStringLiteral("clearselection"), QStringLiteral("save")};
    for (int lights : sizes) {
        const Result r = measure(lights, idleS);
        for (const QString& name : order) {
            const QString label = QStringLiteral("%1/%2").arg(lights).arg(name);
            const auto step = r.steps.find(name);
            const auto rate = r.rates.find(name);
            if (step != r.steps.end()) {
                out << QStringLiteral("%1 %2 %3\n")
                           .arg(label, -24)
                           .arg(step->second.first, 10, 'f', 1)
                           .arg(step->second.second, 10, 'f', 1);
            } else if (rate != r.rates.end()) {
                out << QStringLiteral("%1 %2 %3 %4\n")
                           .arg(label + QStringLiteral(" /s"), -24)
                           .arg(QString(), 10)
                           .arg(rate->second.first, 10, 'f', 1)
                           .arg(rate->second.second, 9, 'f', 1);
            }
        }
        out << QStringLiteral("%1 banded %2 of %3 lights").arg(lights).arg(r.selected).arg(r.lights);
        if (!r.error.isEmpty())
            out << "  (" << r.error << ")";
        out << "\n\n";
        out.flush();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    double idleS = 5.0;
    QString runMap;
    quint64 runChase = 0;
    qint64 launch = 0;
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--idle" && i + 1 < argc)
            idleS = QByteArray(argv[++i]).toDouble();
        else if (arg == "--run" && i + 2 < argc) {
            runMap = QString::fromLocal8Bit(argv[++i]);
            runChase = QByteArray(argv[++i]).toULongLong();
        }
        else if (arg == "--launch" && i + 1 < argc)
            launch = QByteArray(argv[++i]).toLongLong();
        else if (arg == "--write" && i + 2 < argc) {
            // The map of a size for a run under a profiler; prints the chase's uid.
            QCoreApplication app(argc, argv);
            quint64 chase = 0;
            quint64 all = 0;
            const int lights = QByteArray(argv[i + 1]).toInt();
            if (!writeMap(QString::fromLocal8Bit(argv[i + 2]), lights, chase, all))
                return 1;
            std::printf("%llu\n", static_cast<unsigned long long>(chase));
            return 0;
        } else if (arg.toInt() > 0)
            sizes << arg.toInt();
    }
    if (!runMap.isEmpty()) {
        // Only the program's name: it reads no argument of its own.
        int programArgc = 1;
        return runProgram(programArgc, argv, runMap, runChase, launch ? launch : realtimeNs(), idleS);
    }
    QCoreApplication app(argc, argv);
    LoopbackNetwork::confine();
    if (sizes.isEmpty())
        sizes = QList<int>(std::begin(Sizes), std::end(Sizes));
    return report(sizes, idleS);
}
