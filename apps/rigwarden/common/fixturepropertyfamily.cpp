/*
 * Drives the fixture-properties box that the light-creation dialogs share.
 * initializeFixtureProperties must run first. It connects the fixture-type, stride and chemistry
 * lists to their handlers, fills the fixed value lists from the property mapper, sets the fallback
 * values and fills the sorted fixture-type list. Each change of the selected type then runs
 * handleFixtureTypeChanged. That handler shows only the rows the type's dictionary entry has and
 * starts each on its default or fallback value. setFixtureProperties later reads the rows back
 * into a new Light through setLightProperties, which maps each property name onto a Light setter.
 */
#include "fixturepropertyfamily.h"

#include "cataloguenames.h"
#include "devicedictionary.h"
#include "light.h"
#include "propertymapper.h"
#include "propertynames.h"

#include <QComboBox>
#include <QLabel>

#include <algorithm>

namespace {

// The chemistry token used directly in conversions where the stride and Stride logic need the
// chemistry value without looking the token up per device.
const QString LedChemistryToken = QStringLiteral("LED_CHEMISTRY");
// The three-channel warm, neutral and cool white chemistry.
constexpr unsigned int ThreeWhiteChemistry = 6;

// Shows or hides a row's label and list together; a null widget is skipped, so a
// default-constructed Row is a no-op.
void setRowVisible(const FixturePropertyFamily::Row& row, bool visible)
{
    if (row.first)
        row.first->setVisible(visible);
    if (row.second)
        row.second->setVisible(visible);
}

} // namespace

FixturePropertyFamily::FixturePropertyFamily(DeviceDictionary* dictionary, PropertyMapper* mapper,
                                             QComboBox* fixtureType,
                                             const QMap<QString, Row>& rows, bool keepUnilockMode,
                                             QObject* parent)
    : QObject(parent), m_dictionary(dictionary), m_mapper(mapper), m_fixtureType(fixtureType),
      m_rows(rows), m_keepUnilockMode(keepUnilockMode)
{
}

// A function-local static, so it is built on first call and shared by every instance;
// TalloBrioInputMode follows TalloInputMode here, which decides which Tallo row is applied last.
const QStringList& FixturePropertyFamily::fixturePropertyList()
{
    static const QStringList list{
        PropertyNames::Resolution,     PropertyNames::DimmingCurve,
        PropertyNames::ColorControlMode, PropertyNames::Tintlock,
        PropertyNames::UnilockMode,    PropertyNames::HalfFullMode,
        PropertyNames::TalloInputMode, PropertyNames::TalloBrioInputMode,
        PropertyNames::LedChemistry,   PropertyNames::DmxPersonality};
    return list;
}

QComboBox* FixturePropertyFamily::rowCombo(const QString& property) const
{
    // A property with no row yields a default pair, so the result is null both for unknown
    // properties and for rows whose list is null.
    return m_rows.value(property).second;
}

QStringList FixturePropertyFamily::tokensOf(quint64 serial, const QString& code) const
{
    // Concatenates the device's own tokens, those of the secondary product code and the static
    // ones in that order, without removing duplicates.
    return m_dictionary->getTokenList(serial) + m_dictionary->getSecondaryTokenList(serial, code)
           + m_dictionary->getStaticTokenList(serial);
}

QStringList FixturePropertyFamily::valueNames(const PropertyMapper* mapper, const QString& property)
{
    const QHash<QString, QString> values = mapper->getPropertyValues(property);
    // Pairs of numeric device value and name, so the sort orders by value and then by name, e.g.
    // {Off: "0", On: "1", Auto: "1"} gives Off, Auto, On; a value text that is not a number reads
    // as 0 and sorts first.
    QList<QPair<quint64, QString>> ordered;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        ordered.append({it.value().toULongLong(), it.key()});
    std::sort(ordered.begin(), ordered.end());
    QStringList names;
    for (const auto& entry : ordered)
        names.append(entry.second);
    return names;
}

