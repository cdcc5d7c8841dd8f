// Scenewright as a user runs it: the real main window loads a generated map
// and show through its own load path and plays live to interfaces on
// loopback, for a fixed time after a warm-up. One table row per case:
//   frames per second on every port, counted by receivers (lowest and
//   highest port), the mean and 99th-percentile interval between a port's
//   frames, process CPU milliseconds per frame (getrusage, user + system)
//   and peak resident memory.
// Cases: 1,000, 5,000 and 15,000 RGB lights (165 per port, 4 ports per
// interface, interfaces at 127.0.0.1 on); shows: Chasing Rainbow over all
// lights (1 s cycle), Random Color with fades (every light new each frame),
// one fixed colour; simulation shown at its default size, hidden, and hidden
// and paused.
//
//   bench_show_live [--seconds S] [--warmup S] [--pictures DIR] [filter]
// runs every case whose name ("15000/rainbow/hidden") contains the filter,
// or only the case the filter names in full.
// With --pictures, each case whose simulation is shown saves a picture of
// the simulation window at the end ("15000_fixed_shown.png"): the fixed
// colour's picture is the same from run to run, so builds can be compared.
// Each case runs in a process of its own (so CPU and peak memory are that
// case's); this process receives. Run it inside scripts/netns.sh: nothing
// leaves loopback either way. On a shared machine CPU figures are noisy:
// repeat a case when in doubt.
#include "colorscreenrepresentation.h"
#include "chasingrainboweffect.h"
#include "controller.h"
#include "daroraredodu.h"
#include "effect.h"
#include "effectengine.h"
#include "fixedcoloreffect.h"
#include "light.h"
#include "lightsim.h"
#include "livemap.h"
#include "loopbacknetwork.h"
#include "mapmodel.h"
#include "metaeffect.h"
#include "pulsorwire.h"
#include "randomcoloreffect.h"
#include "scenewrightresources.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGraphicsView>
#include <QHostAddress>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <thread>
#include <vector>

