#pragma once

#include "colorcache.h"
#include "colorutils.h"
#include "geometry.h"
#include "lightkey.h"
#include "vtcolor.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class DeviceDictionary;
class MapModel;
class PropertyMapper;
class QDomDocument;
class QDomElement;
class QDomNode;

// One addressable light of the map: a fixture or one pixel node of one,
// wired to a port of a controller and occupying a run of DMX channels in
// that port's buffer. It keeps its device settings as a table of user-form
// property values keyed by property name, and derives from them how many
// channels and bytes it takes and which colour profile it uses.
class Light : public QObject
{
    Q_OBJECT

public:
    // LED chemistries that the configuration rules single out.
    enum : uint {
        ChemistryRgb = 0,
        ChemistryRgbRgb = 253,
        ChemistryRgbWww = 254,
    };

    // One conversion result: the channel bytes of a colour for one set of
    // output settings (at most 5 channels of 2 bytes, doubled for Stride).
    using LightBuffer = ColorCache::Buffer;

    // Conversion results shared by every light: least recently used first
    // out, 10000 entries. Never cleared by the lights.
    static constexpr int ColorCacheCapacity = 10000;
    static ColorCache s_colorCache;

    // The colour-to-channel-bytes conversion, as the output calls it.
    using DmxConverter = void (*)(VtColor& colour, bool tintlock, int channelCount, int bytesPerChannel,
                                  unsigned char* out, int curveDirect, int curveConverted,
                                  ColorUtils::TintlockProfileID profile, int ioMode);
    // Test seam: replaces the conversion; null restores the real one.
    static void setDmxConverter(DmxConverter converter);
    static DmxConverter dmxConverter();

    // Child tags of the map-file element "l"; short and long forms share a
    // value, and a tag the table lacks looks up as 0.
    enum LightTag {
        TagLight = 1,
        TagName = 2,
        TagController = 3,
        TagFixtureCode = 4,
        TagFixture = 5,
        TagSelf = 6,
        TagPort = 7,
        TagLightNumber = 8,
        TagX = 9,
        TagY = 10,
        TagZ = 11,
        TagQ0 = 12,
        TagQ1 = 13,
        TagQ2 = 14,
        TagQ3 = 15,
        TagChannel = 16,
        TagSerialNumber = 17,
        TagTintlockProfileId = 21,
        TagTintlockIoMode = 22,
        TagProperties = 26,
    };
    static const QHash<QString, LightTag> s_parseMap;
    static QHash<QString, LightTag> initParseMap();

    explicit Light(QDomElement* element = nullptr);
    ~Light() override;

    // Orders lights by their controller's IP address (as a number), port,
    // "DMX Address" and serial number; false when either controller cannot
    // be found (or the light has no map).
    virtual bool operator<(Light& other);

    // Reads the light's map-file element; a null element does nothing.
    // Texts that do not parse give the field's fallback.
    void load(QDomElement* element);
    // The element "l" for this light, made in document but not inserted.
    QDomElement getDomElement(QDomDocument document) const;

    void setMap(MapModel* map);
    MapModel* map() const { return m_map; }

    // Identity and wiring
    quint64 uid() const { return m_uid; }
    QString name() const { return m_name; }
    quint64 serialNumber() const { return m_serialNumber; }
    QString getSerialNumberString() const;
    int channel() const { return m_channel; }
    uchar portNumber() const { return m_port; }
    uint lightNumber() const { return m_lightNumber; }
    quint64 controllerUID() const { return m_controllerUid; }
    quint64 fixtureUID() const { return m_fixtureUid; }
    int fixtureCode() const { return m_fixtureCode; }
    Geometry geometry() const { return m_geometry; }

    // Output configuration
    uint getDimmingCurve() const { return m_dimmingCurve; }
    uint getResolution() const { return m_resolution; }
    uint getColorControlMode() const { return m_colorControlMode; }
    uint getLedChemistry() const { return m_ledChemistry; }
    bool getStrideMultiChannelEnabled() const { return m_strideMultiChannel; }
    int getTalloInputMode() const { return m_talloInputMode; }
    ColorUtils::TintlockProfileID getTintlockProfileId() const { return m_tintlockProfileId; }
    ColorUtils::IOModeID getTintlockIoMode() const { return m_tintlockIoMode; }
    bool getTintlockEnabled() const { return m_tintlockEnabled; }
    uint getTintlockEnabledMapValue() const { return m_tintlockEnabled ? 4u : 0u; }
    int getChannelCount() const { return m_channelCount; }
    int getRawChannelCount() const { return m_rawChannelCount; }
    int getBytesPerChannel() const { return m_bytesPerChannel; }
    QString getLightNamePrefix() const { return m_namePrefix; }
    int getPriority() const { return m_priority; }
    // The light's last channel (zero-based), after a recompute.
    int getMaxChannel();
    bool supportsClone() const { return true; }

