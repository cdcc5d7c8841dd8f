#pragma once

#include <QHash>
#include <QSet>

#include <memory>

class MapModel;

// The one set-up every test that builds a MapModel goes through: a model's
// protocol client broadcasts five sync packets as it is made, and those must
// stay on loopback. Also registers the resource bundles the records read.
class MapModelFixture
{
public:
    // Idempotent; call from initTestCase before the first model is built.
    static void setUp();
    // setUp, and the rest of the loopback seams for tests that also make a
    // peer link or a whole main window: the interface list holds loopback only.
    static void setUpLoopbackOnly();
    // A default-constructed model, after setUp.
    static std::unique_ptr<MapModel> newModel();

    // The uids of one of a model's tables (lights, groups, interfaces).
    template<class Record>
    static QSet<quint64> uidsOf(const QHash<quint64, Record*>& table)
    {
        const QList<quint64> uids = table.keys();
        return QSet<quint64>(uids.begin(), uids.end());
    }
};