namespace {

using namespace LiveMap;

// The settings write 1000 / 25 = 40 as the frame rate.
constexpr int PeriodMs = 25;
// One hour, so the effect is still running after any warm-up plus measured time.
constexpr int ShowLengthMs = 3600 * 1000;

// One combination of light count, show and simulation mode; name() gives the text the --play
// argument passes and the filter matches, such as "15000/rainbow/hidden".
struct Case
{
    int lights;
    QString show;  // rainbow, random, fixed
    QString sim;   // shown, hidden, paused
    QString name() const { return QStringLiteral("%1/%2/%3").arg(lights).arg(show, sim); }
};

// 3 × 3 × 3 = 27 cases, with light count outermost and the simulation mode innermost, which is
// also the order of the report rows.
QList<Case> allCases()
{
    QList<Case> cases;
    for (int lights : {1000, 5000, 15000})
        for (const char* show : {"rainbow", "random", "fixed"})
            for (const char* sim : {"shown", "hidden", "paused"})
                cases.append({lights, QLatin1String(show), QLatin1String(sim)});
    return cases;
}

// On Linux, ru_maxrss is the peak for the whole process in kilobytes, which is why each case runs
// in a process of its own.
long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// ---- The played case (a process of its own) ------------------------------


bool writeShow(const QString& path, const QString& mapPath, const QString& show, quint64 chaseUid,
               quint64 allUid)
{
    // The show is built against the map read back from its file, so the group uids come from the
    // saved map. The function returns false if loading or writing fails.
    MapModel model;
    if (!model.loadFromFile(mapPath))
        return false;
    MetaEffect root(&model, 0, nullptr);
    Effect* effect = nullptr;
    // Rainbow and random play on the chase group; any other show name gives the fixed colour on
    // the all group.
    if (show == QLatin1String("rainbow")) {
        // 1 s a cycle; every light one degree further on.
        auto* rainbow = new ChasingRainbowEffect(&model, chaseUid, nullptr);
        rainbow->setCycleTime(1.0);
        rainbow->setGroupOffset(1.0);
        effect = rainbow;
    } else if (show == QLatin1String("random")) {
        // Fading all the time, each light 13 ms further on: every light is
        // new each frame.
        auto* random = new RandomColorEffect(&model, chaseUid, nullptr);
        random->setTime(2.0);
        random->setFadeTime(2.0);
        random->setOffset(0.013);
        effect = random;
    } else {
        auto* fixed = new FixedColorEffect(&model, allUid, nullptr);
        fixed->setColor(VtColor::fromRgb8(255, 96, 16));
        effect = fixed;
    }
    if (!effect)
        return false;
    effect->setName(QStringLiteral("Effect"));
    effect->setPriority(1);
    // The start and end are given both as a type with a fixed time and as begin and end values, so
    // the effect runs from 0 until the end of the hour.
    effect->setBegin(0);
    effect->setStartType(Effect::StartFixed);
    effect->setStartFixedTime(0);
    effect->setEndType(Effect::EndFixed);
    effect->setEndFixedTime(ShowLengthMs);
    effect->setEnd(ShowLengthMs);
    root.addChild(effect);
    root.init();

    QString text;
    {
        QTextStream stream(&text);
        root.save(stream);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write(text.toUtf8());
    return true;
}

// Runs in the child process. It writes settings into a new temporary config folder before the
// application exists, builds the map and show files, opens them in the real window, warms up,
// measures, then prints start, stop and result lines on stdout for the parent to parse.
int playCase(int argc, char** argv, const Case& c, double warmupS, double seconds)
{
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    {
        QSettings store(QStringLiteral("Vantrel"), QStringLiteral("Scenewright"));
        store.setValue(QStringLiteral("/live_play"), true);
        store.setValue(QStringLiteral("/frame_rate"), 1000 / PeriodMs);
        store.setValue(QStringLiteral("/show_sim"), c.sim == QLatin1String("shown"));
        store.setValue(QStringLiteral("/pause_sim"), c.sim == QLatin1String("paused"));
    }
    LoopbackNetwork::confine();
    QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling, true);
    QApplication app(argc, argv);
    initScenewrightResources();
    // The screen-colour model is built before the window and before the warm-up, so neither the
    // warm-up nor the measured time includes building it.
    VtColorPickerLib::ColorScreenRepresentation::instance();

    QTemporaryDir files;
    const QString mapPath = files.filePath(QStringLiteral("live.map"));
    const QString showPath = files.filePath(QStringLiteral("live.sho"));
    // writeMap fills these two uids, and writeShow then uses them.
    quint64 chaseUid = 0;
    quint64 allUid = 0;
    if (!writeMap(mapPath, c.lights, chaseUid, allUid) || !writeShow(showPath, mapPath, c.show, chaseUid, allUid)) {
        // An "error" line is copied into the case's row by the parent's parser.
        std::printf("error cannot write the map or show\n");
        return 1;
    }

    DaroRaredodu window(mapPath, showPath, false);
    window.show();
    // Playback must run during the measurement, so a paused engine after loading is set running.
    if (window.engine()->getPaused())
        window.engine()->setPaused(false);

    // Paints of the simulation's view: that the shown case really draws.
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            // Returning false lets every paint go ahead; the filter only counts them.
            return false;
        }
    } counter;
    if (window.lightSim())
        window.lightSim()->view()->viewport()->installEventFilter(&counter);

    // Spins a local event loop for s seconds so the window's timers and network keep working; 2.0
    // s becomes a 2000 ms single shot.
    auto runFor = [](double s) {
        QEventLoop loop;
        QTimer::singleShot(int(s * 1000.0), &loop, &QEventLoop::quit);
        loop.exec();
    };
    runFor(warmupS);
    // Frame, paint and CPU baselines are taken after the warm-up, and only the differences are
    // reported.
    const quint32 frames0 = window.engine()->getFrameCount();
    const int paints0 = counter.paints;
    const double cpu0 = cpuMs();
    // The stamps use realtimeNs; the parent compares them with the receive times of the datagrams
    // and keeps only those between start and stop.
    std::printf("start %lld\n", static_cast<long long>(realtimeNs()));
    std::fflush(stdout);
    runFor(seconds);
    std::printf("stop %lld\n", static_cast<long long>(realtimeNs()));
    const double cpu = cpuMs() - cpu0;
    const quint32 frames = window.engine()->getFrameCount() - frames0;
    // The field order here (frames, CPU ms, peak kB, paints, lights loaded) must match what
    // measureCase reads from fields 1 to 5.
    std::printf("result %u %.3f %ld %d %d\n", frames, cpu, peakRssKb(), counter.paints - paints0,
                window.mapModel()->getLights().size());
    std::fflush(stdout);
    // The engine is paused before the grab, so no more frames change the simulation while the
    // picture is taken.
    window.engine()->setPaused(true);
    const QString pictures = qEnvironmentVariable("VT_BENCH_PICTURES");
    // A picture is saved only when playCase finds VT_BENCH_PICTURES set and the simulation
    // visible; "15000/fixed/shown" is saved as "15000_fixed_shown.png".
    if (!pictures.isEmpty() && window.lightSim() && window.lightSim()->isVisible()) {
        QString name = c.name();
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        window.lightSim()->grab().save(QDir(pictures).filePath(name + QStringLiteral(".png")));
    }
    return 0;
}

