#pragma once

#include "deviceentry.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The process-wide catalogue of device models, built on the first
// getInstance() from the compiled-in description files and only read
// afterwards. Lookups by serial number use the primary ranges; with a
// non-empty product code they use the secondary ranges instead (matched
// ignoring case). A lookup that finds nothing answers a fixed default.
class DeviceDictionary : public QObject
{
    Q_OBJECT

public:
    using SerialRange = QPair<quint64, quint64>;

    static DeviceDictionary* getInstance();

    // Builds a catalogue from the "*.json" files of a folder (a resource
    // folder or a folder on disk); getInstance() uses the compiled-in one.
    explicit DeviceDictionary(const QString& folder = defaultFolder());
    ~DeviceDictionary() override;

    static QString defaultFolder();

    // Adds every "*.json" file of the folder, in sorted file-name order; a
    // later file takes over a range that an earlier one also gives.
    void loadJsonData(const QString& folder);

    DeviceEntry* findDevice(quint64 serial) const;
    DeviceEntry* findSecondaryDevice(quint64 serial, const QString& productCode) const;
    QList<DeviceEntry*> findSecondaryDevice(quint64 serial) const;
    bool contains(const SerialRange& range) const;

    // Identity of a serial number
    bool isSupportedDevice(quint64 serial) const;
    bool isSupportedDevice(quint64 serial, const QString& productCode) const;
    QString getDeviceName(quint64 serial) const;
    QString getDeviceName(quint64 serial, const QString& productCode) const;
    QString getDeviceType(quint64 serial) const;
    QString getSecondaryDeviceName(quint64 serial, const QString& ledChemistry) const;
    QString getFirstValidDeviceName(quint64 serial) const;
    bool isValidSerialNumberForDevice(quint64 serial, const QString& deviceName) const;
    quint64 getBaseSerialNumberForDevice(quint64 serial) const;

    // Token lists
    QStringList getTokenList(quint64 serial) const;
    QStringList getSecondaryTokenList(quint64 serial, const QString& productCode) const;
    QStringList getSecondaryTokenList(quint64 serial) const;
    QStringList getStaticTokenList(quint64 serial) const;
    QStringList getStaticTokenList(quint64 serial, const QString& productCode) const;

    // Per-token lookups
    bool deviceHasProperty(quint64 serial, const QString& token) const;
    bool deviceHasProperty(quint64 serial, const QString& productCode, const QString& token) const;
    bool hasDefaultValue(quint64 serial, const QString& token) const;
    bool hasDefaultValue(quint64 serial, const QString& productCode, const QString& token) const;
    quint16 getDefaultValue(quint64 serial, const QString& token) const;
    quint16 getDefaultValue(quint64 serial, const QString& productCode, const QString& token) const;
    bool hasStaticValue(const QString& token, quint64 serial) const;
    bool hasStaticValue(const QString& token, quint64 serial, const QString& productCode) const;
    quint16 getStaticValue(const QString& token, quint64 serial) const;
    quint16 getStaticValue(const QString& token, quint64 serial, const QString& productCode) const;
    bool getUserConfigurable(quint64 serial, const QString& token) const;
    bool getReadOnly(quint64 serial, const QString& token) const;
    QList<quint16> getTokenReadAddresses(quint64 serial, const QString& token) const;
    QList<quint16> getTokenWriteAddresses(quint64 serial, const QString& token) const;
    QString getTokenNameWithReadAddresses(quint64 serial, quint16 address) const;
    QString getTokenNameWithWriteAddresses(quint64 serial, quint16 address) const;

    // Colour profiles of a device
    QStringList getLEDChemistries(quint64 serial) const;
    QStringList getLEDChemistries(quint64 serial, const QString& productCode) const;
    quint64 getTintlockProfileId(quint64 serial, const QString& ledChemistry) const;
    quint64 getTintlockProfileId(quint64 serial, const QString& productCode,
                                 const QString& ledChemistry) const;
    quint64 getTintlockIoMode(quint64 serial, const QString& ledChemistry, quint64 inputMode) const;
    quint64 getTintlockIoMode(quint64 serial, const QString& productCode,
                              const QString& ledChemistry, quint64 inputMode) const;

    // Facts about the description file
    QStringList getSFTNumbers(quint64 serial) const;
    bool getFileVerified(quint64 serial) const;
    QString getFileVerifiedBy(quint64 serial) const;
    QString getFileVerifiedDate(quint64 serial) const;
    QList<SerialRange> findSerialRangeForDevice(quint64 serial) const;

    // Lookups by device type, device name or token
    QList<quint64> getDevicesByType(const QString& deviceType) const;
    QList<QPair<quint64, QString>> getSecondaryDevicesByType(const QString& deviceType) const;
    QStringList getSecondaryDeviceNamesByType(const QString& deviceType, bool exclude) const;
    QString getBaseProductCodeForSecondaryDevice(const QString& deviceName) const;
    quint64 getBaseSerialNumberForDevice(const QString& deviceName) const;
    QList<QPair<QString, QString>> findSerialRangeList(const QString& deviceName) const;
    QStringList getUniqueDeviceEntryNames() const;
    QStringList findDevicesWithProperty(const QString& token) const;

    static QString unknownDevice();
    static QString unknownToken();

private:
    // The product-code rule: the secondary device of (serial, code) for a
    // non-empty code, else the primary device of serial.
    DeviceEntry* chosenDevice(quint64 serial, const QString& productCode) const;

    QMap<SerialRange, DeviceEntry*> m_serialNumberRangeMap;
    QMap<SecondarySerialNumberRange, DeviceEntry*> m_secondarySerialNumberRangeMap;
    std::vector<std::unique_ptr<DeviceEntry>> m_entries;

    static DeviceDictionary* s_instance;
};
