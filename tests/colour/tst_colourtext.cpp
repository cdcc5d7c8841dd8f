/*
 * Checks VtColor's text and data forms. aName writes a tagged text: "aRgb", "aYxy" or "aNchannel",
 * then the channel configuration, the tintlock profile and the colour's fields, joined by
 * semicolons. The text constructor and setNamedColor read this back, along with hex names and
 * toolkit colour names. Other tests cover the 16-bit and 8-bit display names, the debug form, MIME
 * data and the QDataStream form. Refused texts give the Invalid spec, and each test compares the
 * warnings MessageLog records with the exact expected texts, or with none.
 */
#include "messagelog.h"
#include "vtcolor.h"

#include <QDataStream>
#include <QLocale>
#include <QMimeData>
#include <QRandomGenerator>
#include <QtTest>

#include <climits>
#include <clocale>
#include <memory>

using CU = ColorUtils;
// Lets VtColor values go in QTest data columns.
Q_DECLARE_METATYPE(VtColor)

namespace {

const QString RgbWarning = QStringLiteral("VtColor::setRgb16: RGB parameters out of range");

// Expected warnings quote the whole input text, however long, as in the million-letter row.
QString unknownName(const QString& text)
{
    return QStringLiteral("VtColor::setNamedColor: Unknown color name '%1'").arg(text);
}

QString invalidYxy(const QString& text)
{
    return QStringLiteral("VtColor::setNamedColor: Invalid aYxy text '%1'").arg(text);
}

QString invalidNChannel(const QString& text)
{
    return QStringLiteral("VtColor::setNamedColor: Invalid aNchannel text '%1'").arg(text);
}

// An opaque Yxy white at Y 1, used wherever a Yxy colour with a known text is needed.
VtColor opaqueYxyWhite()
{
    VtColor c;
    c.setYxy16(1.0, 0.3127, 0.329, 65535, CU::ProfileGenericRgb);
    return c;
}

// QDebug adds a space after each streamed item, so the text is trimmed before comparison.
QString debugText(const VtColor& c)
{
    QString text;
    QDebug(&text) << c;
    return text.trimmed();
}

} // namespace

class TestColourText : public QObject
{
    Q_OBJECT

private slots:
    void writesTextForm_data();
    void writesTextForm();
    void writesDisplayTexts();
    void writesNameFull8_data();
    void writesNameFull8();
    void writesDebugForm();
    void putsTextFormIntoMimeData();
    void streamsFiveFields();
    void readsRgbAndHexTexts_data();
    void readsRgbAndHexTexts();
    void readsYxyTexts();
    void refusesYxyComponentsOutOfRange_data();
    void refusesYxyComponentsOutOfRange();
    void readsNChannelTexts();
    void alphaOutOfRangeKeepsComponents_data();
    void alphaOutOfRangeKeepsComponents();
    void roundTripsThroughTextConstructor();
    void parsesHexNames();
    void ignoresUserLocale();
    void rejectsMalformedTexts_data();
    void rejectsMalformedTexts();
    void survivesMutatedTexts();
};

void TestColourText::writesTextForm_data()
{
    QTest::addColumn<VtColor>("colour");
    QTest::addColumn<QString>("text");
    // aRgb writes alpha, red, green and blue as four hex digits each, so opaque red is ffff ffff
    // 0000 0000.
    QTest::newRow("rgb red") << VtColor::fromRgb8(255, 0, 0, 255, CU::ProfileGenericRgb)
                             << "aRgb;1;0;#ffffffff00000000";
    // Yxy writes alpha as an integer, then Y, x and y with six decimals.
    QTest::newRow("yxy white") << opaqueYxyWhite() << "aYxy;1;0;65535;1.000000;0.312700;0.329000";
    // N-channel writes alpha and the channels, then the display field and the tintlock flag, here
    // 0 and 1.
    QTest::newRow("nchannel") << VtColor::fromNChannel16({65535, 65535, 32768, 0}, CU::ConfigRGB,
                                                         CU::ProfileGenericRgb, true)
                              << "aNchannel;1;0;65535;65535;32768;0;0;1";
    // Configuration 7 holds two channels, so {4660, 1, 2} writes alpha 4660 and channels 1 and 2,
    // then display 1 and a cleared flag.
    VtColor white = VtColor::fromNChannel16({4660, 1, 2}, CU::ConfigTallo2, CU::TintlockProfileID(33), false);
    white.ct.nch.nChannelDisplay = 1;
    QTest::newRow("nchannel white") << white << "aNchannel;7;33;4660;1;2;1;0";
    // HSV is written as aRgb. 8-bit alpha 128 widens to 0x8080 (128 × 257), and hue 120 at full
    // saturation and value gives pure green.
    QTest::newRow("hsv") << VtColor::fromHsv8(120, 255, 255, 128, CU::TintlockProfileID(4))
                         << "aRgb;1;4;#80800000ffff0000";
    // An Invalid colour writes empty text.
    QTest::newRow("invalid") << VtColor() << "";
}

