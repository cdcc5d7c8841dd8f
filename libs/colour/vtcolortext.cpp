// The text form of VtColor, its display texts, MIME data, debug and binary forms.
#include "vtcolor.h"

#include <QDataStream>
#include <QDebug>
#include <QMimeData>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// A "#" name has at most 16 digits after the "#".
constexpr int MaxHexNameLength = 17;
// Marks a digit group that held a non-hexadecimal character.
constexpr unsigned int BadGroup = 0x10000000u;

// Value of one hexadecimal character in either case, or -1 for any other character.
inline int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Value of `digits` hexadecimal characters, or BadGroup.
unsigned int hexGroup(const char* text, int digits)
{
    // Four digits reach at most 0xFFFF, so BadGroup cannot come from valid digits and marks a bad
    // character in the group.
    unsigned int value = 0;
    for (int i = 0; i < digits; ++i) {
        const int d = hexDigit(text[i]);
        if (d < 0)
            return BadGroup;
        value = value * 16 + unsigned(d);
    }
    return value;
}

inline unsigned int widen8(unsigned int v)
{
    // Widens 8 bits to 16 by repeating the byte: 0xAB gives 0xABAB and 0xFF gives 0xFFFF. BadGroup
    // passes through unchanged.
    return v == BadGroup ? BadGroup : v * 257u;
}

void warnInvalidNChannelText(const QString& text)
{
    qWarning("VtColor::setNamedColor: Invalid aNchannel text '%s'", text.toLatin1().constData());
}

void warnInvalidYxyText(const QString& text)
{
    qWarning("VtColor::setNamedColor: Invalid aYxy text '%s'", text.toLatin1().constData());
}

// Y, x and y of an "aYxy" text, each a finite number from 0 to 1. Text that
// is not a number reads as 0; "inf", "nan" and 1e30 are numbers, and never
// reach code that turns a luminance into slider steps or bytes.
bool readYxyComponent(const QString& field, double* value)
{
    *value = field.toDouble();
    // NaN and infinities fail isfinite; the range check refuses everything else outside 0..1.
    return std::isfinite(*value) && *value >= 0.0 && *value <= 1.0;
}

// Decimal digits after an optional sign (blanks around allowed): a number,
// however many digits it has.
bool isDecimalNumber(const QString& field)
{
    const QString digits = field.trimmed();
    // One leading sign is skipped; an empty or sign-only field is not a number.
    int i = !digits.isEmpty() && (digits[0] == QLatin1Char('+') || digits[0] == QLatin1Char('-')) ? 1 : 0;
    if (i == digits.size())
        return false;
    for (; i < digits.size(); ++i) {
        if (digits[i] < QLatin1Char('0') || digits[i] > QLatin1Char('9'))
            return false;
    }
    return true;
}

// A whole-number field of an "aNchannel" text: false for a number outside
// [min, max], whatever its size, so that 99999999999 is refused as 70000 is
// and never read as 0. Text that is not a number reads as 0.
bool readNChannelField(const QString& field, qint64 min, qint64 max, qint64* value)
{
    // toLongLong fails both for non-numeric text and for digits too large for 64 bits;
    // isDecimalNumber tells the two apart. "abc" reads as 0 and is accepted, while
    // "99999999999999999999" is refused.
    bool ok = false;
    const qlonglong number = field.toLongLong(&ok);
    if (!ok) {
        *value = 0;
        return !isDecimalNumber(field);
    }
    *value = number;
    return number >= min && number <= max;
}

} // namespace

