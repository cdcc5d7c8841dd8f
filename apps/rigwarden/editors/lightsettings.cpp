/*
 * Reads and writes a light's editor settings through the property table's editor rows, mapping
 * each token to its property name first, and works out which LED chemistry names a light may take.
 */
#include "lightsettings.h"

#include "devicedictionary.h"
#include "light.h"
#include "lightpropertytable.h"
#include "propertymapper.h"

namespace LightSettings {

namespace {

const QString kDeviceInfo = QStringLiteral("Device Info");

PropertyMapper* mapper()
{
    return PropertyMapper::getInstance();
}

} // namespace

const QStringList& propertyNames()
{
    // Filled once on first use and returned by reference after that.
    static const QStringList names = LightPropertyTable::names(LightPropertyTable::Editor);
    return names;
}

quint32 read(Light* light, const QString& token)
{
    if (!light)
        return 0;
    // A null light reads 0 as well; the row lookup is repeated on every call.
    const LightPropertyTable::Row* row =
        LightPropertyTable::find(mapper()->getPropertyName(token), LightPropertyTable::Editor);
    return row ? LightPropertyTable::read(light, *row) : 0;
}

void write(Light* light, const QString& token, quint32 value)
{
    if (!light)
        return;
    const LightPropertyTable::Row* row =
        LightPropertyTable::find(mapper()->getPropertyName(token), LightPropertyTable::Editor);
    if (row)
        LightPropertyTable::write(light, *row, QString::number(value), LightPropertyTable::Editor);
}

QStringList allowedChemistries(Light* light)
{
    if (!light)
        return {};
    DeviceDictionary* dictionary = DeviceDictionary::getInstance();
    const QString productCode = light->getProperty(kDeviceInfo);
    const quint64 serial = light->serialNumber();
    const uint chemistry = light->getLedChemistry();
    // A device with the stride multichannel property and chemistry 0, 253 or 254 is narrowed by
    // its multichannel flag: on offers the user forms of 253 and 254, off offers only that of 0;
    // every other case gets the dictionary's list.
    if (dictionary->deviceHasProperty(serial, productCode, QStringLiteral("STRIDE_MULTI_CH_ENABLE"))
        && (chemistry == 0 || chemistry == 253 || chemistry == 254)) {
        const QString token = QStringLiteral("LED_CHEMISTRY");
        if (light->getStrideMultiChannelEnabled())
            return {mapper()->toTokenUserFormat(token, QStringLiteral("253")),
                    mapper()->toTokenUserFormat(token, QStringLiteral("254"))};
        return {mapper()->toTokenUserFormat(token, QStringLiteral("0"))};
    }
    return dictionary->getLEDChemistries(serial, productCode);
}

} // namespace LightSettings