void TestColourText::writesTextForm()
{
    QFETCH(VtColor, colour);
    QFETCH(QString, text);
    QCOMPARE(colour.aName(), text);
}

void TestColourText::writesDisplayTexts()
{
    const VtColor red = VtColor::fromRgb8(255, 0, 0, 255, CU::ProfileGenericRgb);
    // name gives four hex digits per colour channel without alpha. name8 keeps the high byte of
    // each, so 0x1234, 0xabcd and 0x00ff give 12, ab and 00.
    QCOMPARE(red.name(), QStringLiteral("#ffff00000000"));
    QCOMPARE(red.name8(), QStringLiteral("#ff0000"));
    const VtColor c = VtColor::fromRgb16(0x1234, 0xabcd, 0x00ff, 0x8000, CU::ProfileGenericRgb);
    QCOMPARE(c.name(), QStringLiteral("#1234abcd00ff"));
    QCOMPARE(c.name8(), QStringLiteral("#12ab00"));
}

void TestColourText::writesNameFull8_data()
{
    QTest::addColumn<VtColor>("colour");
    QTest::addColumn<QString>("text");
    // nameFull8 lists the 8-bit values with commas and appends " Tintlock" only when the flag is
    // set.
    QTest::newRow("flag set") << VtColor::fromNChannel8({255, 255, 128, 0}, CU::ConfigRGB, CU::ProfileGenericRgb, true)
                              << "255,255,128,0 Tintlock";
    QTest::newRow("flag clear") << VtColor::fromNChannel8({255, 255, 0, 128}, CU::ConfigRGB, CU::ProfileGenericRgb,
                                                          false)
                                << "255,255,0,128";
}

void TestColourText::writesNameFull8()
{
    QFETCH(VtColor, colour);
    QFETCH(QString, text);
    QCOMPARE(colour.nameFull8(), text);
}

void TestColourText::writesDebugForm()
{
    QCOMPARE(debugText(VtColor()), QStringLiteral("VtColor(Invalid)"));
    // The RGB debug form shows 16-bit alpha, red, green and blue. The Yxy form shows alpha, then
    // Y, x and y as plain decimals.
    QCOMPARE(debugText(VtColor::fromRgb8(255, 0, 0, 255, CU::ProfileGenericRgb)),
             QStringLiteral("VtColor(ARGB 65535, 65535, 0, 0)"));
    QCOMPARE(debugText(opaqueYxyWhite()), QStringLiteral("VtColor(AYxy 65535, 1, 0.3127, 0.329)"));
    // N-channel colours have no debug form and give empty text.
    QCOMPARE(debugText(VtColor::fromNChannel8({255, 1}, CU::ConfigSingleChannel, CU::ProfileGenericRgb, true)),
             QString());
}

void TestColourText::putsTextFormIntoMimeData()
{
    const VtColor c = opaqueYxyWhite();
    const std::unique_ptr<QMimeData> data(c.mimeData());
    // The MIME data carries only the aName text, Latin-1 encoded, under data/x-vtcolor. The name
    // and vendor-id types are separate constants.
    QCOMPARE(data->formats(), QStringList {"data/x-vtcolor"});
    QCOMPARE(data->data("data/x-vtcolor"), c.aName().toLatin1());
    QCOMPARE(QString::fromLatin1(VtColor::NameMimeType), QStringLiteral("data/x-vtcolor-name"));
    QCOMPARE(QString::fromLatin1(VtColor::VendorIdMimeType), QStringLiteral("data/x-vtcolor-vendorid"));
}