// Parses "#" plus 6, 8, 12 or 16 hex digits into alpha, red, green and blue at out[0..3], each
// 0..65535; without alpha digits, out[0] is 65535. Example: "#ff8000" gives 65535, 65535, 32896,
// 0.
bool get_hex_rgb16(const char* text, unsigned int* out)
{
    if (!text || !out || text[0] != '#')
        return false;
    const char* digits = text + 1;
    const size_t length = std::strlen(digits);
    switch (length) {
    case 6:
        out[0] = 65535;
        out[1] = widen8(hexGroup(digits, 2));
        out[2] = widen8(hexGroup(digits + 2, 2));
        out[3] = widen8(hexGroup(digits + 4, 2));
        break;
    case 8:
        out[0] = widen8(hexGroup(digits, 2));
        out[1] = widen8(hexGroup(digits + 2, 2));
        out[2] = widen8(hexGroup(digits + 4, 2));
        out[3] = widen8(hexGroup(digits + 6, 2));
        break;
    case 12:
        out[0] = 65535;
        out[1] = hexGroup(digits, 4);
        out[2] = hexGroup(digits + 4, 4);
        out[3] = hexGroup(digits + 8, 4);
        break;
    case 16:
        out[0] = hexGroup(digits, 4);
        out[1] = hexGroup(digits + 4, 4);
        out[2] = hexGroup(digits + 8, 4);
        out[3] = hexGroup(digits + 12, 4);
        break;
    // Any other length still returns true, with every value UINT_MAX; only a null pointer or a
    // missing "#" returns false. A bad digit leaves BadGroup in its slot.
    default:
        out[0] = out[1] = out[2] = out[3] = UINT_MAX;
        break;
    }
    return true;
}

// Copies the QChar text into a NUL-terminated Latin-1 buffer of at most 17 characters plus the
// terminator.
bool get_hex_rgb16(const QChar* text, int length, unsigned int* out)
{
    if (length > MaxHexNameLength || length < 0 || (!text && length > 0))
        return false;
    char latin1[MaxHexNameLength + 1];
    for (int i = 0; i < length; ++i) {
        const ushort u = text[i].unicode();
        // A character beyond Latin-1 becomes NUL, which ends the string early, so the shorter
        // length falls to the default case.
        latin1[i] = u > 0xFF ? '\0' : char(u);
    }
    latin1[length] = '\0';
    return get_hex_rgb16(latin1, out);
}

// ---- Reading ---------------------------------------------------------------

