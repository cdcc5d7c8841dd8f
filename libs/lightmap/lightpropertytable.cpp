/*
 * Keeps every property row in one static table and runs the three ways a value reaches a light
 * through it. find picks the row a path applies for a name. write turns device text into a field
 * value through convert and the light's setters, then applies that row's per-path extras. read
 * goes the other way, from the light's state back to the device value the editor shows. recomputes
 * and names scan the same rows, so row order decides both which row find returns first and the
 * order names lists them in.
 */
#include "lightpropertytable.h"

#include "devicedictionary.h"
#include "light.h"
#include "propertymapper.h"
#include "propertynames.h"

namespace {

using Table = LightPropertyTable;
using Field = LightPropertyTable::Field;
using Conversion = LightPropertyTable::Conversion;

// Rows that stored, discovered and edited values all apply.
constexpr Table::Paths AllPaths = Table::Stored | Table::Discovery | Table::Editor;

// After a new chemistry, the light's Tintlock profile and IO mode are the
// ones the dictionary gives its device for that chemistry.
void followWithTintlockProfile(Light* light)
{
    // The chemistry number just set is mapped to its token text before the dictionary lookups use
    // it.
    DeviceDictionary* dictionary = DeviceDictionary::getInstance();
    const QString chemistry = PropertyMapper::getInstance()->toTokenUserFormat(
        QStringLiteral("LED_CHEMISTRY"), QString::number(light->getLedChemistry()));
    const QString productCode = light->getProperty(PropertyNames::DeviceInfo);
    // Both lookups use the serial number and the new chemistry; the profile also takes the product
    // code from DeviceInfo, the IO mode the light's current colour control mode.
    light->setTintlockProfileId(int(dictionary->getTintlockProfileId(light->serialNumber(), productCode, chemistry)));
    light->setTintlockIoMode(
        int(dictionary->getTintlockIoMode(light->serialNumber(), chemistry, light->getColorControlMode())));
}

} // namespace

const QVector<LightPropertyTable::Row>& LightPropertyTable::rows()
{
    // Stored "Tintlock" and "Tallo Input Mode" set no field: the recompute
    // derives Tintlock from the colour control mode, and the map file keeps
    // the input mode under "Tallo/Brio Input Mode".
    static const QVector<Row> table = {
        {PropertyNames::Tintlock, Field::Tintlock, Conversion::AsIs, Discovery | Editor, true, NoExtra},
        {PropertyNames::ColorControlMode, Field::ColorControlMode, Conversion::AsIs, AllPaths, true,
         DiscoveryRestatesProperty},
        {PropertyNames::UnilockMode, Field::ColorControlMode, Conversion::AsIs, AllPaths, true,
         DiscoveryRestatesProperty | EditorRestatesProperty | EditorDropsColorControlMode},
        {PropertyNames::Resolution, Field::Resolution, Conversion::AsIs, AllPaths, true, NoExtra},
        {PropertyNames::DimmingCurve, Field::DimmingCurve, Conversion::AsIs, AllPaths, false, NoExtra},
        {PropertyNames::LedChemistry, Field::LedChemistry, Conversion::AsIs, AllPaths, true,
         EditorFollowsWithTintlockProfile},
        {PropertyNames::HalfFullMode, Field::StrideMultiChannel, Conversion::NonZero, AllPaths, false, NoExtra},
        // The two input-mode properties number the same two modes in
        // opposite orders.
        {PropertyNames::TalloInputMode, Field::TalloInputMode, Conversion::Inverted, Discovery | Editor, true,
         NoExtra},
        {PropertyNames::TalloBrioInputMode, Field::TalloInputMode, Conversion::AsIs, AllPaths, true, NoExtra},
        {PropertyNames::DmxAddress, Field::Channel, Conversion::AsIs, Stored | Discovery, false, NoExtra},
        {PropertyNames::DeviceInfo, Field::DeviceInfo, Conversion::AsIs, Stored | Discovery, false, NoExtra},
        {PropertyNames::DeviceModelDescription, Field::NamePrefix, Conversion::AsIs, Discovery, false, NoExtra},
        {PropertyNames::DmxPersonality, Field::PropertyText, Conversion::AsIs, Discovery | Editor, false,
         DiscoveryTakesCurrentOfPair},
        {PropertyNames::StartupColors, Field::None, Conversion::AsIs, Paths(), true, NoExtra},
        {PropertyNames::StartupChannel, Field::StartupChannel, Conversion::AsIs, Stored, false, NameIsPrefix},
    };
    // Built once, thread-safely, on the first call and returned by reference, so the row pointers
    // that find returns stay valid for the program's life.
    return table;
}

const LightPropertyTable::Row* LightPropertyTable::find(const QString& name, Path path)
{
    // E.g. a stored name differing only in case still finds its row, while the same name from
    // discovery or the editor returns null.
    const Qt::CaseSensitivity sensitivity = path == Stored ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (const Row& row : rows()) {
        if (!row.paths.testFlag(path))
            continue;
        // Prefix rows ignore the case rule: StartupChannel, on Stored only, matches any name
        // beginning with its name, whatever number follows, and is compared case-sensitively even
        // on Stored.
        const bool matches = row.extras.testFlag(NameIsPrefix) ? name.startsWith(row.name)
                                                                : name.compare(row.name, sensitivity) == 0;
        // The first matching row wins, so row order settles any overlap between rows.
        if (matches)
            return &row;
    }
    return nullptr;
}