void TestColourText::streamsFiveFields()
{
    QByteArray bytes;
    const VtColor hsv = VtColor::fromHsv16(200, 1000, 2000, 3000, CU::TintlockProfileID(9));
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << hsv;
    }
    // The stream holds one spec byte and four 32-bit fields, 17 bytes in all.
    QCOMPARE(bytes.size(), 1 + 4 * 4);
    QCOMPARE(bytes.at(0), char(VtColor::Hsv));

    // The target starts as an N-channel colour with its own settings, to show what reading
    // replaces.
    VtColor target = VtColor::fromNChannel16({1, 2, 3, 4, 5}, CU::ConfigRGBW, CU::TintlockProfileID(20), false);
    target.ct.nch.channels[3] = 77;
    QDataStream in(bytes);
    in >> target;
    // Reading replaces the spec, alpha and three HSV fields; the hue passed as 200 reads back as
    // 20000. Configuration, profile, tintlock flag and channel slot 3 keep the target's values.
    QCOMPARE(target.spec, VtColor::Hsv);
    QCOMPARE(target.alpha, hsv.alpha);
    QCOMPARE(target.ct.hsv.hue, 20000);
    QCOMPARE(target.ct.hsv.saturation, hsv.ct.hsv.saturation);
    QCOMPARE(target.ct.hsv.value, hsv.ct.hsv.value);
    QCOMPARE(target.channelConfiguration, CU::ConfigRGBW);
    QCOMPARE(target.tintlockProfile, CU::TintlockProfileID(20));
    QCOMPARE(target.tintlockEnabled, false);
    QCOMPARE(target.ct.nch.channels[3], 77u);

    // A truncated stream changes nothing.
    const VtColor before = target;
    // Nine bytes cannot hold all five fields, so the read leaves the colour as it was.
    QDataStream shortStream(bytes.left(9));
    shortStream >> target;
    QCOMPARE(target.spec, before.spec);
    QCOMPARE(target.alpha, before.alpha);
}

void TestColourText::readsRgbAndHexTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<uint>("alpha16");
    QTest::addColumn<uint>("rgb8");
    QTest::addColumn<int>("configuration");
    QTest::addColumn<int>("profile");
    QTest::addColumn<QString>("warning");

    const QString none;
    // Each row gives whether the text is read, the 16-bit alpha and 8-bit RGB expected, the
    // configuration and profile, and the single warning expected, if any. Texts without a tag read
    // with configuration 1 and profile 0.
    QTest::newRow("empty") << "" << false << 0u << 0u << 1 << 0 << none;
    QTest::newRow("three fields") << "a;b;c" << false << 0u << 0u << 1 << 0 << none;
    // aRgb keeps its configuration and profile fields. Its hex field may hold 16 or 6 digits, but
    // 3 digits give the RGB range warning.
    QTest::newRow("aRgb settings kept") << "aRgb;5;7;#ffff000000000000" << true << 65535u << 0u << 5 << 7 << none;
    QTest::newRow("aRgb 8-bit digits") << "aRgb;1;0;#ff0000" << true << 65535u << 0xFF0000u << 1 << 0 << none;
    QTest::newRow("aRgb three digits") << "aRgb;1;0;#f00" << false << 0u << 0u << 1 << 0 << RgbWarning;
    // A colour name inside aRgb, a fifth field or a tag in other case is refused. Only the
    // unknown-name cases warn, quoting the whole text.
    QTest::newRow("aRgb name") << "aRgb;1;0;red" << false << 0u << 0u << 1 << 0 << unknownName("aRgb;1;0;red");
    QTest::newRow("aRgb five fields") << "aRgb;1;0;#ff0000;1" << false << 0u << 0u << 1 << 0 << none;
    QTest::newRow("other case tag") << "argb;1;0;#ff0000" << false << 0u << 0u << 1 << 0
                                    << unknownName("argb;1;0;#ff0000");
    QTest::newRow("unknown tag") << "aCmyk;1;0;1;2" << false << 0u << 0u << 1 << 0 << unknownName("aCmyk;1;0;1;2");
    QTest::newRow("upper hex") << "#FF8000" << true << 65535u << 0xFF8000u << 1 << 0 << none;
    QTest::newRow("lower hex") << "#ff8000" << true << 65535u << 0xFF8000u << 1 << 0 << none;
    // Eight digits put alpha first: 80 widens to 0x8080, and #ff8000ff reads as alpha ff with RGB
    // 8000ff.
    QTest::newRow("8 digits") << "#80ff8000" << true << 0x8080u << 0xFF8000u << 1 << 0 << none;
    QTest::newRow("8 digits alpha first") << "#ff8000ff" << true << 65535u << 0x8000FFu << 1 << 0 << none;
    // Sixteen digits give alpha, red, green and blue at 16 bits each, and the 8-bit check sees
    // their high bytes 12, 56 and 9a.
    QTest::newRow("16 digits") << "#0000123456789abc" << true << 0u << 0x12569Au << 1 << 0 << none;
    // Seventeen digits are refused without a warning, while 3 or 10 digits, or a bad digit, give
    // the RGB range warning.
    QTest::newRow("17 digits") << "#00001234567890abc" << false << 0u << 0u << 1 << 0 << none;
    QTest::newRow("3 digits") << "#f80" << false << 0u << 0u << 1 << 0 << RgbWarning;
    QTest::newRow("10 digits") << "#ff00ff00ff" << false << 0u << 0u << 1 << 0 << RgbWarning;
    QTest::newRow("bad digit") << "#ff00zz" << false << 0u << 0u << 1 << 0 << RgbWarning;
    // A toolkit colour name is read as opaque RGB.
    QTest::newRow("toolkit red") << "red" << true << 65535u << 0xFF0000u << 1 << 0 << none;
    QTest::newRow("unknown name") << "nosuchcolour" << false << 0u << 0u << 1 << 0 << unknownName("nosuchcolour");
}