void VtColor::setNamedColor(const QString& text)
{
    // Empty text gives the Invalid colour.
    if (text.isEmpty()) {
        invalidate();
        return;
    }

    QString hexName;
    // A text with semicolons is tag, configuration, profile, alpha and more fields, and needs at
    // least four fields. Non-numeric configuration or profile fields read as 0 here.
    if (text.contains(QLatin1Char(';'))) {
        const QStringList fields = text.split(QLatin1Char(';'));
        if (fields.size() <= 3) {
            invalidate();
            return;
        }
        const auto configuration = ColorUtils::ChannelConfiguration(fields[1].toInt());
        const auto profile = ColorUtils::TintlockProfileID(fields[2].toInt());
        const QString& tag = fields[0];

        if (tag == QLatin1String("aRgb")) {
            if (fields.size() != 4) {
                invalidate();
                return;
            }
            // An aRgb text whose fourth field does not start with "#" leaves this branch and
            // reaches the colour-name lookup below, as does an unknown tag.
            if (fields[3].startsWith(QLatin1Char('#'))) {
                unsigned int argb[4];
                if (!get_hex_rgb16(fields[3].constData(), fields[3].size(), argb)) {
                    invalidate();
                    return;
                }
                setRgb16(argb[1], argb[2], argb[3], argb[0], profile);
                // The parsed configuration is kept only when setRgb16 produced an Rgb colour.
                if (spec == Rgb)
                    channelConfiguration = configuration;
                return;
            }
        } else if (tag == QLatin1String("aYxy")) {
            // Exactly seven fields: tag, configuration, profile, alpha, Y, x, y.
            if (fields.size() != 7) {
                invalidate();
                return;
            }
            // An alpha that does not fit 16 bits, however many digits it has,
            // gives the Invalid colour that keeps Y, x and y, never a
            // transparent one.
            double Y = 0.0;
            double x = 0.0;
            double y = 0.0;
            if (!readYxyComponent(fields[4], &Y) || !readYxyComponent(fields[5], &x)
                || !readYxyComponent(fields[6], &y)) {
                warnInvalidYxyText(text);
                invalidate();
                return;
            }
            qint64 alpha = 0;
            const unsigned int a16 = readNChannelField(fields[3], 0, 65535, &alpha) ? unsigned(alpha) : UINT_MAX;
            setYxy16(Y, x, y, a16, ColorUtils::ProfileGenericRgb);
            if (spec == Yxy)
                channelConfiguration = configuration;
            return;
        } else if (tag == QLatin1String("aNchannel")) {
            // Layout: tag, configuration, profile, alpha, n channel levels, then an optional
            // display field and an optional Tintlock flag. n comes from the configuration, so the
            // field count must agree with it.
            const int n = ColorUtils::configChannelCount(configuration);
            // Every field that is there must fit what it is read into; an
            // alpha that does not is handed on to give the Invalid colour
            // that keeps its channels.
            qint64 number = 0;
            // Configuration and profile are checked here to fit an int; number is only scratch.
            bool fits = fields.size() >= n + 4 && readNChannelField(fields[1], INT_MIN, INT_MAX, &number)
                && readNChannelField(fields[2], INT_MIN, INT_MAX, &number);
            QVector<unsigned int> values(n + 1);
            // Channel i is at field 3 + i, each 0..65535.
            for (int i = 1; fits && i <= n; ++i) {
                fits = readNChannelField(fields[3 + i], 0, 65535, &number);
                values[i] = unsigned(number);
            }
            qint64 display = 0;
            if (fits && fields.size() >= n + 5)
                fits = readNChannelField(fields[4 + n], 0, UINT_MAX, &display);
            qint64 flag = 0;
            if (fits && fields.size() >= n + 6)
                fits = readNChannelField(fields[5 + n], LLONG_MIN, LLONG_MAX, &flag);
            if (!fits) {
                warnInvalidNChannelText(text);
                invalidate();
                return;
            }
            // Alpha is read only after every other field has passed.
            values[0] = readNChannelField(fields[3], 0, 65535, &number) ? unsigned(number) : UINT_MAX;
            // setNChannel16 gets Tintlock true; a flag field, when present, overrides it
            // afterwards.
            setNChannel16(values, configuration, profile, true);
            if (fields.size() >= n + 5)
                ct.nch.nChannelDisplay = quint32(display);
            if (fields.size() >= n + 6)
                tintlockEnabled = flag != 0;
            return;
        }
    }

    // A bare "#" text is set with the generic RGB profile.
    if (text.startsWith(QLatin1Char('#'))) {
        unsigned int argb[4];
        if (!get_hex_rgb16(text.constData(), text.size(), argb)) {
            invalidate();
            return;
        }
        setRgb16(argb[1], argb[2], argb[3], argb[0], ColorUtils::ProfileGenericRgb);
        return;
    }

    // Otherwise the text is tried as a QColor name such as "red".
    QColor named;
    named.setNamedColor(text);
    if (named.isValid()) {
        setQColor(named);
        return;
    }
    qWarning("VtColor::setNamedColor: Unknown color name '%s'", text.toLatin1().constData());
    invalidate();
}

// ---- Writing ---------------------------------------------------------------

QString VtColor::aName() const
{
    // Writes the forms setNamedColor reads; Invalid and any other unlisted spec give an empty
    // string, which reads back as Invalid.
    switch (spec) {
    case Rgb:
    case Hsv: {
        // HSV is written as its RGB form. Each word's top 16 bits become four hex digits, alpha
        // first, in the reader's order: 0xABCD1234 gives "abcd".
        const VtColor c = spec == Rgb ? *this : toRgb16(true);
        return QString::asprintf("aRgb;%d;%d;#%04x%04x%04x%04x", int(c.channelConfiguration),
                                 int(c.tintlockProfile), c.alpha >> 16, c.ct.rgb.red >> 16, c.ct.rgb.green >> 16,
                                 c.ct.rgb.blue >> 16);
    }
    case Yxy:
        // %f keeps six decimals, so Y, x and y with finer digits change when read back.
        return QString::asprintf("aYxy;%d;%d;%u;%f;%f;%f", int(channelConfiguration), int(tintlockProfile),
                                 alpha >> 16, ct.yxy.Y, ct.yxy.x, ct.yxy.y);
    case NChannel: {
        // Display and flag are always written, so a colour whose stored count matches its
        // configuration gives the longest field count the reader accepts.
        QString text = QString::asprintf("aNchannel;%d;%d;%u", int(channelConfiguration), int(tintlockProfile),
                                         alpha >> 16);
        const quint32 count = std::min<quint32>(ct.nch.count, MaxChannels);
        for (quint32 i = 0; i < count; ++i) {
            text += QLatin1Char(';');
            text += QString::number(ct.nch.channels[i] >> 16);
        }
        text += QLatin1Char(';');
        text += QString::number(ct.nch.nChannelDisplay);
        text += tintlockEnabled ? QLatin1String(";1") : QLatin1String(";0");
        return text;
    }
    default:
        return QString();
    }
}

