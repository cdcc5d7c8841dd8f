#pragma once

#include "effectfactory.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "metaeffect.h"

#include <QDir>
#include <QString>

#include <memory>

// The small map and show that the show program's tests share
// (tests/scenewright/data):
// - fixture.map: interface controllers "North" (127.0.0.1) and "South"
//   (127.0.0.2), protocol version 2, five lights each (uids 1-5 and 6-10)
//   at x = 0, 24, ... 96 on y = 0 (North) and y = 24 (South); a single-light
//   group per light (named like its light, uid = light uid), and the groups
//   below.
// - fixture.sho: three effects, in priority order: "Wash" (Fixed Color, eid
//   1, on North Chase, fixed 0 s for 4 s, fades 1 s and 0.5 s), "Glow"
//   (White Fixed Color, eid 2, on All Lights, start linked to the end of
//   Wash, 3 s), "Sweep" (Sweep, eid 3, on South Chase, fixed 1 s for 2 s).
// - exactvalues.sho: values the table's editors must keep to the last
//   digit: "Wide" (Fixed Color, eid 1, on North Chase, priority
//   3,000,000,000, fixed at 1234.567 s for 1.111 s, fades 1234.567 s and
//   1.5 s) and "Follower" (Fixed Color, eid 2, on All Lights, priority 1,
//   starting 0.511 s after Wide's end and ending 2.345 s after it: 1236.189 s
//   to 1238.023 s).
// - formnumbers.sho: one effect of each kind with a parameter form (two
//   each of the white kinds, on either input page), all on All Lights,
//   named like their kind ("White levels", "White temperature", "White fade
//   levels", "White fade temperature" for the white ones). Their numbers
//   are what the forms' boxes cannot show: times of 2.71828 s, fractional
//   offsets, centres, positions and twists, an animation scale of
//   1.23456789, and whole numbers beyond a box's range (decay 150, density
//   500, 60 fps, widths of 0, tails of 1500 and 2000, arms 30, levels of
//   300 and more). The Sweep ends after 5000 cycles.
namespace ShowFixture {

constexpr quint64 NorthChase = 0x200;       // chase of lights 1-5
constexpr quint64 AllLights = 0x201;        // synchronized, lights 1-10
constexpr quint64 OddKind = 0x202;          // kind 7, lights 6-10
constexpr quint64 SouthChase = 4294967301u; // chase of lights 6-10, uid beyond 32 bits
constexpr quint64 FirstLightGroup = 1;      // single-light group "North 1"

inline QString dataPath(const QString& name)
{
    return QStringLiteral(SCENEWRIGHT_TEST_DATA "/") + name;
}

// A file of the project's examples folder (example.map, example.sho).
inline QString examplePath(const QString& name)
{
    return QDir::cleanPath(QStringLiteral(SCENEWRIGHT_TEST_DATA "/../../../examples/") + name);
}

// A model holding fixture.map; null when it cannot be read.
inline std::unique_ptr<MapModel> loadMap()
{
    auto model = MapModelFixture::newModel();
    if (!model->loadFromFile(dataPath(QStringLiteral("fixture.map"))))
        return nullptr;
    return model;
}

// fixture.sho on the model; null when it cannot be read.
inline std::unique_ptr<MetaEffect> loadShow(MapModel* model)
{
    return std::unique_ptr<MetaEffect>(
        EffectFactory::loadShowFile(dataPath(QStringLiteral("fixture.sho")), model));
}

} // namespace ShowFixture
