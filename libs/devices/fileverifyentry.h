#pragma once

#include <QJsonObject>
#include <QString>

// The review stamp of one device description file.
class FileVerifyEntry
{
public:
    FileVerifyEntry();
    FileVerifyEntry(bool verified, QString verifiedBy, QString verifiedDate);
    // Each of "Verified", "Verified By" and "Verified Date" that is present
    // replaces its default.
    explicit FileVerifyEntry(const QJsonObject& object);

    bool getVerified() const { return m_verified; }
    QString getVerifiedBy() const { return m_verifiedBy; }
    QString getVerifiedDate() const { return m_verifiedDate; }

    void setVerified(bool verified) { m_verified = verified; }
    void setVerifiedBy(const QString& verifiedBy) { m_verifiedBy = verifiedBy; }
    void setVerifiedDate(const QString& verifiedDate) { m_verifiedDate = verifiedDate; }

private:
    bool m_verified = false;
    QString m_verifiedBy;
    QString m_verifiedDate;
};