void FixturePropertyFamily::initializeFixtureProperties()
{
    if (m_fixtureType)
        connect(m_fixtureType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this](int) { handleFixtureTypeChanged(m_fixtureType->currentText()); });
    // The stride and chemistry handlers are connected only when their rows have a list; each
    // lambda re-reads the list's current text instead of using the index.
    if (QComboBox* stride = rowCombo(PropertyNames::HalfFullMode))
        connect(stride, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this, stride](int) { handleStrideModeChanged(stride->currentText()); });
    if (QComboBox* chemistry = rowCombo(PropertyNames::LedChemistry))
        connect(chemistry, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this, chemistry](int) { handleLedChemistryChanged(chemistry->currentText()); });

    // Values a row starts on when the device has no default for its token: Resolution, Tallo Brio
    // input and DMX personality start on 1, the rest on 0. They are set before the fixture types
    // are added below, because adding them can fire handleFixtureTypeChanged, which reads them.
    m_fallbacks = {{PropertyNames::Resolution, 1},       {PropertyNames::DimmingCurve, 0},
                   {PropertyNames::ColorControlMode, 0}, {PropertyNames::Tintlock, 0},
                   {PropertyNames::UnilockMode, 0},      {PropertyNames::HalfFullMode, 0},
                   {PropertyNames::TalloInputMode, 0},   {PropertyNames::TalloBrioInputMode, 1},
                   {PropertyNames::LedChemistry, 0},     {PropertyNames::DmxPersonality, 1}};

    // Every row except LED chemistry gets its fixed value list here; the chemistry choices depend
    // on the device and are filled per type by handleFixtureTypeChanged or
    // handleStrideModeChanged.
    const QStringList filled{PropertyNames::DimmingCurve,     PropertyNames::Resolution,
                             PropertyNames::Tintlock,         PropertyNames::ColorControlMode,
                             PropertyNames::DmxPersonality,   PropertyNames::UnilockMode,
                             PropertyNames::HalfFullMode,     PropertyNames::TalloInputMode,
                             PropertyNames::TalloBrioInputMode};
    for (const QString& property : filled) {
        if (QComboBox* combo = rowCombo(property))
            combo->addItems(valueNames(property));
    }

    // Without a fixture-type list, the rows keep only their fixed lists and no type-driven
    // visibility or defaults are ever applied.
    if (!m_fixtureType)
        return;
    m_fixtureType->setInsertPolicy(QComboBox::InsertAlphabetically);

    QStringList types;
    // Names of the primary devices of the three fixture kinds, then the secondary device names of
    // ZNQ devices and RDM fixtures, with the flag passed as the dictionary requires for each.
    for (const char* kind : {"Fixture", "Ethernet_Fixture", "RDM_FIXTURE"}) {
        for (quint64 serial : m_dictionary->getDevicesByType(QLatin1String(kind)))
            types.append(m_dictionary->getDeviceName(serial));
    }
    types += m_dictionary->getSecondaryDeviceNamesByType(QStringLiteral("ZNQ_DEVICE"), true);
    types += m_dictionary->getSecondaryDeviceNamesByType(QStringLiteral("RDM_FIXTURE"), false);
    // QString's ordering compares UTF-16 code units, case-sensitively.
    std::sort(types.begin(), types.end());
    m_fixtureType->addItems(types);
    // The generic three-channel type is selected when it is present, which runs the type handler
    // through the connection above if the index changes; otherwise the entry that is current after
    // filling stays selected.
    const int generic = m_fixtureType->findText(CatalogueNames::GenericThreeChannelName,
                                                Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (generic >= 0)
        m_fixtureType->setCurrentIndex(generic);
}

void FixturePropertyFamily::handleFixtureTypeChanged(const QString& type)
{
    // The type name resolves to a base serial and a product code; m_namePrefix keeps the type so
    // that namePrefix() reports the last handled type.
    const quint64 serial = m_dictionary->getBaseSerialNumberForDevice(type);
    const QString code = m_dictionary->getBaseProductCodeForSecondaryDevice(type);
    m_namePrefix = type;
    const QStringList tokens = tokensOf(serial, code);

    // For each row, whether the device has the row's token decides its visibility; a hidden row,
    // or a row without a list, keeps its current selection.
    for (const QString& property : fixturePropertyList()) {
        const QString token = m_mapper->getTokenFromPropertyName(property, tokens);
        const bool has = m_dictionary->deviceHasProperty(serial, code, token);
        const Row row = m_rows.value(property);
        setRowVisible(row, has);
        if (!has || !row.second)
            continue;
        QComboBox* combo = row.second;
        // Chemistry choices differ per device, so the list is rebuilt before a value is picked
        // from it.
        if (property == PropertyNames::LedChemistry) {
            combo->clear();
            combo->addItems(m_dictionary->getLEDChemistries(serial, code));
        }
        // The dictionary default is used when the device has one for this token, otherwise the
        // fallback (e.g. 1 for DMX personality). It is turned into the mapper's user text and
        // matched exactly and case-sensitively.
        const unsigned int value = m_dictionary->hasDefaultValue(serial, code, token)
                                       ? m_dictionary->getDefaultValue(serial, code, token)
                                       : m_fallbacks.value(property);
        const int index = combo->findText(
            m_mapper->toTokenUserFormat(token, QString::number(value)),
            Qt::MatchExactly | Qt::MatchCaseSensitive);
        // When no entry matches, the row keeps whatever it showed before.
        if (index >= 0)
            combo->setCurrentIndex(index);
    }
}

