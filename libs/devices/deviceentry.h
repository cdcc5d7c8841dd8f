#pragma once

#include "fileverifyentry.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class MemoryMapEntry;

// A serial range that belongs to one product code: models whose serial
// ranges overlap are told apart by it. Ordered by start, end, then code.
struct SecondarySerialNumberRange
{
    quint64 start = 0;
    quint64 end = 0;
    QString productCode;

    bool operator<(const SecondarySerialNumberRange& other) const
    {
        if (start != other.start)
            return start < other.start;
        if (end != other.end)
            return end < other.end;
        return productCode < other.productCode;
    }
    bool operator==(const SecondarySerialNumberRange& other) const
    {
        return start == other.start && end == other.end && productCode == other.productCode;
    }
};

// One device model, read from one JSON description file. Complete once the
// constructor returns; an entry whose file failed to load has no ranges.
class DeviceEntry : public QObject
{
    Q_OBJECT

public:
    explicit DeviceEntry(QString jsonFilePath);
    ~DeviceEntry() override;

    static const QStringList m_deviceTypesList;
    static const QStringList m_bootloaderTokenList;

    // Fills the entry; true when the file held a non-empty JSON object.
    bool parseFromJsonFile(const QString& path);

    QString getJsonFileName() const { return m_fileName; }
    QString getDeviceName() const { return m_deviceName; }
    QString getDeviceType() const { return m_deviceType; }
    QList<QPair<quint64, quint64>> getSerialNumberRanges() const { return m_serialNumberRanges; }
    QList<SecondarySerialNumberRange> getSecondarySerialNumberRanges() const
    {
        return m_secondarySerialNumberRanges;
    }
    QStringList getDeviceTokenNames() const { return m_memoryMap.keys(); }
    QStringList getStaticTokenNames() const { return m_staticValues.keys(); }
    QStringList getLEDChemistries() const { return m_ioModeMaps.keys(); }
    QStringList getSftNumbers() const { return m_sftNumbers; }
    bool getFileVerified() const { return m_fileVerify.getVerified(); }
    QString getFileVerifiedBy() const { return m_fileVerify.getVerifiedBy(); }
    QString getFileVerifiedDate() const { return m_fileVerify.getVerifiedDate(); }
    quint16 getDiscoverPort() const { return m_discoverPort; }

    // Keyed lookups; keys match exactly, case included.
    MemoryMapEntry* getEntry(const QString& token) const;
    bool deviceHasProperty(const QString& token) const;
    QList<quint16> getReadAddressForToken(const QString& token) const;
    QList<quint16> getWriteAddressForToken(const QString& token) const;
    bool getUserConfigurableForToken(const QString& token) const;
    bool getReadOnlyForToken(const QString& token) const;
    QString getAccessForToken(const QString& token) const;
    bool propertyHasDefaultValue(const QString& token) const;
    quint16 getPropertyDefaultValue(const QString& token) const;
    bool hasStaticValue(const QString& name) const;
    quint16 getStaticValue(const QString& name) const;
    quint64 getTintlockProfileId(const QString& ledChemistry) const;
    quint64 getTintlockIoMode(const QString& ledChemistry, quint64 inputMode) const;

    // Bootloader information, one accessor per key.
    quint64 getBLRev() const;
    QString getProcName() const;
    quint64 getHeirarchy() const;
    QString getFileType() const;
    quint64 getPageSize() const;
    quint64 getWordSize() const;
    quint64 getWordCount() const;
    quint64 getVerLoc() const;
    quint64 getMagicLoc() const;
    quint64 getMagicFlag() const;
    QString getBLID() const;
    quint64 getFirmwareMajorVersion() const;
    quint64 getBL3SFTLoc() const;
    quint64 getBL3SFTVal() const;
    quint64 getBL3RevLoc() const;

    // Used while a file is read.
    void setSerialNumberRange(quint64 start, quint64 end);
    void setSecondarySerialNumberRange(quint64 start, quint64 end, const QString& productCode);
    void setDeviceType(const QString& deviceType) { m_deviceType = deviceType; }
    void setDeviceName(const QString& deviceName) { m_deviceName = deviceName; }

private:
    void parseSerialNumberRanges(const QJsonValue& value);
    void parseMemoryMap(const QJsonValue& value, const QString& path);
    void parseStaticValues(const QJsonValue& value);
    void parseTintlockProfiles(const QJsonValue& value, const QString& path);
    // Says that an entry of the file is left out for the member named.
    static void refuseEntry(const QString& path, const QString& entry, const QString& member);
    void parseBootloaderInfo(const QJsonValue& value);
    void insertToken(MemoryMapEntry* entry);
    quint64 bootloaderDecimal(const QString& key) const;
    quint64 bootloaderHex(const QString& key) const;

    QString m_fileName;
    QString m_deviceName;
    QString m_deviceType;
    QMap<QString, MemoryMapEntry*> m_memoryMap; // owned
    QHash<QString, quint16> m_staticValues;
    QList<QPair<quint64, quint64>> m_serialNumberRanges;
    QList<SecondarySerialNumberRange> m_secondarySerialNumberRanges;
    FileVerifyEntry m_fileVerify;
    QStringList m_sftNumbers;
    QHash<QString, quint64> m_tintlockProfileIds;
    QHash<QString, QMap<quint64, quint64>> m_ioModeMaps;
    quint16 m_discoverPort;
    QHash<QString, QString> m_bootloaderInfo;
};