// ---- The receivers (this process) -----------------------------------------

struct Arrival
{
    int stream;   // interface * 256 + port number
    qint64 ns;    // kernel receive time, CLOCK_REALTIME
};

// Binds one UDP socket per interface address on the Pulsor port and records each PortOut datagram
// on a background thread. m_arrivals is written only by that thread and is read only after the
// thread has been joined.
class Receivers
{
public:
    bool open(int interfaces)
    {
        for (int i = 0; i < interfaces; ++i) {
            // Non-blocking sockets let the inner recvmsg loop drain a socket until it returns an
            // error, with no wait when the socket is empty.
            const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
            if (fd < 0)
                return false;
            // SO_TIMESTAMPNS makes the kernel attach each datagram's receive time as a control
            // message, which run() reads.
            const int on = 1;
            ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
            // A 4 MiB (4 << 20) receive buffer holds bursts while the thread is busy on another
            // socket.
            const int buffer = 4 << 20;
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(PulsorWire::Port);
            inet_pton(AF_INET, interfaceAddress(i).toLatin1().constData(), &address.sin_addr);
            // On a failed bind, only this socket is closed here; sockets already in m_fds are
            // closed by the destructor.
            if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                ::close(fd);
                return false;
            }
            m_fds.push_back(fd);
        }
        // The flag is set before the thread starts, so run() enters its loop.
        m_running = true;
        m_thread = std::thread([this] { run(); });
        return true;
    }
    // The thread is joined before the sockets are closed, so it never polls a closed descriptor.
    ~Receivers()
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
        for (int fd : m_fds)
            ::close(fd);
    }
    // Stops and joins the thread, then moves the arrivals out; the later destructor only closes
    // the sockets.
    std::vector<Arrival> take()
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
        return std::move(m_arrivals);
    }

private:
    void run()
    {
        std::vector<pollfd> polls;
        for (int fd : m_fds)
            polls.push_back({fd, POLLIN, 0});
        unsigned char data[PulsorWire::ReceiveBufferSize];
        char control[256];
        while (m_running) {
            // The 100 ms timeout bounds how long a cleared m_running goes unnoticed; timeouts and
            // poll errors both go round again.
            if (::poll(polls.data(), polls.size(), 100) <= 0)
                continue;
            for (size_t i = 0; i < polls.size(); ++i) {
                if (!(polls[i].revents & POLLIN))
                    continue;
                for (;;) {
                    iovec io{data, sizeof data};
                    msghdr message{};
                    message.msg_iov = &io;
                    message.msg_iovlen = 1;
                    message.msg_control = control;
                    message.msg_controllen = sizeof control;
                    const ssize_t n = ::recvmsg(polls[i].fd, &message, 0);
                    if (n < 0)
                        break;
                    // Datagrams too short to reach the port data, or of any type other than
                    // PortOut, are not counted.
                    if (n < PulsorWire::PortOut::Data
                        || PulsorWire::getU16(data, PulsorWire::Header::Type) != PulsorWire::Type::PortOut)
                        continue;
                    // If no timestamp control message comes, the current realtime clock is used.
                    qint64 ns = realtimeNs();
                    for (cmsghdr* h = CMSG_FIRSTHDR(&message); h; h = CMSG_NXTHDR(&message, h)) {
                        if (h->cmsg_level == SOL_SOCKET && h->cmsg_type == SCM_TIMESTAMPNS) {
                            timespec t{};
                            std::memcpy(&t, CMSG_DATA(h), sizeof t);
                            ns = qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
                        }
                    }
                    // Socket index times 256 plus the one-byte port number gives each interface
                    // and port its own key: interface 2, port 3 becomes 515.
                    m_arrivals.push_back({int(i) * 256 + data[PulsorWire::PortOut::PortNumber], ns});
                }
            }
        }
    }

    std::vector<int> m_fds;
    std::atomic<bool> m_running{false};
    std::thread m_thread;
    std::vector<Arrival> m_arrivals;
};

