/*
 * Starts the built program as a child process with a given argument list and checks its exit code
 * and printed text. run() gives each child an empty configuration folder, the offscreen platform
 * and loopback-only networking, then waits up to two minutes for it to finish. The two tests
 * differ only in the arguments passed and the text they look for.
 */
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The built program's command line, run as a separate process.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void helpListsTheOptions();
    void unknownOptionIsRefused();

private:
    struct Result
    {
        int exitCode = -1;
        QString out;
        QString err;
    };
    static Result run(const QStringList& arguments);
};

TestCommandLine::Result TestCommandLine::run(const QStringList& arguments)
{
    // The temporary folder is removed when run() returns, after the child has finished, so no
    // settings survive from one run to the next.
    QTemporaryDir config;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    environment.insert(QStringLiteral("VT_LOOPBACK_ONLY"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SCENEWRIGHT_PROGRAM), arguments);
    Result result;
    // On timeout the child is killed and the default Result is returned, with exit code -1 and
    // empty text, which fails any exit-code check.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // A crash reports -1 rather than whatever exit code QProcess holds for an abnormal exit.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

void TestCommandLine::helpListsTheOptions()
{
    const Result result = run({QStringLiteral("--help")});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.contains(QLatin1String("Orvane Scenewright")), qPrintable(result.out));
    const QStringList lines = result.out.split(QLatin1Char('\n'));
    // Finds the first output line whose trimmed text begins with start and collapses its
    // whitespace, so the column padding of the help layout does not matter; an empty string means
    // no such line.
    const auto line = [&lines](const QString& start) {
        for (const QString& l : lines) {
            if (l.trimmed().startsWith(start))
                return l.simplified();
        }
        return QString();
    };
    QCOMPARE(line(QStringLiteral("-h, --help")).isEmpty(), false);
    QCOMPARE(line(QStringLiteral("-m, --map")),
             QStringLiteral("-m, --map <Map File> Map File to launch with"));
    QCOMPARE(line(QStringLiteral("-s, --show")),
             QStringLiteral("-s, --show <Show File> Show File to launch with"));
    QCOMPARE(line(QStringLiteral("-d, --demoMode")), QStringLiteral("-d, --demoMode Demo Mode"));
    QVERIFY(!result.out.contains(QLatin1String("--version")));
    // Qt prints this warning when an application attribute is set after the application object
    // exists, and the help path must not trigger it.
    QVERIFY(!result.err.contains(QLatin1String("must be set before QCoreApplication")));
}

void TestCommandLine::unknownOptionIsRefused()
{
    const Result result = run({QStringLiteral("--bogus")});
    QVERIFY(result.exitCode != 0);
    QVERIFY2(result.err.contains(QLatin1String("Unknown option 'bogus'.")), qPrintable(result.err));
    QVERIFY(!result.err.contains(QLatin1String("must be set before QCoreApplication")));
}

// No GUI is needed in this process, since the window is only ever built inside the child process.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