void TestColourText::readsRgbAndHexTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(uint, alpha16);
    QFETCH(uint, rgb8);
    QFETCH(int, configuration);
    QFETCH(int, profile);
    QFETCH(QString, warning);

    MessageLog log;
    const VtColor c(text);
    QCOMPARE(log.warnings, warning.isEmpty() ? QStringList() : QStringList {warning});
    // A refused text leaves the Invalid spec with the tintlock flag on; a text that is read has
    // the flag off.
    if (!valid) {
        QCOMPARE(c.spec, VtColor::Invalid);
        QCOMPARE(c.tintlockEnabled, true);
        return;
    }
    QCOMPARE(c.spec, VtColor::Rgb);
    QCOMPARE(c.alpha >> 16, alpha16);
    // rgb() packs 8-bit channels, so the low 24 bits hold red, green and blue.
    QCOMPARE(c.rgb() & 0xFFFFFFu, rgb8);
    QCOMPARE(int(c.channelConfiguration), configuration);
    QCOMPARE(int(c.tintlockProfile), profile);
    QCOMPARE(c.tintlockEnabled, false);
}

void TestColourText::readsYxyTexts()
{
    MessageLog log;
    // The configuration field is kept, but profile field 12 reads back as the generic RGB profile.
    const VtColor c("aYxy;3;12;65535;0.5;0.3127;0.329");
    QCOMPARE(c.spec, VtColor::Yxy);
    QCOMPARE(c.channelConfiguration, CU::ConfigRGBW);
    QCOMPARE(c.tintlockProfile, CU::ProfileGenericRgb);
    QCOMPARE(c.ct.yxy.Y, 0.5);
    QCOMPARE(c.ct.yxy.x, 0.3127);
    QCOMPARE(c.ct.yxy.y, 0.329);
    QCOMPARE(c.tintlockEnabled, false);

    // Alpha 70000 does not fit 16 bits, so the colour is Invalid, yet Y, x and y are still read
    // and kept, with no warning.
    const VtColor faint("aYxy;1;0;70000;0.5;0.3127;0.329");
    QCOMPARE(faint.spec, VtColor::Invalid);
    QCOMPARE(faint.ct.yxy.Y, 0.5);
    QCOMPARE(faint.ct.yxy.x, 0.3127);
    QCOMPARE(faint.ct.yxy.y, 0.329);

    // Six fields are one short for Yxy, and the text is refused quietly.
    const VtColor six("aYxy;1;0;65535;0.5;0.3127");
    QCOMPARE(six.spec, VtColor::Invalid);
    QVERIFY(log.warnings.isEmpty());
}

void TestColourText::refusesYxyComponentsOutOfRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("Y infinite") << "aYxy;0;0;65535;inf;0.3;0.3" << false;
    QTest::newRow("Y minus infinite") << "aYxy;0;0;65535;-inf;0.3;0.3" << false;
    QTest::newRow("Y not a number") << "aYxy;0;0;65535;nan;0.3;0.3" << false;
    QTest::newRow("Y 1e30") << "aYxy;0;0;65535;1e30;0.3;0.3" << false;
    QTest::newRow("Y 1e308 squared") << "aYxy;0;0;65535;1e999;0.3;0.3" << false;
    QTest::newRow("Y negative") << "aYxy;0;0;65535;-0.5;0.3;0.3" << false;
    QTest::newRow("Y just above 1") << "aYxy;0;0;65535;1.000001;0.3;0.3" << false;
    QTest::newRow("x infinite") << "aYxy;1;0;65535;0.5;inf;0.3" << false;
    QTest::newRow("x above 1") << "aYxy;1;0;65535;0.5;2;0.3" << false;
    QTest::newRow("y not a number") << "aYxy;1;0;65535;0.5;0.3;nan" << false;
    QTest::newRow("y negative") << "aYxy;1;0;65535;0.5;0.3;-0.1" << false;
    QTest::newRow("bad component and bad alpha") << "aYxy;1;0;70000;inf;0.3;0.3" << false;
    // The bounds 0 and 1 themselves are accepted, and Y 0 gives a valid black.
    QTest::newRow("edges") << "aYxy;1;0;65535;1.000000;0;1" << true;
    QTest::newRow("black") << "aYxy;1;0;65535;0;0.3127;0.329" << true;
}

// A component that is not finite or lies outside 0 to 1 gives the Invalid
// colour with nothing of the text kept, so that no reader of Y, x or y meets
// the value.
void TestColourText::refusesYxyComponentsOutOfRange()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    MessageLog log;
    const VtColor c(text);
    if (valid) {
        QCOMPARE(c.spec, VtColor::Yxy);
        QVERIFY(log.warnings.isEmpty());
        return;
    }
    QCOMPARE(c.spec, VtColor::Invalid);
    QCOMPARE(c.ct.yxy.Y, 0.0);
    QCOMPARE(c.ct.yxy.x, 0.0);
    QCOMPARE(c.ct.yxy.y, 0.0);
    // Alpha is left with every bit set, and the colour writes no text.
    QCOMPARE(c.alpha, 0xFFFFFFFFu);
    QCOMPARE(log.warnings, QStringList {invalidYxy(text)});
    QCOMPARE(c.aName(), QString());
}

void TestColourText::readsNChannelTexts()
{
    VtColor c;
    // c starts with display 1 and the flag cleared, to show what setNamedColor keeps.
    c.setNChannel16({65535, 1, 2, 3}, CU::ConfigRGB, CU::ProfileGenericRgb, false);
    c.ct.nch.nChannelDisplay = 1;
    // With no display or flag fields, setNamedColor keeps the old display value but turns tintlock
    // on. The constructor starts display at 0.
    c.setNamedColor("aNchannel;1;0;65535;65535;32768;0");
    QCOMPARE(c.spec, VtColor::NChannel);
    QCOMPARE(c.tintlockEnabled, true);
    QCOMPARE(c.ct.nch.nChannelDisplay, 1u);
    // Channel values are held at 32 bits: 32768 becomes 32768 × 65537.
    QCOMPARE(c.ct.nch.channels[1], 32768u * 65537u);

    const VtColor fromText("aNchannel;1;0;65535;65535;32768;0");
    QCOMPARE(fromText.ct.nch.nChannelDisplay, 0u);

    // The eighth field is the display and the ninth the tintlock flag. Any nonzero flag, such as
    // 7, turns tintlock on.
    c.setNamedColor("aNchannel;1;0;65535;65535;32768;0;1;0");
    QCOMPARE(c.tintlockEnabled, false);
    QCOMPARE(c.ct.nch.nChannelDisplay, 1u);
    c.setNamedColor("aNchannel;1;0;65535;65535;32768;0;0;7");
    QCOMPARE(c.tintlockEnabled, true);
    QCOMPARE(c.ct.nch.nChannelDisplay, 0u);

    // The configuration, not the field count, says how many channels there are.
    const VtColor extra("aNchannel;7;0;65535;10;20;1;0");
    // Configuration 7 takes two channels, 10 and 20, so the next two fields, 1 and 0, are read as
    // display and flag.
    QCOMPARE(extra.ct.nch.count, 2u);
    QCOMPARE(extra.ct.nch.nChannelDisplay, 1u);
    QCOMPARE(extra.tintlockEnabled, false);

    // An alpha above 65535 keeps the channels without a warning.
    MessageLog log;
    const VtColor faint("aNchannel;1;0;70000;1;2;3");
    QCOMPARE(faint.spec, VtColor::Invalid);
    QCOMPARE(faint.ct.nch.channels[2], 3u * 65537u);
    QVERIFY(log.warnings.isEmpty());
}