    void setUID(quint64 uid);
    void setChannel(int channel);
    void setSerialNumber(quint64 serialNumber);
    void setName(const QString& name);
    void setLightNumber(uint number);
    void setPortNumber(uchar port);
    void setControllerUID(quint64 uid);
    void setFixtureUID(quint64 uid);
    void setFixtureCode(int code);
    void setLightNamePrefix(const QString& prefix);
    void setTintlockProfileId(int id);
    void setTintlockIoMode(int mode);
    // Announces a move only when x or y changed.
    void setGeometry(const Geometry& geometry);
    void setResolution(uint resolution);
    void setColorControlMode(uint mode);
    void setLedChemistry(uint chemistry);
    void setTalloInputMode(int mode);
    void setDimmingCurve(uint curve);
    void setStrideMultiChannelEnabled(bool enabled);
    // 4 (the property map's "Enabled") enables, any other value disables.
    void setTintlockEnabled(uint value);
    void setPriority(int priority)
    {
        m_priority = priority;
        m_frameStateReset = false;
        noteOutputChange();
    }

    // Property table (user-form values keyed by property name)
    QStringList getPropertiesList() const { return m_properties.keys(); }
    QString getProperty(const QString& name) const { return m_properties.value(name); }
    bool hasProperty(const QString& name) const { return m_properties.contains(name); }
    bool removeProperty(const QString& name) { return m_properties.remove(name) > 0; }
    void setProperty(const QString& name, const QString& value);
    // Applies one table entry to the fields it drives, as the stored rows of
    // LightPropertyTable say.
    void processProperties(const QString& name);
    void resetPropertyValues();
    void recomputeLightConfiguration();

    // The settings the light takes from its interface and its device: its
    // channel, its property table and the output settings they drive. Work
    // that writes them and is then abandoned (an interface's new resolution
    // moves its lights' channels) takes them first and puts them back whole.
    struct Settings
    {
        int channel = 0;
        QHash<QString, QString> properties;
        uint resolution = 1;
        uint dimmingCurve = 0;
        uint colorControlMode = 0;
        uint ledChemistry = ChemistryRgb;
        bool strideMultiChannel = false;
        int talloInputMode = 1;
        bool tintlockEnabled = false;
        ColorUtils::TintlockProfileID tintlockProfileId = ColorUtils::ProfileGenericRgb;
        ColorUtils::IOModeID tintlockIoMode = ColorUtils::IOModeRgb;
        int channelCount = 3;
        int rawChannelCount = 3;
        int bytesPerChannel = 1;
    };
    Settings settings() const;
    // Exactly as taken, without working anything out again; the interface's
    // buffer size is the interface's to put back.
    void restoreSettings(const Settings& saved);

    // False for an RDM device whose DMX footprint is 0.
    bool isFixture() const;
    void copySyncProperties(Light* other);
    void copyProperties(Light* other);
    // A copy with a fresh uid of this light's map; null without a map. The
    // caller owns it.
    Light* clone();

    // Lights are packed side by side (LightArena), for the walks of every
    // frame.
    static void* operator new(std::size_t size);
    static void operator delete(void* pointer, std::size_t size) noexcept;

    // A walk over many lights in a frame calls this for the light
    // FramePrefetchAhead places ahead of the one it works on, so that the
    // lines of the light's frame state that the walk touches arrive while
    // it is busy, instead of one miss after another. Each walk asks only
    // for the lines it reads: at 15,000 lights the walks are bound by how
    // many lines memory delivers.
    enum FrameLines : unsigned {
        FlagsLine = 1,  // the reset flags, priorities, channel and output settings
        ColourLine = 2, // the frame colour
        OutputLine = 4, // the last output colour
        ScreenLine = 8, // the output bytes and the screen colours
        EffectLines = FlagsLine | ColourLine,
        OutputWalkLines = FlagsLine | ColourLine | OutputLine | ScreenLine,
        SimulationLines = FlagsLine | ColourLine | ScreenLine,
    };
    static constexpr int FramePrefetchAhead = 8;
    void prefetchFrameState(unsigned lines) const
    {
        if (lines & FlagsLine)
            __builtin_prefetch(&m_frameStateReset, 1);
        if (lines & ColourLine)
            __builtin_prefetch(&m_frameColor, 1);
        if (lines & OutputLine)
            __builtin_prefetch(&m_lastOutputColor, 1);
        if (lines & ScreenLine)
            __builtin_prefetch(m_outputBytes, 1);
    }
    static void prefetchFrameState(Light* const* lights, int count, int index, unsigned lines)
    {
        if (index < count && lights[index])
            lights[index]->prefetchFrameState(lines);
    }