void FixturePropertyFamily::handleStrideModeChanged(const QString& mode)
{
    // Only the Stride fixture ties its chemistry list to the stride mode; for other types, or with
    // no type list, the rows are left alone.
    if (!m_fixtureType || m_fixtureType->currentText() != CatalogueNames::StrideFixtureName)
        return;
    if (!m_rows.contains(PropertyNames::LedChemistry))
        return;
    const Row row = m_rows.value(PropertyNames::LedChemistry);
    if (!row.first || !row.second)
        return;
    bool ok = false;
    // The mode's device value; a text that does not convert counts as 0.
    unsigned int v = m_mapper->toPropertyDeviceFormat(PropertyNames::HalfFullMode, mode).toUInt(&ok);
    if (!ok)
        v = 0;
    // With value 0 the chemistry row is hidden and holds only the value-0 entry; otherwise it is
    // shown and offers ChemistryRgbRgb and ChemistryRgbWww, in that order.
    setRowVisible(row, v != 0);
    row.second->clear();
    if (v == 0) {
        row.second->addItem(m_mapper->toTokenUserFormat(LedChemistryToken, QStringLiteral("0")));
    } else {
        row.second->addItem(m_mapper->toTokenUserFormat(
            LedChemistryToken, QString::number(unsigned(Light::ChemistryRgbRgb))));
        row.second->addItem(m_mapper->toTokenUserFormat(
            LedChemistryToken, QString::number(unsigned(Light::ChemistryRgbWww))));
    }
    // The chemistry list's change signals fire during the clear and refill, but
    // handleLedChemistryChanged returns early because the type is Stride.
    row.second->setCurrentIndex(0);
}

void FixturePropertyFamily::handleLedChemistryChanged(const QString& ledChemistry)
{
    Q_UNUSED(ledChemistry)
    if (!m_fixtureType || m_fixtureType->currentText() != CatalogueNames::GenericThreeChannelName)
        return;
    QComboBox* chemistry = rowCombo(PropertyNames::LedChemistry);
    if (!chemistry)
        return;
    const Row tallo = m_rows.value(PropertyNames::TalloBrioInputMode);
    // A text the mapper cannot convert gives 0 through toUInt, which hides the row; a missing
    // Tallo Brio row makes setRowVisible a no-op.
    const unsigned int v =
        m_mapper->toPropertyDeviceFormat(PropertyNames::LedChemistry, chemistry->currentText())
            .toUInt();
    setRowVisible(tallo, v == ThreeWhiteChemistry);
}