// One report line. fpsMin is 0 when some ports were never heard, and error holds at most one
// message, the first one set.
struct Row
{
    QString name;
    int ports = 0;
    double fpsMin = 0, fpsMax = 0;
    double meanMs = 0, p99Ms = 0;
    double cpuPerFrame = 0;
    double paintsPerS = 0;
    long rssMb = 0;
    QString error;
};

// The receivers are bound before the player starts, so no frame arrives before them. The player is
// then this same program with --play, given at most warm-up plus seconds plus 120 s (2 + 5 gives
// 127000 ms). Arrivals are taken only after the player has exited.
Row measureCase(const Case& c, double warmupS, double seconds)
{
    Row row;
    row.name = c.name();
    const int interfaces = interfaceCount(c.lights);
    Receivers receivers;
    if (!receivers.open(interfaces)) {
        row.error = QStringLiteral("cannot bind the receivers");
        return row;
    }
    QProcess player;
    QTemporaryDir runtime;
    player.setProcessEnvironment(childEnvironment(runtime.path()));
    player.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--play"), c.name(), QString::number(warmupS), QString::number(seconds)});
    const int limitMs = int((warmupS + seconds) * 1000.0) + 120000;
    if (!player.waitForFinished(limitMs)) {
        player.kill();
        player.waitForFinished();
        row.error = QStringLiteral("no result in time");
        return row;
    }
    const std::vector<Arrival> arrivals = receivers.take();

    qint64 start = 0, stop = 0;
    unsigned frames = 0;
    double cpu = 0;
    long rssKb = 0;
    int paints = 0, lights = 0;
    // f.value(0) gives an empty array for blank lines, so the last empty line after a newline
    // matches no keyword.
    for (const QByteArray& line : player.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.value(0) == "start")
            start = f.value(1).toLongLong();
        else if (f.value(0) == "stop")
            stop = f.value(1).toLongLong();
        else if (f.value(0) == "result" && f.size() >= 6) {
            frames = f[1].toUInt();
            cpu = f[2].toDouble();
            rssKb = f[3].toLong();
            paints = f[4].toInt();
            lights = f[5].toInt();
        } else if (f.value(0) == "error")
            row.error = QString::fromLatin1(line);
    }
    // The player's stderr is printed only when it gave no usable result.
    if (!start || !stop || frames == 0) {
        if (row.error.isEmpty())
            row.error = QStringLiteral("the player gave no result");
        // Only then its messages matter.
        std::fputs(player.readAllStandardError().constData(), stderr);
        return row;
    }
    // A wrong light count is reported, but the case is still measured.
    if (lights != c.lights)
        row.error = QStringLiteral("%1 lights loaded").arg(lights);

    std::map<int, std::vector<qint64>> streams;
    for (const Arrival& a : arrivals) {
        if (a.ns >= start && a.ns <= stop)
            streams[a.stream].push_back(a.ns);
    }
    const double windowS = double(stop - start) / 1e9;
    std::vector<double> intervals;
    row.fpsMin = 1e9;
    for (auto& s : streams) {
        std::vector<qint64>& times = s.second;
        std::sort(times.begin(), times.end());
        // Datagrams in the window divided by the window length: 200 in 5 s gives 40 fps.
        const double fps = double(times.size()) / windowS;
        row.fpsMin = std::min(row.fpsMin, fps);
        row.fpsMax = std::max(row.fpsMax, fps);
        // Intervals from all ports are pooled into one list for the mean and the 99th percentile.
        for (size_t i = 1; i < times.size(); ++i)
            intervals.push_back(double(times[i] - times[i - 1]) / 1e6);
    }
    row.ports = int(streams.size());
    // Ports needed, rounded up: with 165 lights a port, 1000 lights need (1000 + 164) / 165 = 7.
    const int expectedPorts = (c.lights + LightsPerPort - 1) / LightsPerPort;
    if (row.ports < expectedPorts) {
        // If any port was silent, fpsMin is forced to 0; otherwise, with no streams at all, it
        // would stay at its 1e9 start value.
        row.fpsMin = 0;
        if (row.error.isEmpty())
            row.error = QStringLiteral("%1 of %2 ports heard").arg(row.ports).arg(expectedPorts);
    }
    if (!intervals.empty()) {
        double sum = 0;
        for (double v : intervals)
            sum += v;
        row.meanMs = sum / double(intervals.size());
        std::sort(intervals.begin(), intervals.end());
        // Index ceil(0.99 n) - 1, capped at n - 1: 1000 intervals give index 989, and 50 give 49.
        row.p99Ms = intervals[std::min(intervals.size() - 1, size_t(std::ceil(0.99 * double(intervals.size()))) - 1)];
    }
    // frames is above zero here, because the earlier return caught zero.
    row.cpuPerFrame = cpu / double(frames);
    row.paintsPerS = double(paints) / windowS;
    // Integer division: 1500 kB is shown as 1 MB.
    row.rssMb = rssKb / 1024;
    return row;
}