    // Frame colour state. Within a frame the first colour is laid over
    // opaque black, a higher priority is laid over what the light holds,
    // equal priorities are averaged and lower ones are ignored.
    void addVtColorProperty(const VtColor& colour, int priority, double, double);
    void setScreenColor(const QColor& colour, int priority);
    bool hasVtColor() const { return m_frameColor.spec != VtColor::Invalid; }
    const VtColor& getVtColor() const { return m_frameColor; }
    VtColor& getWriteableVtColor()
    {
        m_frameStateReset = false;
        noteOutputChange();
        return m_frameColor;
    }
    void setVtColor(const VtColor& colour)
    {
        m_frameColor = colour;
        m_frameStateReset = false;
        noteOutputChange();
    }
    bool hasScreenColor() const { return m_screenColor.isValid(); }
    QColor getScreenColor() const { return m_screenColor; }
    // Scales the frame colour's HSV value.
    void setBrightness(double factor);
    void setTransparency(double alpha);
    // Puts the per-frame reset state in place: opaque black, nothing received.
    // A light that has not changed since its last reset is left as it is,
    // so the map's reset of every light after its controllers reset theirs
    // costs each light one reset a frame.
    void resetProperties();
    // true: sets the frame colour aside and resets; false: lays the colour
    // set aside over the frame colour and forgets it.
    void postProcessProperties(bool hold);
    // Writes the light's channel bytes into buffer at its channel; nothing
    // for an Invalid colour or channels that do not fit.
    void outputProperties(uchar* buffer, int length);
    // Reads the light's channel bytes back into the frame colour.
    void inputProperties(uchar* buffer, int length);

    // Rises with every change, to any light, that can alter what a frame's
    // output writes: a frame colour written, or an output setting, channel
    // or port changed (resets and the output itself leave it). While it
    // stands still, lights that were reset give the bytes they gave.
    static quint64 outputRevision() { return s_outputRevision; }

signals:
    void msg(QString s);
    void updatedLight(qulonglong uid);
    void updatedLightPosition(qulonglong uid);
    void updatedLightProperty(qulonglong, QString, QString);

private:
    static void noteOutputChange() { ++s_outputRevision; }
    static quint64 s_outputRevision;

    // The "properties" child of the element: device tokens to user-form values.
    void loadProperties(const QDomNode& properties);
    // The device's token lists joined, with "LED_CHEMISTRY" at the end when
    // none of them names it.
    QStringList candidateTokens() const;
    void setPropertyToUserForm(const QString& name, uint value);
    void foldStartupChannel(const QString& name);
    // The output state follows the output settings: a fresh cache key and
    // no reuse of bytes made with the old settings. Every change of a
    // setting that the key holds ends here.
    void renewOutputState();
    // Fills the output bytes for the frame colour (a cache miss).
    void convertOutputBytes();

    // What every frame reads and writes comes first, in four cache lines
    // (lights are 64-byte aligned in their blocks, LightArena): a frame
    // walks every light several times (effects, output, reset, simulation),
    // and each line of a light that a walk touches costs memory traffic.
    // The walks prefetch the lines they need (prefetchFrameState); keep the
    // fields in their lines, and the colder ones below.
    //
    // Line 1, after the object's own 16 bytes: the flags and numbers. Every
    // change of the fields that the reset sets clears m_frameStateReset.
    bool m_frameStateReset = false;
    bool m_firstColorPending = true;
    bool m_firstScreenColorPending = true;
    // The last opaque screen input below is known.
    bool m_opaqueScreenKnown = false;
    uchar m_port = 0;
    int m_priority = 0;
    quint32 m_equalPriorityCount = 0;
    int m_screenPriority = 0;
    int m_channel = 0;
    int m_channelCount = 3;
    // Bytes one output writes (within the output bytes); follows the key.
    int m_outputSize = 0;
    // What the simulation reads with the screen colour.
    int m_rawChannelCount = 3;
    uint m_ledChemistry = 0;
    ColorUtils::TintlockProfileID m_tintlockProfileId = ColorUtils::ProfileGenericRgb;
    ColorUtils::IOModeID m_tintlockIoMode = ColorUtils::IOModeRgb;
    // Lines 2 and 3: the frame colour, and the colour last output.
    VtColor m_frameColor;
    VtColor m_lastOutputColor;
    // Line 4: the output bytes and the screen colours.
    static constexpr int OutputBytesSize = 20;
    uchar m_outputBytes[OutputBytesSize] = {};
    QColor m_screenColor;
    // The last opaque RGB colour that set the screen colour alone (as its
    // 16-bit components), and what it gave: a steady show hands a light the
    // same colour every frame.
    QColor m_opaqueScreenOutput;
    QRgba64 m_opaqueScreenInput = QRgba64();

    VtColor m_heldColor;
    quint64 m_uid = 0;
    MapModel* m_map = nullptr;

    QString m_name = QStringLiteral("Default Light");
    uint m_lightNumber = 0;
    quint64 m_controllerUid = 0;
    quint64 m_fixtureUid = 0;
    int m_fixtureCode = 0;
    Geometry m_geometry;
    uint m_dimmingCurve = 0;
    uint m_resolution = 1;
    uint m_colorControlMode = 0;
    QString m_namePrefix;
    QHash<QString, QString> m_properties;
    PropertyMapper* m_propertyMapper = nullptr;
    DeviceDictionary* m_deviceDictionary = nullptr;
    quint64 m_serialNumber = 4294967295ULL;
    int m_bytesPerChannel = 1;
    bool m_tintlockEnabled = false;
    bool m_strideMultiChannel = false;
    int m_talloInputMode = 1;

    // The channels the conversion is asked for; follows the key.
    int m_convertedChannels = 0;
    // The output cache key (the hot output state is at the front).
    LightKey m_currentKey;
};
