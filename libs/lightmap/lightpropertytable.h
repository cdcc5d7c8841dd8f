#pragma once

#include <QFlags>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QVector>

class Light;

// Which property name sets which field of a light, and how. A value reaches a
// light in three ways: stored in the light's property table (Light::setProperty
// and the map-file reader), read from the device by discovery, or chosen in
// the light editor. One row per property says which of the three apply it and
// what each does beyond setting the field, so that a new property is one new
// row and a difference between the ways is a visible flag.
class LightPropertyTable
{
public:
    // The ways a value reaches a light.
    enum Path {
        // The user-form text of the light's own table. Names match ignoring
        // case; the fields are set directly, with no setter and no signal.
        Stored = 0x1,
        // A device value read from the device. Names match exactly; the
        // light's setters apply it.
        Discovery = 0x2,
        // A device value chosen in the light editor. Names match exactly; the
        // light's setters apply it.
        Editor = 0x4,
    };
    Q_DECLARE_FLAGS(Paths, Path)

    // The part of a light a property sets.
    enum class Field {
        None,  // nothing; a change only recomputes the output configuration
        Channel,  // first channel, counted from 0 (the property counts from 1)
        Resolution,
        DimmingCurve,
        ColorControlMode,
        LedChemistry,
        StrideMultiChannel,
        TalloInputMode,
        Tintlock,
        PropertyText,  // the property's own user-form text and nothing else
        DeviceInfo,  // the RDM device-information text; its last field is the DMX footprint
        NamePrefix,
        StartupChannel,  // one byte of the packed "Startup Colors"
    };

    // How a device value becomes the field's value, and the field's value the
    // device value (each is its own inverse).
    enum class Conversion {
        AsIs,
        NonZero,  // 1 for any value but 0
        Inverted,  // 1 for 0, 0 for any other value
    };

    // What one way does beyond setting the field.
    enum Extra {
        NoExtra = 0x0,
        // After the setter, the property of the row's name is set to the
        // user form of the device value.
        DiscoveryRestatesProperty = 0x1,
        EditorRestatesProperty = 0x2,
        // The RDM reply holds the current value then the count in two bytes:
        // the value / 255 is the current one while the two add up to less
        // than 255.
        DiscoveryTakesCurrentOfPair = 0x4,
        // "Color Control Mode" leaves the light's table when this one is set.
        EditorDropsColorControlMode = 0x8,
        // The Tintlock profile id and IO mode follow the new chemistry.
        EditorFollowsWithTintlockProfile = 0x10,
        // The name is a prefix, matched case-sensitively, followed by a number.
        NameIsPrefix = 0x20,
    };
    Q_DECLARE_FLAGS(Extras, Extra)

    struct Row {
        QLatin1String name;
        Field field;
        Conversion conversion;
        Paths paths;  // the ways that apply the property at all
        bool recomputes;  // storing it recomputes the output configuration
        Extras extras;
    };

    // Every row, in the order discovery walks its property names.
    static const QVector<Row>& rows();

    // The row the way applies for the name; null when the way applies none.
    static const Row* find(const QString& name, Path path);

    // Whether storing the name recomputes the light's output configuration
    // (ignoring case, whichever way applies the property).
    static bool recomputes(const QString& name);

    // The names the way applies, in row order.
    static QStringList names(Path path);

    static quint32 convert(Conversion conversion, quint32 value);

    // Applies a device value (decimal text; the text itself for the text
    // fields) through the light's setters, as discovery or the editor does.
    static void write(Light* light, const Row& row, const QString& text, Path path);

    // The light's current device value of the row, as the editor shows it;
    // 0 for a field the editor does not read.
    static quint32 read(const Light* light, const Row& row);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(LightPropertyTable::Paths)
Q_DECLARE_OPERATORS_FOR_FLAGS(LightPropertyTable::Extras)