QString VtColor::name() const
{
    unsigned int r = 0, g = 0, b = 0;
    getRgb16(&r, &g, &b);
    // Twelve hex digits, 16 bits per channel, without alpha.
    return QString::asprintf("#%04x%04x%04x", r, g, b);
}

QString VtColor::name8() const
{
    // Bits 16-23, 8-15 and 0-7 of rgb() become red, green and blue, two hex digits each.
    const unsigned int argb = rgb();
    return QString::asprintf("#%02x%02x%02x", (argb >> 16) & 0xFFu, (argb >> 8) & 0xFFu, argb & 0xFFu);
}

QString VtColor::nameFull8() const
{
    QVector<int> values;
    // The values from getNChannel8 are joined with commas; a Tintlock colour gets " Tintlock"
    // appended.
    getNChannel8(&values);
    QString text;
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += QString::number(values[i]);
    }
    if (tintlockEnabled)
        text += QLatin1String(" Tintlock");
    return text;
}

QMimeData* VtColor::mimeData() const
{
    // Allocated with new and returned as a raw pointer, so the caller takes ownership. The payload
    // is aName() in Latin-1.
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(MimeType), aName().toLatin1());
    return data;
}

// ---- Debug and binary forms ---------------------------------------------------

QDebug operator<<(QDebug debug, const VtColor& color)
{
    // The saver restores the stream's spacing when the function returns. N-channel colours print
    // nothing.
    QDebugStateSaver saver(debug);
    debug.nospace();
    switch (color.spec) {
    case VtColor::Invalid:
        debug << "VtColor(Invalid)";
        break;
    case VtColor::Rgb:
    case VtColor::Hsv: {
        unsigned int r = 0, g = 0, b = 0, a = 0;
        color.getRgb16(&r, &g, &b, &a);
        debug << "VtColor(ARGB " << a << ", " << r << ", " << g << ", " << b << ')';
        break;
    }
    case VtColor::Yxy:
        debug << "VtColor(AYxy " << (color.alpha >> 16) << ", " << color.ct.yxy.Y << ", " << color.ct.yxy.x << ", "
              << color.ct.yxy.y << ')';
        break;
    default:
        break;
    }
    return debug;
}

QDataStream& operator<<(QDataStream& stream, const VtColor& color)
{
    quint32 words[3];
    static_assert(sizeof words <= sizeof color.ct, "three words fit the component union");
    std::memcpy(words, &color.ct, sizeof words);
    // Writes spec as one signed byte, then alpha, then the first 12 bytes of the component union
    // as three raw words.
    stream << qint8(color.spec) << quint32(color.alpha) << words[0] << words[1] << words[2];
    return stream;
}

QDataStream& operator>>(QDataStream& stream, VtColor& color)
{
    qint8 spec = 0;
    quint32 alpha = 0;
    quint32 words[3] = {0, 0, 0};
    stream >> spec >> alpha >> words[0] >> words[1] >> words[2];
    // On a failed or short read the colour is left as it was.
    if (stream.status() != QDataStream::Ok)
        return stream;
    color.spec = VtColor::Spec(spec);
    color.alpha = alpha;
    std::memcpy(&color.ct, words, sizeof words);
    return stream;
}
