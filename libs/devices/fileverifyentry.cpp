/*
 * Builds the review stamp of a description file. The default constructor marks it unverified with
 * "Not Verified" texts; the JSON constructor starts from that default and overwrites each member
 * the object holds.
 */
#include "fileverifyentry.h"

#include "devicefilekeys.h"

FileVerifyEntry::FileVerifyEntry()
    : m_verifiedBy(DeviceFileKeys::NotVerified)
    , m_verifiedDate(DeviceFileKeys::NotVerified)
{
}

FileVerifyEntry::FileVerifyEntry(bool verified, QString verifiedBy, QString verifiedDate)
    : m_verified(verified)
    , m_verifiedBy(std::move(verifiedBy))
    , m_verifiedDate(std::move(verifiedDate))
{
}

FileVerifyEntry::FileVerifyEntry(const QJsonObject& object)
    : FileVerifyEntry()
{
    // A member of the wrong type still replaces its default: toBool gives false and toString an
    // empty text.
    if (object.contains(DeviceFileKeys::Verified))
        m_verified = object.value(DeviceFileKeys::Verified).toBool();
    if (object.contains(DeviceFileKeys::VerifiedBy))
        m_verifiedBy = object.value(DeviceFileKeys::VerifiedBy).toString();
    if (object.contains(DeviceFileKeys::VerifiedDate))
        m_verifiedDate = object.value(DeviceFileKeys::VerifiedDate).toString();
}
