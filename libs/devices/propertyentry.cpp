/*
 * Turns one JSON row of the property map into a token's description and value table, and converts
 * values between user form and device form. readValues fills the table and picks the type from the
 * keys the "values" elements use: only "min"/"max" make a Range, and only "name"/"value" make a
 * List. toDeviceFormat and toUserFormat read that table. A List maps item names to device values,
 * a Range checks numbers against its bounds and shifts DMX_OFFSET by one, and None passes numbers
 * through.
 */
#include "propertyentry.h"

#include "jsonnumber.h"
#include "propertymapkeys.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

using namespace PropertyMapKeys;

namespace {

bool sameKey(const QString& key, QLatin1String name)
{
    return key.compare(name, Qt::CaseInsensitive) == 0;
}

// A list item's device value as text: a non-empty string as it is, anything
// else as a whole number (fractions rounded, true 1, false/null/"" 0).
QString itemValueText(const QJsonValue& value)
{
    // For example, 2.5 gives "3", "On" stays "On", and an empty string, an object or an array
    // gives "0".
    if (value.isString() && !value.toString().isEmpty())
        return value.toString();
    if (value.isBool())
        return QString::number(value.toBool() ? 1 : 0);
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Outside the 64-bit range, rounding would overflow.
        if (std::isfinite(d) && std::fabs(d) < 9.2e18)
            return QString::number(qRound64(d));
    }
    return QString::number(0);
}

// The text as an unsigned 32-bit decimal number (QString::toUInt rules: no
// sign, blanks around the digits allowed).
bool readUnsigned(const QString& text, quint32* value)
{
    bool ok = false;
    *value = text.toUInt(&ok, 10);
    if (!ok)
        *value = 0;
    return ok;
}

} // namespace

PropertyEntry::PropertyEntry(const QJsonObject& row)
    : QObject(nullptr)
    , m_tokenName(row.value(TokenName).toString())
    , m_propertyName(row.value(StringName).toString())
    , m_valueType(None)
    , m_description(row.value(Description).toString())
    , m_parameterId(static_cast<quint16>(static_cast<quint32>(JsonNumber::toInt32(row.value(ParameterId))) & 0xFFFFu))
    , m_payloadSize(static_cast<quint16>(static_cast<quint32>(JsonNumber::toInt32(row.value(PayloadSize))) & 0xFFFFu))
{
    readValues(row.value(Values));
}

PropertyEntry::PropertyEntry(QString tokenName, QString propertyName, QString valueType,
                             QString description, QHash<QString, QString> values)
    : QObject(nullptr)
    , m_tokenName(std::move(tokenName))
    , m_propertyName(std::move(propertyName))
    , m_valueType(std::move(valueType))
    , m_values(std::move(values))
    , m_description(std::move(description))
{
}

void PropertyEntry::readValues(const QJsonValue& values)
{
    // Without an array the table stays empty and the type stays the constructor's "None".
    if (!values.isArray())
        return;
    // Each key of each element can only clear these flags. An empty array, or elements without
    // keys, leave both set, and the row ends as None.
    bool rangeLike = true;
    bool listLike = true;
    for (const QJsonValue& element : values.toArray()) {
        // An element that is not an object reads as empty and adds an empty name with an empty
        // value.
        const QJsonObject object = element.toObject();
        QString itemName;
        QString itemValue;
        // QJsonObject visits its keys in ascending order.
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            const QString key = it.key();
            const bool isMin = sameKey(key, Min);
            const bool isMax = sameKey(key, Max);
            const bool isName = sameKey(key, Name);
            const bool isValue = sameKey(key, Value);
            rangeLike = rangeLike && (isMin || isMax);
            listLike = listLike && (isName || isValue);
            if (isName) {
                itemName = it.value().toString();
            } else if (isValue) {
                itemValue = itemValueText(it.value());
            } else if (isMin || isMax) {
                // Bounds are kept as 64-bit whole numbers, so that a range
                // up to 4294967295 survives; anything else is "0".
                itemName = isMin ? QString(Min) : QString(Max);
                itemValue = QString::number(JsonNumber::toInt64(it.value()));
            }
        }
        // A later element with the same name replaces an earlier one. For example, [{"min": 1},
        // {"max": 512}] gives {"min": "1", "max": "512"} and the type Range.
        m_values.insert(itemName, itemValue);
    }
    // A key in neither set, such as "label", clears both flags, and so do elements that mix the
    // sets; either way the row becomes None.
    if (rangeLike && !listLike)
        m_valueType = Range;
    else if (listLike && !rangeLike)
        m_valueType = List;
    else
        m_valueType = None;
}

bool PropertyEntry::isDmxOffset() const
{
    return m_tokenName.compare(DmxOffset, Qt::CaseInsensitive) == 0;
}

qint64 PropertyEntry::lowerBound() const
{
    return m_values.value(Min).toLongLong();
}

qint64 PropertyEntry::upperBound() const
{
    return m_values.value(Max).toLongLong();
}

QString PropertyEntry::toDeviceFormat(const QString& userValue, bool* ok) const
{
    bool valid = false;
    QString result = userValue;
    quint32 number = 0;
    if (m_valueType == List) {
        bool found = false;
        for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
            // Item names match ignoring case, while the device-value check below needs an exact
            // match.
            if (it.key().compare(userValue, Qt::CaseInsensitive) == 0) {
                result = it.value();
                found = true;
                break;
            }
        }
        // A text that already is one of the items' device values is valid too.
        valid = found || std::find(m_values.cbegin(), m_values.cend(), userValue) != m_values.cend();
    } else if (m_valueType == Range) {
        // A DMX_OFFSET of 0 is refused because the user count starts at 1. With bounds 0 and 511,
        // "1" becomes "0", "512" becomes "511" and "513" fails.
        if (readUnsigned(userValue, &number) && !(isDmxOffset() && number == 0)) {
            const qint64 device = isDmxOffset() ? qint64(number) - 1 : qint64(number);
            if (lowerBound() <= device && device <= upperBound()) {
                result = QString::number(device);
                valid = true;
            }
        }
    } else {
        // None accepts any unsigned decimal text and leaves it unchanged.
        valid = readUnsigned(userValue, &number);
    }
    if (ok)
        *ok = valid;
    return result;
}

QString PropertyEntry::toUserFormat(const QString& deviceValue) const
{
    if (m_valueType == List) {
        for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
            if (it.value() == deviceValue)
                return it.key();
        }
        return deviceValue;
    }
    if (m_valueType == Range) {
        quint32 number = 0;
        readUnsigned(deviceValue, &number); // not a number counts as 0
        // A non-number therefore maps like 0: with bounds 0 and 255, "abc" comes back as "0", or
        // as "1" for DMX_OFFSET.
        if (lowerBound() <= qint64(number) && qint64(number) <= upperBound())
            return QString::number(isDmxOffset() ? qint64(number) + 1 : qint64(number));
        return deviceValue;
    }
    return deviceValue;
}
