// pulsor-sim: simulated Pulsor interfaces on loopback, described by a JSON
// file (see tests/support/fakeinstallation.h), for looking at the discovery
// windows by hand. Prints every request, and a line when a port's frames
// switch it whole on or off. Run it inside the private network namespace, beside the
// program: scripts/run.sh rigwarden --sim examples/installation.json
#include "fakeinstallation.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: pulsor-sim <installation.json>" << Qt::endl;
        return 2;
    }
    FakeInstallation installation;
    QString error;
    if (!installation.load(args.at(1), &error)) {
        err << error << Qt::endl;
        return 1;
    }
    if (!installation.start()) {
        err << "An interface could not bind its address (is loopback up?)" << Qt::endl;
        return 1;
    }
    for (FakePulsorInterface* fake : installation.interfaces())
        out << "Interface " << QString::fromLatin1(fake->config().idText) << " at "
            << fake->config().address.toString() << ", protocol version " << fake->config().protocolVersion
            << Qt::endl;
    installation.printTo(&out);
    return app.exec();
}