void TestColourText::alphaOutOfRangeKeepsComponents_data()
{
    QTest::addColumn<QString>("alpha");
    QTest::addColumn<bool>("yxy");
    for (const bool yxy : {false, true}) {
        const char* form = yxy ? "Yxy" : "N-channel";
        // Each size is run for both Yxy and N-channel, from 70000 just past 16 bits up to a value
        // beyond 64 bits, plus −1.
        QTest::addRow("%s above 16 bits", form) << "70000" << yxy;
        QTest::addRow("%s above 32 bits", form) << "99999999999" << yxy;
        QTest::addRow("%s above 64 bits", form) << "99999999999999999999999" << yxy;
        QTest::addRow("%s negative", form) << "-1" << yxy;
    }
}

void TestColourText::alphaOutOfRangeKeepsComponents()
{
    // However many digits it has, an alpha that does not fit gives the same
    // Invalid colour, never a transparent one.
    QFETCH(QString, alpha);
    QFETCH(bool, yxy);
    MessageLog log;
    if (yxy) {
        const VtColor c(QStringLiteral("aYxy;1;0;%1;0.5;0.3127;0.329").arg(alpha));
        QCOMPARE(c.spec, VtColor::Invalid);
        QCOMPARE(c.ct.yxy.Y, 0.5);
        QCOMPARE(c.ct.yxy.y, 0.329);
    } else {
        const VtColor c(QStringLiteral("aNchannel;1;0;%1;1;2;3;0;1").arg(alpha));
        QCOMPARE(c.spec, VtColor::Invalid);
        // The channels are kept and widened even though the colour is Invalid.
        QCOMPARE(c.ct.nch.channels[2], 3u * 65537u);
    }
    QVERIFY(log.warnings.isEmpty());
}

void TestColourText::roundTripsThroughTextConstructor()
{
    VtColor rgb = VtColor::fromRgb16(0x1234, 0x5678, 0x9abc, 65535, CU::TintlockProfileID(5));
    // The configuration is set after construction, to show that aName writes it and the text
    // constructor reads it back.
    rgb.channelConfiguration = CU::ConfigRGBW;
    const VtColor rgbBack(rgb.aName());
    QCOMPARE(rgbBack.spec, VtColor::Rgb);
    QCOMPARE(rgbBack.rgba(), rgb.rgba());
    QCOMPARE(rgbBack.ct.rgb.blue, rgb.ct.rgb.blue);
    QCOMPARE(rgbBack.channelConfiguration, CU::ConfigRGBW);
    QCOMPARE(rgbBack.tintlockProfile, CU::TintlockProfileID(5));
    QCOMPARE(rgbBack.tintlockEnabled, false);

    // HSV comes back as Rgb, because aName writes it as aRgb.
    const VtColor hsvBack(VtColor::fromHsv8(200, 100, 50, 255, CU::ProfileGenericRgb).aName());
    QCOMPARE(hsvBack.spec, VtColor::Rgb);

    VtColor yxy;
    // Yxy survives to six decimals, so each component comes back within 0.5e-6. Profile 8 returns
    // as generic RGB, as for any Yxy text.
    yxy.setYxy16(0.123456789, 0.3127123, 0.3290004, 4660, CU::TintlockProfileID(8));
    yxy.channelConfiguration = CU::ConfigTallo3;
    const VtColor yxyBack(yxy.aName());
    QCOMPARE(yxyBack.spec, VtColor::Yxy);
    QVERIFY(qAbs(yxyBack.ct.yxy.Y - yxy.ct.yxy.Y) <= 0.5e-6);
    QVERIFY(qAbs(yxyBack.ct.yxy.x - yxy.ct.yxy.x) <= 0.5e-6);
    QVERIFY(qAbs(yxyBack.ct.yxy.y - yxy.ct.yxy.y) <= 0.5e-6);
    QCOMPARE(yxyBack.alpha, yxy.alpha);
    QCOMPARE(yxyBack.channelConfiguration, CU::ConfigTallo3);
    QCOMPARE(yxyBack.tintlockProfile, CU::ProfileGenericRgb);

    // N-channel colours with display set and either flag value must come back equal in full.
    for (bool flag : {true, false}) {
        VtColor nch = VtColor::fromNChannel16({40000, 1, 65535, 300, 4, 5}, CU::ConfigRGBWW, CU::TintlockProfileID(14),
                                              flag);
        nch.ct.nch.nChannelDisplay = 1;
        QVERIFY(VtColor(nch.aName()) == nch);
    }
}