bool LightPropertyTable::recomputes(const QString& name)
{
    for (const Row& row : rows()) {
        // The path flags are ignored, so StartupColors, which no path applies, still reports that
        // it recomputes.
        if (row.recomputes && name.compare(row.name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QStringList LightPropertyTable::names(Path path)
{
    QStringList names;
    for (const Row& row : rows()) {
        if (row.paths.testFlag(path))
            names << row.name;
    }
    return names;
}

// Each conversion maps 0 and 1 onto 0 and 1, which is why it also turns a field value back into a
// device value: Inverted gives 1 for 0 and 0 for 1, while NonZero turns 7 into 1.
quint32 LightPropertyTable::convert(Conversion conversion, quint32 value)
{
    switch (conversion) {
    case Conversion::AsIs:
        return value;
    case Conversion::NonZero:
        return value != 0 ? 1u : 0u;
    case Conversion::Inverted:
        return value == 0 ? 1u : 0u;
    }
    // Reached only for a value outside the enum; the value then passes unchanged.
    return value;
}

void LightPropertyTable::write(Light* light, const Row& row, const QString& text, Path path)
{
    PropertyMapper* mapper = PropertyMapper::getInstance();
    quint32 device = text.toUInt();  // 0 when the text is not a number
    // E.g. current value 3 and count 5 arrive as 3 × 256 + 5 = 773; 773 / 255 = 3, with the
    // remainder 8 dropped, which works while the two add up to less than 255.
    if (path == Discovery && row.extras.testFlag(DiscoveryTakesCurrentOfPair))
        device /= 255;
    // The conversion runs on the value after that division.
    const quint32 value = convert(row.conversion, device);

    switch (row.field) {
    case Field::Channel:
        light->setChannel(int(value));
        // The property shows the address counted from 1, as map files do.
        light->setProperty(row.name, QString::number(qint64(value) + 1));
        break;
    case Field::Resolution:
        light->setResolution(value);
        break;
    case Field::DimmingCurve:
        light->setDimmingCurve(value);
        break;
    case Field::ColorControlMode:
        light->setColorControlMode(value);
        break;
    case Field::LedChemistry:
        light->setLedChemistry(value);
        // Discovery sets the chemistry alone; only an editor change through a row with this flag
        // re-derives the Tintlock profile and IO mode.
        if (path == Editor && row.extras.testFlag(EditorFollowsWithTintlockProfile))
            followWithTintlockProfile(light);
        break;
    case Field::StrideMultiChannel:
        light->setStrideMultiChannelEnabled(value != 0);
        break;
    case Field::TalloInputMode:
        light->setTalloInputMode(int(value));
        break;
    case Field::Tintlock:
        light->setTintlockEnabled(value);
        break;
    case Field::PropertyText:
        // The field has no setter of its own: the converted number's user form is stored as the
        // property text.
        light->setProperty(row.name, mapper->toPropertyUserFormat(row.name, QString::number(value)));
        break;
    case Field::DeviceInfo:
        // The raw text is stored, not the parsed number, so non-numeric device information
        // survives whole.
        light->setProperty(row.name, text);
        break;
    case Field::NamePrefix:
        light->setLightNamePrefix(text);
        break;
    // No field is set for these rows here.
    case Field::None:
    case Field::StartupChannel:
        break;
    }

    // Stored never restates. The restated text uses the device value before conversion, not the
    // converted field value.
    const Extra restates = path == Discovery ? DiscoveryRestatesProperty
                           : path == Editor  ? EditorRestatesProperty
                                             : NoExtra;
    if (restates != NoExtra && row.extras.testFlag(restates))
        light->setProperty(row.name, mapper->toPropertyUserFormat(row.name, QString::number(device)));
    // This runs after the setter and the restatement, so setting UnilockMode in the editor leaves
    // it in the table in place of ColorControlMode, though both set the same field.
    if (path == Editor && row.extras.testFlag(EditorDropsColorControlMode)
        && light->hasProperty(PropertyNames::ColorControlMode))
        light->removeProperty(PropertyNames::ColorControlMode);
}

// The colour control mode read back is the one set last, whether by ColorControlMode or by
// UnilockMode.
quint32 LightPropertyTable::read(const Light* light, const Row& row)
{
    switch (row.field) {
    case Field::Resolution:
        return light->getResolution();
    case Field::DimmingCurve:
        return light->getDimmingCurve();
    case Field::ColorControlMode:
        return light->getColorControlMode();
    case Field::LedChemistry:
        return light->getLedChemistry();
    case Field::StrideMultiChannel:
        // Here the conversion takes the field back to a device value: Tallo Input Mode reads
        // inverted, and Tallo/Brio Input Mode reads as is.
        return convert(row.conversion, light->getStrideMultiChannelEnabled() ? 1u : 0u);
    case Field::TalloInputMode:
        return convert(row.conversion, quint32(light->getTalloInputMode()));
    case Field::Tintlock:
        // 4 and 1 are the property map's "Enabled" and "Disabled", so that
        // choosing "Disabled" reads back as chosen.
        return light->getTintlockEnabled() ? 4u : 1u;
    // The stored user-form text is mapped back to device form and parsed as decimal; text that
    // does not parse reads as 0.
    case Field::PropertyText: {
        const QString text =
            PropertyMapper::getInstance()->toPropertyDeviceFormat(row.name, light->getProperty(row.name));
        bool ok = false;
        const uint value = text.toUInt(&ok, 10);
        return ok ? value : 0u;
    }
    // Fields the editor does not read give 0, the same as unparsable text.
    case Field::None:
    case Field::Channel:
    case Field::DeviceInfo:
    case Field::NamePrefix:
    case Field::StartupChannel:
        break;
    }
    return 0;
}