int receiveAndReport(const QString& filter, double warmupS, double seconds)
{
    QTextStream out(stdout);
    out << "Scenewright live play, " << seconds << " s measured after " << warmupS
        << " s warm-up per case; CPU is the player process's user + system time.\n"
        << "On a shared machine CPU figures are noisy: repeat a case when in doubt.\n\n";
    // A width of -24 left-aligns the case name; the other columns are right-aligned to match the
    // row format below.
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
               .arg(QStringLiteral("case"), -24)
               .arg(QStringLiteral("ports"), 5)
               .arg(QStringLiteral("fps min"), 8)
               .arg(QStringLiteral("fps max"), 8)
               .arg(QStringLiteral("mean ms"), 8)
               .arg(QStringLiteral("p99 ms"), 8)
               .arg(QStringLiteral("CPU ms/fr"), 10)
               .arg(QStringLiteral("paints/s"), 9)
               .arg(QStringLiteral("peak MB"), 8);
    out.flush();
    int run = 0;
    // A case's full name runs that case alone ("5000/fixed/shown" is also
    // part of "15000/fixed/shown").
    bool exact = false;
    // A filter that exactly names a case switches from substring matching to exact matching.
    for (const Case& c : allCases())
        exact |= c.name() == filter;
    for (const Case& c : allCases()) {
        // An empty filter runs every case.
        if (!filter.isEmpty() && (exact ? c.name() != filter : !c.name().contains(filter)))
            continue;
        ++run;
        const Row r = measureCase(c, warmupS, seconds);
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                   .arg(r.name, -24)
                   .arg(r.ports, 5)
                   .arg(r.fpsMin, 8, 'f', 1)
                   .arg(r.fpsMax, 8, 'f', 1)
                   .arg(r.meanMs, 8, 'f', 2)
                   .arg(r.p99Ms, 8, 'f', 2)
                   .arg(r.cpuPerFrame, 10, 'f', 2)
                   .arg(r.paintsPerS, 9, 'f', 1)
                   .arg(qlonglong(r.rssMb), 8);
        if (!r.error.isEmpty())
            out << "  (" << r.error << ")";
        out << "\n";
        out.flush();
    }
    if (run == 0)
        out << "No case matches \"" << filter << "\".\n";
    return 0;
}

} // namespace

// The child path comes first and never reaches the QCoreApplication below; playCase makes its own
// QApplication. It needs the case name, warm-up and seconds after --play.
int main(int argc, char** argv)
{
    if (argc >= 5 && QByteArray(argv[1]) == "--play") {
        const QString name = QString::fromLocal8Bit(argv[2]);
        const double warmupS = QByteArray(argv[3]).toDouble();
        const double seconds = QByteArray(argv[4]).toDouble();
        for (const Case& c : allCases()) {
            if (c.name() == name)
                return playCase(argc, argv, c, warmupS, seconds);
        }
        // Printed on stdout, where the parent's parser turns it into the row's error.
        std::printf("error no case %s\n", argv[2]);
        return 1;
    }

    QCoreApplication app(argc, argv);
    double seconds = 5.0;
    double warmupS = 2.0;
    QString filter;
    const QStringList args = app.arguments().mid(1);
    // Any other argument becomes the filter, and the last one wins; an option left without a value
    // at the end is also taken as the filter.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--seconds") && i + 1 < args.size())
            seconds = args[++i].toDouble();
        else if (args[i] == QLatin1String("--warmup") && i + 1 < args.size())
            warmupS = args[++i].toDouble();
        else if (args[i] == QLatin1String("--pictures") && i + 1 < args.size())
            qputenv("VT_BENCH_PICTURES", QDir(args[++i]).absolutePath().toLocal8Bit());
        else
            filter = args[i];
    }
    return receiveAndReport(filter, warmupS, seconds);
}