void TestColourText::parsesHexNames()
{
    unsigned int out[4] = {1, 2, 3, 4};
    // Without a leading '#', or for null, get_hex_rgb16 returns false. With one, it can return
    // true even when the digits are not usable.
    QVERIFY(!get_hex_rgb16("ff0000", out));
    QVERIFY(!get_hex_rgb16(static_cast<const char*>(nullptr), out));
    // Five digits fit no layout, so all four outputs, alpha first, are UINT_MAX.
    QVERIFY(get_hex_rgb16("#12345", out));
    for (unsigned int v : out)
        QCOMPARE(v, UINT_MAX);
    // A bad digit pair marks only its own channel with a value above 65535; green still reads 0.
    QVERIFY(get_hex_rgb16("#gg0000", out));
    QVERIFY(out[1] > 65535);
    QCOMPARE(out[2], 0u);
    // Six digits give opaque alpha and widen each byte by 257, so 80 becomes 0x8080.
    QVERIFY(get_hex_rgb16("#ff8000", out));
    QCOMPARE(out[0], 65535u);
    QCOMPARE(out[1], 65535u);
    QCOMPARE(out[2], 0x8080u);

    const QString eighteen = QStringLiteral("#ff00ff00ff00ff00f");
    QCOMPARE(eighteen.size(), 18);
    // The length-taking form refuses 17 digits, too many for any layout.
    QVERIFY(!get_hex_rgb16(eighteen.constData(), eighteen.size(), out));
    const QString wide = QStringLiteral("#ff") + QChar(0x100) + QStringLiteral("000");
    // A character beyond Latin-1 still returns true, with alpha set to UINT_MAX.
    QVERIFY(get_hex_rgb16(wide.constData(), wide.size(), out));
    QCOMPARE(out[0], UINT_MAX);
}

void TestColourText::ignoresUserLocale()
{
    const QLocale previous;
    // The Qt default locale and then the C library locale are switched to decimal-comma ones, yet
    // the text must use points both ways.
    QLocale::setDefault(QLocale(QLocale::German));
    const QString expected = QStringLiteral("aYxy;1;0;65535;1.000000;0.312700;0.329000");
    QCOMPARE(opaqueYxyWhite().aName(), expected);
    QCOMPARE(VtColor(expected).ct.yxy.x, 0.3127);

    // Saved so the C library locale can be restored afterwards.
    QByteArray cLocale = std::setlocale(LC_ALL, nullptr);
    const char* commaLocale = nullptr;
    // Tries common German and French locale names until the C library accepts one.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR"}) {
        if (std::setlocale(LC_ALL, name)) {
            commaLocale = name;
            break;
        }
    }
    if (commaLocale) {
        QCOMPARE(opaqueYxyWhite().aName(), expected);
        QCOMPARE(VtColor(expected).ct.yxy.x, 0.3127);
        std::setlocale(LC_ALL, cLocale.constData());
    }
    // Both locales are restored before a possible skip, because QSKIP leaves the function at once.
    QLocale::setDefault(previous);
    if (!commaLocale)
        QSKIP("No decimal-comma C library locale installed; the QLocale half passed");
}

void TestColourText::rejectsMalformedTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");
    const QString none;
    // A field count short of the configuration, or a channel above 16 bits, warns with the whole
    // text.
    QTest::newRow("short aNchannel") << "aNchannel;1;0;65535;1;2" << invalidNChannel("aNchannel;1;0;65535;1;2");
    QTest::newRow("channel above 16 bits") << "aNchannel;1;0;65535;1;70000;2"
                                           << invalidNChannel("aNchannel;1;0;65535;1;70000;2");
    // Every other field that does not fit is refused alike, whatever its size.
    const QStringList wide{
        "aNchannel;1;0;65535;1;99999999999;2",    "aNchannel;1;0;65535;1;-1;2",
        "aNchannel;1;0;65535;1;2;3;99999999999;1", "aNchannel;1;0;65535;1;2;3;-1;1",
        "aNchannel;1;0;65535;1;2;3;0;99999999999999999999999",
        "aNchannel;99999999999;0;65535;1;2;3",     "aNchannel;1;-99999999999;65535;1;2;3",
    };
    for (const QString& text : wide)
        QTest::newRow(qPrintable(text)) << text << invalidNChannel(text);
    // An over-long aRgb hex field and a million hex digits are refused without a warning; a
    // million letters give the unknown-name warning.
    QTest::newRow("aRgb field too long") << "aRgb;1;0;#ffffffffffffffffff" << none;
    // A character beyond Latin-1 among the hex digits gives the RGB range warning.
    QTest::newRow("wide character ends hex") << QStringLiteral("#ff00") + QChar(0x100) + QStringLiteral("00")
                                             << RgbWarning;
    QTest::newRow("million digits") << "#" + QString(1000000, QLatin1Char('f')) << none;
    const QString letters(1000000, QLatin1Char('q'));
    QTest::newRow("million letters") << letters << unknownName(letters);
    QTest::newRow("separators only") << ";;;;" << unknownName(";;;;");
}

