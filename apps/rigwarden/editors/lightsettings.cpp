#include "lightsettings.h"

#include "devicedictionary.h"
#include "light.h"
#include "propertymapper.h"

namespace LightSettings {

namespace {

const QString kLedChemistry = QStringLiteral("Led Chemistry");
const QString kDimmingCurve = QStringLiteral("Dimming Curve");
const QString kTintlock = QStringLiteral("Tintlock");
const QString kColorControlMode = QStringLiteral("Color Control Mode");
const QString kUnilockMode = QStringLiteral("Unilock Mode");
const QString kResolution = QStringLiteral("Resolution");
const QString kHalfFullMode = QStringLiteral("Half / Full Mode");
const QString kTalloInputMode = QStringLiteral("Tallo Input Mode");
const QString kTalloBrioInputMode = QStringLiteral("Tallo/Brio Input Mode");
const QString kDmxPersonality = QStringLiteral("DMX Personality");
const QString kDeviceInfo = QStringLiteral("Device Info");

PropertyMapper* mapper()
{
    return PropertyMapper::getInstance();
}

} // namespace

const QStringList& propertyNames()
{
    static const QStringList names{kResolution,      kDimmingCurve,   kLedChemistry,
                                   kTintlock,        kColorControlMode, kUnilockMode,
                                   kHalfFullMode,    kTalloInputMode, kTalloBrioInputMode,
                                   kDmxPersonality};
    return names;
}

quint32 read(Light* light, const QString& token)
{
    if (!light)
        return 0;
    const QString name = mapper()->getPropertyName(token);
    if (name == kLedChemistry)
        return light->getLedChemistry();
    if (name == kDimmingCurve)
        return light->getDimmingCurve();
    if (name == kTintlock)
        return light->getTintlockEnabled() ? 4u : 1u;
    if (name == kColorControlMode || name == kUnilockMode)
        return light->getColorControlMode();
    if (name == kResolution)
        return light->getResolution();
    if (name == kHalfFullMode)
        return light->getStrideMultiChannelEnabled() ? 1u : 0u;
    if (name == kTalloInputMode)
        return light->getTalloInputMode() == 0 ? 1u : 0u;
    if (name == kTalloBrioInputMode)
        return quint32(light->getTalloInputMode());
    if (name == kDmxPersonality) {
        const QString text =
            mapper()->toPropertyDeviceFormat(kDmxPersonality, light->getProperty(kDmxPersonality));
        bool ok = false;
        const uint value = text.toUInt(&ok, 10);
        return ok ? value : 0u;
    }
    return 0;
}

void write(Light* light, const QString& token, quint32 value)
{
    if (!light)
        return;
    const QString name = mapper()->getPropertyName(token);
    if (name == kLedChemistry) {
        light->setLedChemistry(value);
        DeviceDictionary* dictionary = DeviceDictionary::getInstance();
        const QString chemistry = mapper()->toTokenUserFormat(QStringLiteral("LED_CHEMISTRY"),
                                                             QString::number(light->getLedChemistry()));
        const QString productCode = light->getProperty(kDeviceInfo);
        light->setTintlockProfileId(
            int(dictionary->getTintlockProfileId(light->serialNumber(), productCode, chemistry)));
        light->setTintlockIoMode(int(dictionary->getTintlockIoMode(light->serialNumber(), chemistry,
                                                                   light->getColorControlMode())));
    } else if (name == kDimmingCurve) {
        light->setDimmingCurve(value);
    } else if (name == kTintlock) {
        light->setTintlockEnabled(value);
    } else if (name == kColorControlMode) {
        light->setColorControlMode(value);
    } else if (name == kUnilockMode) {
        light->setColorControlMode(value);
        light->setProperty(kUnilockMode, mapper()->toPropertyUserFormat(kUnilockMode, QString::number(value)));
        if (light->hasProperty(kColorControlMode))
            light->removeProperty(kColorControlMode);
    } else if (name == kResolution) {
        light->setResolution(value);
    } else if (name == kHalfFullMode) {
        light->setStrideMultiChannelEnabled(value != 0);
    } else if (name == kTalloInputMode) {
        light->setTalloInputMode(value == 0 ? 1 : 0);
    } else if (name == kTalloBrioInputMode) {
        light->setTalloInputMode(int(value));
    } else if (name == kDmxPersonality) {
        light->setProperty(kDmxPersonality,
                           mapper()->toPropertyUserFormat(kDmxPersonality, QString::number(value)));
    }
}

QStringList allowedChemistries(Light* light)
{
    if (!light)
        return {};
    DeviceDictionary* dictionary = DeviceDictionary::getInstance();
    const QString productCode = light->getProperty(kDeviceInfo);
    const quint64 serial = light->serialNumber();
    const uint chemistry = light->getLedChemistry();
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