void FixturePropertyFamily::setFixtureProperties(Light* light)
{
    if (!light)
        return;
    // With no type list the type is empty, and the dictionary is still asked for its serial and
    // code.
    const QString type = m_fixtureType ? m_fixtureType->currentText() : QString();
    const quint64 serial = m_dictionary->getBaseSerialNumberForDevice(type);
    const QString code = m_dictionary->getBaseProductCodeForSecondaryDevice(type);
    light->setSerialNumber(serial);
    // The product code is stored on the light only when the dictionary returned a non-empty one.
    if (!code.isEmpty())
        light->setProperty(PropertyNames::DeviceInfo, code);
    const QStringList tokens = tokensOf(serial, code);

    // For each row, a property the device has takes the list's current text converted to a device
    // value. A static dictionary value is applied afterwards, even for a property the device
    // lacks, so it wins over the list.
    for (const QString& property : fixturePropertyList()) {
        const QString token = m_mapper->getTokenFromPropertyName(property, tokens);
        const bool has = m_dictionary->deviceHasProperty(light->serialNumber(), code, token);
        if (has) {
            if (QComboBox* combo = rowCombo(property))
                setLightProperties(light, property,
                                   m_mapper->toTokenDeviceFormat(token, combo->currentText()));
        }
        if (m_dictionary->hasStaticValue(token, serial, code))
            setLightProperties(light, property, m_dictionary->getStaticValue(token, serial, code));
    }

    // The full-size Stride fixture has no chemistry parameter of its own; in
    // half mode the chemistry picked in the box is the one the user asked for.
    if (type == CatalogueNames::StrideFixtureName) {
        QComboBox* stride = rowCombo(PropertyNames::HalfFullMode);
        QComboBox* chemistry = rowCombo(PropertyNames::LedChemistry);
        // The override needs a stride list in a non-zero mode and a chemistry text that converts;
        // ok stays false when there is no chemistry list, and the loop's chemistry then stays.
        const bool half = stride
                          && m_mapper->toPropertyDeviceFormat(PropertyNames::HalfFullMode,
                                                              stride->currentText())
                                     .toUInt()
                                 != 0;
        bool ok = false;
        const quint32 picked =
            chemistry ? m_mapper->toTokenDeviceFormat(LedChemistryToken, chemistry->currentText(), &ok)
                      : 0;
        if (half && ok)
            light->setLedChemistry(picked);
    }

    // The tintlock profile and IO mode are looked up by the light's final chemistry name, so they
    // must come after every chemistry setting above. The IO mode also reads the color control
    // mode, which a Unilock row may have set.
    const QString chemistryName =
        m_mapper->toTokenUserFormat(LedChemistryToken, QString::number(light->getLedChemistry()));
    light->setTintlockProfileId(int(m_dictionary->getTintlockProfileId(serial, code, chemistryName)));
    light->setTintlockIoMode(int(m_dictionary->getTintlockIoMode(serial, code, chemistryName,
                                                                  light->getColorControlMode())));
    // A generic three-channel light with chemistry 0 always ends with Tallo input mode 1, whatever
    // the Tallo rows set.
    if (type == CatalogueNames::GenericThreeChannelName && light->getLedChemistry() == 0
        && light->getTalloInputMode() != 1)
        light->setTalloInputMode(1);
}

void FixturePropertyFamily::setLightProperties(Light* light, const QString& name,
                                               unsigned int value)
{
    if (!light)
        return;
    // Maps one property's device value onto the matching Light setter; a name not listed here
    // changes nothing.
    if (name == PropertyNames::LedChemistry) {
        light->setLedChemistry(value);
    } else if (name == PropertyNames::DimmingCurve) {
        light->setDimmingCurve(value);
    } else if (name == PropertyNames::Tintlock) {
        light->setTintlockEnabled(value);
    } else if (name == PropertyNames::ColorControlMode) {
        light->setColorControlMode(value);
    } else if (name == PropertyNames::UnilockMode) {
        // Unilock sets the color control mode too. With m_keepUnilockMode, the value is also
        // stored in user format under its own name, and any separate Color Control Mode property
        // is removed.
        light->setColorControlMode(value);
        if (m_keepUnilockMode) {
            light->setProperty(PropertyNames::UnilockMode,
                               m_mapper->toPropertyUserFormat(PropertyNames::UnilockMode,
                                                              QString::number(value)));
            if (light->hasProperty(PropertyNames::ColorControlMode))
                light->removeProperty(PropertyNames::ColorControlMode);
        }
    } else if (name == PropertyNames::DmxPersonality) {
        light->setProperty(PropertyNames::DmxPersonality,
                           m_mapper->toPropertyUserFormat(PropertyNames::DmxPersonality,
                                                          QString::number(value)));
    } else if (name == PropertyNames::Resolution) {
        light->setResolution(value);
    } else if (name == PropertyNames::HalfFullMode) {
        // Any non-zero stride value turns multi-channel on.
        light->setStrideMultiChannelEnabled(value != 0);
    } else if (name == PropertyNames::TalloInputMode) {
        // The Tallo enable value is inverted: device value 0 gives input mode 1, any other value
        // gives 0.
        light->setTalloInputMode(value == 0 ? 1 : 0);
    } else if (name == PropertyNames::TalloBrioInputMode) {
        // Stored as is; since this row comes after TalloInputMode in fixturePropertyList, its
        // value wins when a device has both.
        light->setTalloInputMode(int(value));
    }
}