void TestColourText::rejectsMalformedTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, warning);
    MessageLog log;
    const VtColor c(text);
    QCOMPARE(c.spec, VtColor::Invalid);
    QCOMPARE(log.warnings, warning.isEmpty() ? QStringList() : QStringList {warning});
}

void TestColourText::survivesMutatedTexts()
{
    MessageLog quiet;
    // Empty and non-numeric fields read as 0.
    const VtColor zeros("aYxy;;;;;;");
    // So a Yxy text of empty fields is valid, with configuration, alpha and Y all 0, and an
    // N-channel text of words holds no channels.
    QCOMPARE(zeros.spec, VtColor::Yxy);
    QCOMPARE(int(zeros.channelConfiguration), 0);
    QCOMPARE(zeros.alpha, 0u);
    QCOMPARE(zeros.ct.yxy.Y, 0.0);
    const VtColor words("aNchannel;x;y;z");
    QCOMPARE(words.spec, VtColor::NChannel);
    QCOMPARE(words.ct.nch.count, 0u);
    QCOMPARE(words.alpha, 0u);

    // The seeds are valid texts of every form. Each round mutates one of them by removing,
    // duplicating or truncating a field, replacing a character, inserting an empty field or
    // appending digits.
    const QStringList seeds {
        "aRgb;1;0;#ffffffff00000000", "aYxy;1;0;65535;1.000000;0.312700;0.329000",
        "aNchannel;2;4;65535;1;2;3;4;5;0;1", "aNchannel;1;0;65535;65535;32768;0;0;1", "#80ff8000", "red",
    };
    // A fixed seed makes every run test the same 4000 texts, so a failure can be repeated.
    QRandomGenerator random(20240611);
    const QString alphabet = QStringLiteral("0123456789abcdefABCDEF#;.-+ enx");
    for (int round = 0; round < 4000; ++round) {
        QStringList fields = seeds[int(random.bounded(seeds.size()))].split(QLatin1Char(';'));
        const int mutations = 1 + int(random.bounded(3));
        // The loop stops early if removals empty the field list.
        for (int m = 0; m < mutations && !fields.isEmpty(); ++m) {
            const int i = int(random.bounded(fields.size()));
            switch (random.bounded(6)) {
            case 0: fields.removeAt(i); break;
            case 1: fields.insert(i, fields[i]); break;
            case 2: fields[i].truncate(int(random.bounded(fields[i].size() + 1))); break;
            // Replacement characters come from hex digits, separators, signs, a point, a space and
            // a few letters.
            case 3:
                if (!fields[i].isEmpty())
                    fields[i][int(random.bounded(fields[i].size()))] = alphabet[int(random.bounded(alphabet.size()))];
                break;
            case 4: fields.insert(i, QString()); break;
            default: fields[i] += QString::number(random.bounded(100000u)); break;
            }
        }
        const QString text = fields.join(QLatin1Char(';'));
        const VtColor c(text);
        // Any text must give a spec within the enum, and an N-channel colour never holds more than
        // 8 channels.
        QVERIFY2(c.spec >= VtColor::Invalid && c.spec <= VtColor::NChannel, qPrintable(text));
        if (c.spec == VtColor::NChannel)
            QVERIFY2(c.ct.nch.count <= 8, qPrintable(text));
        // Whatever was read writes a text that reads back as the same form.
        if (c.spec != VtColor::Invalid)
            QCOMPARE(VtColor(c.aName()).spec, c.spec);
    }
}

QTEST_GUILESS_MAIN(TestColourText)
#include "tst_colourtext.moc"
