#pragma once

#include "effecttype.h"

#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

struct CollapsedLightArray;
class Group;
class MapModel;
class QColor;
class QTextStream;
class VtColor;

// The base of every effect: the composite show effect and every leaf kind.
//
// It holds what all effects share: identity (type name, name, effect id),
// the group it plays on, priority and transparency, its window on the
// parent's timeline (begin, end, fade-in, fade-out) with the start and end
// rules the parent computes that window from, and its own clock (start time,
// current and previous frame time). Times are milliseconds; begin and end are
// on the parent's timeline.
//
// Accessors. Every field m_<name> is read with get<Name>() and written with
// set<Name>(), <Name> being the show-file element name with its words
// capitalised:
//   begin            getBegin / setBegin                 (int)
//   end              getEnd / setEnd                     (int)
//   fadein           getFadeIn / setFadeIn               (uint)
//   fadeout          getFadeOut / setFadeOut             (uint)
//   active flag      getActive / setActive               (bool)
//   initialised flag getInitialised / setInitialised     (bool)
//   model            getModel / setModel                 (MapModel*)
//   name             getName / setName                   (QString)
//   type             getType / setType                   (QString)
//   gid              getGid / setGid                     (quint64)
//   transparency     getTransparency / setTransparency   (double; see below)
//   priority         getPriority / setPriority           (quint32)
//   eid              getEid / setEid                     (int, -1 none)
//   starttype        getStartType / setStartType         (int)
//   startlinkeid     getStartLinkEid / setStartLinkEid   (int, -1 none)
//   startfixedtime   getStartFixedTime / setStartFixedTime (uint)
//   startlinkstart   getStartLinkStart / setStartLinkStart (bool)
//   startlinkoffset  getStartLinkOffset / setStartLinkOffset (double)
//   endtype          getEndType / setEndType             (int)
//   endlinkeid       getEndLinkEid / setEndLinkEid       (int, -1 none)
//   endfixedtime     getEndFixedTime / setEndFixedTime   (uint)
//   endlinkstart     getEndLinkStart / setEndLinkStart   (bool)
//   endlinkoffset    getEndLinkOffset / setEndLinkOffset (double)
//   endcyclecount    getEndCycleCount / setEndCycleCount (uint)
//   clock            getStartDateTime / setStartDateTime,
//                    getCurrentFrameTime / setCurrentFrameTime,
//                    getPreviousFrameTime / setPreviousFrameTime,
//                    getFrameNumber / setFrameNumber
// These are plain stores: none emits a signal, runs init() or recomputes
// times. Transparency has two values: the effect's own (getOwnTransparency,
// what the show file holds) and the current one the frames draw with, which
// a parent replaces every frame with its own and the fades. setTransparency
// sets both. Kinds name their own parameters the same way (getColor/setColor).
//
// A kind (see the contract in the comments of the virtual operations):
// builds the base with (model, gid), sets its own defaults and m_type, and
// calls load(element) last; init() fetches its group's arrays from the map,
// calls noteMapGeneration(), sets m_initialised and returns true;
// internalUpdateLights() draws one frame with m_priority and m_transparency
// as they are during the call. load() returns at once for a null element,
// runs baseClassLoad(), then walks the element's child nodes handling its
// own tags (tagOf/textOf and the read* helpers); getDomElement() creates an
// "effect" element, runs baseClassGetDomElement() on it and appends its own
// elements with appendTextElement(). FixedColorEffect is the model.
class Effect : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString m_type READ getType WRITE setType)
    Q_PROPERTY(int m_begin READ getBegin WRITE writeBeginProperty)
    Q_PROPERTY(int m_end READ getEnd WRITE setEnd)
    Q_PROPERTY(uint m_fadein READ getFadeIn WRITE setFadeIn)
    Q_PROPERTY(uint m_fadeout READ getFadeOut WRITE setFadeOut)

public:
    // Start rules
    static constexpr int StartFixed = 0;
    static constexpr int StartLinked = 1;
    // End rules
    static constexpr int EndFixed = 0;
    static constexpr int EndLinked = 1;
    static constexpr int EndCycles = 2;

    // Show-file element names: every reader looks an element's name up in
    // s_parseMap; a name not in it is TagUnknown.
    enum EffectTag : int {
        TagUnknown = 0,
        TagEffect = 1, TagType, TagName, TagEid,
        TagGid, TagTransparency, TagPriority, TagBegin,
        TagEnd, TagFadeIn, TagFadeOut, TagStartType,
        TagStartFixedTime, TagStartLinkEid, TagStartLinkStart, TagStartLinkOffset,
        TagEndType, TagEndFixedTime, TagEndLinkEid, TagEndLinkStart,
        TagEndLinkOffset, TagEndCycleCount, TagBrightness, TagLoop,
        TagColor, TagGroupOffset, TagReverseDir, TagReverseColor,
        TagStartColor, TagEndColor, TagStartTrans, TagEndTrans,
        TagTime, TagTemperature, TagIntensity, TagInputType,
        TagWarm, TagCool, TagAnimationDir, TagPreload,
        TagFps, TagXOffset, TagYOffset, TagScale,
        TagTransColor, TagTransEnabled, TagSmooth, TagImageFile,
        TagCycleTime, TagStartX, TagStartY, TagEndX,
        TagEndY, TagStartScale, TagEndScale, TagFadeTime,
        TagCycleCount, TagOffset, TagFgColor, TagBgColor,
        TagDecay, TagDensity, TagSparkleColor, TagSparkleTrans,
        TagFgTrans, TagBgTrans, TagWidth, TagFwdTail,
        TagRevTail, TagReverse, TagWrap, TagTemperatureStart,
        TagIntensityStart, TagInputTypeStart, TagWarmStart, TagCoolStart,
        TagTemperatureEnd, TagIntensityEnd, TagInputTypeEnd, TagWarmEnd,
        TagCoolEnd, TagCenterX, TagCenterY, TagCycleDir,
        TagRainbowDir, TagTwist, TagNumber, TagClockwise,
        TagText, TagFont, TagFontSize, TagBold,
        TagItalic,
    };
    static QHash<QString, EffectTag> s_parseMap;
    // Fills s_parseMap (it is also filled at start-up; calling again is harmless).
    static void initParseMap();

    Effect(MapModel* model, quint64 gid);
    ~Effect() override;

    // The effect's show-file element, created in document.
    virtual QDomElement getDomElement(QDomDocument document) = 0;
    virtual EffectType effectType() = 0;
    // Length of one cycle in ms. A setter that changes it calls
    // updateEndTime() when the end rule counts cycles, then emits
    // cycleTimeChanged(getCycleTime()).
    virtual unsigned int getCycleTime() const = 0;
    virtual QList<quint64> groupList();
    // Restarts the effect's clock at the current frame.
    virtual void resetStartDateTime();
    virtual void resetTransparency(double transparency);
    // Fetches the group and the light arrangement the kind walks from the
    // map; a group the map lacks leaves nothing to draw. Returns true.
    virtual bool init() = 0;
    // One frame; runs only while active, with the frame time stored.
    virtual void internalUpdateLights() = 0;
    // Recomputes m_end where the kind owns its end.
    virtual void updateEndTime();
    virtual void load(QDomElement* element) = 0;
    // Runs before a frame when the map's structure has changed since the
    // last init() or refresh, so that no kind walks an array of a deleted
    // record. Runs init(); a kind whose init() does more than fetch map data
    // overrides it to re-fetch only that.
    virtual void refreshFromMap();

    // The per-frame entry, from the engine or a parent.
    void updateLights(const QDateTime& frameTime, unsigned int frameNumber);
    // Whether this frame would give the lights exactly what the last
    // updateLights gave them; false unless a kind can tell. An engine that
    // repeats frames asks it before drawing.
    virtual bool repeatsLastFrame() const { return false; }
    // A frame the engine sends again instead of drawing: the clock moves on
    // as in updateLights; nothing is drawn.
    void repeatFrame(const QDateTime& frameTime, unsigned int frameNumber);

    // Clock. Each is 0 while a time it needs is not set and never negative.
    qint64 getTotalElapsedTime() const;
    qint64 getTotalElapsedTime(const QDateTime& t) const;
    qint64 getElapsedTime() const;
    qint64 getElapsedTime(const QDateTime& t) const;
    qint64 msecsTo(const QDateTime& a, const QDateTime& b) const;
    void setStartDateTime(const QDateTime& t) { m_startTime = t; }
    // Start time = previous frame time: during a frame the clock then reads
    // one frame interval.
    void setStartDateTime() { m_startTime = m_previousFrameTime; }

    // Show file. save writes getDomElement's element to the stream, each
    // element on a line of its own without indentation.
    void save(QTextStream& stream);
    // Takes other's base fields that a type change or a paste carries over:
    // name, gid, own transparency (also as the current one), priority, eid,
    // begin, end, the fades and the start and end rules. Plain stores, as
    // the setters are; the type, the model, the flags, the clock and every
    // kind's own parameters stay.
    void copyBaseFields(const Effect& other);

    // Appends the common elements, in the show file's order.
    void baseClassGetDomElement(QDomElement element);
    // The type text, or the effect's own kind name when the text names
    // another kind.
    QString savedTypeName();
    // Reads the common elements (a "gid" element runs init()); ignores the
    // rest. A null element does nothing.
    void baseClassLoad(QDomElement* element);

    // A colour's alpha word as a fraction, 0..1.
    static double alphaOf(const VtColor& colour);

    bool operator<(Effect& other) const { return m_priority < other.m_priority; }

    // Timing model: what a parent applies to this effect as its child. t is
    // the parent's getTotalElapsedTime() in the current frame.
    //
    // Begin from the start rule; startLink is the sibling whose eid is
    // m_startlinkeid (its own times computed first), or null when there is
    // none, which turns a linked rule into a fixed start at 0. Emits
    // beginChanged().
    void computeBegin(const Effect* startLink);
    // End from the end rule; endLink as for the begin (a missing one turns a
    // linked rule into a fixed duration of 0).
    void computeEnd(const Effect* endLink);
    // The end of a window of length ms from begin, held to the largest int:
    // no time wraps.
    static int windowEnd(int begin, quint32 length);
    // m_begin <= t < m_end, begin and end taken as unsigned.
    bool windowHolds(qint64 t) const;
    // A parent frame at parent time t: takes the parent's transparency,
    // opens the window (clock set to read t - begin, then windowOpened) or
    // closes it, and applies the fades inside it. Returns whether the
    // effect is active.
    // frameInterval: the time between two frames of play (ms), which the
    // window's opening needs; 0 when not known.
    bool applyParentFrame(qint64 t, const QDateTime& parentFrameTime, double parentTransparency,
                          quint32 frameInterval = 0);
    // Opens the window at a frame of frameTime with the clock reading
    // sinceBegin, then windowOpened. With a frame interval known, the
    // previous frame is one interval back, where play has it.
    void openWindow(qint64 sinceBegin, const QDateTime& frameTime, quint32 frameInterval);
    // The time between two frames of play (ms), which the engine hands to
    // what it plays; a show hands it on to each effect whose window it
    // opens. 0 while not known.
    void setFrameInterval(quint32 ms) { m_frameInterval = ms; }
    quint32 frameInterval() const { return m_frameInterval; }

    // Where play last started a cycle over before the frame at reading at,
    // for a clock that restarts from its previous frame at the first frame
    // reading length or more (the clock then reads one frame interval).
    // Readings count from the window's opening; frames fall every interval
    // ms on the frame at reading at. Without an interval, play's restarts
    // are taken as exact multiples of length, and none is due.
    struct CycleRestart
    {
        bool restarted = false;  // at least once before the frame at reading at
        qint64 origin = 0;       // the reading the clock restarted from last
        qint64 previousOrigin = 0;  // the one before it (0: the opening)
        bool due = false;        // the frame at reading at starts a cycle over
    };
    static CycleRestart lastCycleRestart(qint64 at, qint64 length, qint64 interval);
    // updateLights with the priority raised by the parent's for the call.
    void updateLightsAsChild(const QDateTime& frameTime, unsigned int frameNumber,
                             quint32 parentPriority);

    // Accessors (see the scheme above)
    int getBegin() const { return m_begin; }
    void setBegin(int begin) { m_begin = begin; }
    int getEnd() const { return m_end; }
    void setEnd(int end) { m_end = end; }
    uint getFadeIn() const { return m_fadein; }
    void setFadeIn(uint ms) { m_fadein = ms; }
    uint getFadeOut() const { return m_fadeout; }
    void setFadeOut(uint ms) { m_fadeout = ms; }
    bool getActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    bool getInitialised() const { return m_initialised; }
    void setInitialised(bool initialised) { m_initialised = initialised; }
    MapModel* getModel() const { return m_model; }
    void setModel(MapModel* model) { m_model = model; }
    QString getName() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString getType() const { return m_type; }
    void setType(const QString& type) { m_type = type; }
    quint64 getGid() const { return m_gid; }
    void setGid(quint64 gid) { m_gid = gid; }
    double getTransparency() const { return m_transparency; }
    void setTransparency(double transparency) { m_ownTransparency = m_transparency = transparency; }
    double getOwnTransparency() const { return m_ownTransparency; }
    quint32 getPriority() const { return m_priority; }
    void setPriority(quint32 priority) { m_priority = priority; }
    int getEid() const { return m_eid; }
    void setEid(int eid) { m_eid = eid; }
    int getStartType() const { return m_starttype; }
    void setStartType(int type) { m_starttype = type; }
    int getStartLinkEid() const { return m_startlinkeid; }
    void setStartLinkEid(int eid) { m_startlinkeid = eid; }
    uint getStartFixedTime() const { return m_startfixedtime; }
    void setStartFixedTime(uint ms) { m_startfixedtime = ms; }
    bool getStartLinkStart() const { return m_startlinkstart; }
    void setStartLinkStart(bool toStart) { m_startlinkstart = toStart; }
    double getStartLinkOffset() const { return m_startlinkoffset; }
    void setStartLinkOffset(double ms) { m_startlinkoffset = ms; }
    int getEndType() const { return m_endtype; }
    void setEndType(int type) { m_endtype = type; }
    int getEndLinkEid() const { return m_endlinkeid; }
    void setEndLinkEid(int eid) { m_endlinkeid = eid; }
    uint getEndFixedTime() const { return m_endfixedtime; }
    void setEndFixedTime(uint ms) { m_endfixedtime = ms; }
    bool getEndLinkStart() const { return m_endlinkstart; }
    void setEndLinkStart(bool toStart) { m_endlinkstart = toStart; }
    double getEndLinkOffset() const { return m_endlinkoffset; }
    void setEndLinkOffset(double ms) { m_endlinkoffset = ms; }
    uint getEndCycleCount() const { return m_endcyclecount; }
    void setEndCycleCount(uint count) { m_endcyclecount = count; }
    QDateTime getPreviousFrameTime() const { return m_previousFrameTime; }
    void setPreviousFrameTime(const QDateTime& t) { m_previousFrameTime = t; }
    QDateTime getCurrentFrameTime() const { return m_currentFrameTime; }
    void setCurrentFrameTime(const QDateTime& t) { m_currentFrameTime = t; }
    unsigned int getFrameNumber() const { return m_frameNumber; }
    void setFrameNumber(unsigned int frameNumber) { m_frameNumber = frameNumber; }
    QDateTime getStartDateTime() const { return m_startTime; }

signals:
    void cycleTimeChanged(uint newTime);
    void beginChanged();

protected:
    // Show-file helpers for the kinds' load() and getDomElement(). A reader
    // takes a child node's tag and text, and converts the text with the
    // C-locale readers below, which give the fallback when it does not parse.
    static EffectTag tagOf(const QDomNode& node);
    static QString textOf(const QDomNode& node);
    static quint32 readUInt(const QString& text, quint32 fallback);
    static qint32 readInt(const QString& text, qint32 fallback);
    static quint64 readULongLong(const QString& text, quint64 fallback);
    // Non-finite text ("inf", "nan") gives the fallback (EffectParameters).
    static double readDouble(const QString& text, double fallback);
    // True for a decimal integer other than 0.
    static bool readFlag(const QString& text, bool fallback);
    // A colour text; fallback when it does not parse (gives an Invalid colour).
    static VtColor readColour(const QString& text, const VtColor& fallback);
    // Appends <name>text</name> to parent.
    static void appendTextElement(QDomElement& parent, const QString& name, const QString& text);
    // Doubles as the show file writes them: 'g', six significant digits.
    static QString numberText(double value);

    // The map's group m_gid; null without a map or when the map lacks it.
    Group* findGroup() const;

    // After a change of the cycle time: recomputes the end of a cycles rule,
    // then emits cycleTimeChanged(getCycleTime()).
    void announceCycleTime();

    // A leaf kind's colours at the current transparency t: when t > 0 the
    // frame colour's alpha becomes its alpha x (1 - t), and the screen
    // colour's alpha the same (held to 0..1).
    void applyTransparency(VtColor& colour, QColor& screen) const;
    // Whether the lights' screen colours are wanted this frame: only a shown,
    // running simulation needs them, and working them out for every light
    // costs as much as the DMX output. Kinds skip making them when not.
    bool wantsScreenColours() const;
    // Gives every light of the node array (null entries skipped) the same
    // frame and (when wanted) screen colour at the current priority and transparency.
    void paintAll(const CollapsedLightArray* nodes, const VtColor& colour, const QColor& screen) const;
    // The same for the lights of one node (an index out of range does nothing).
    void paintNode(const CollapsedLightArray* nodes, int node, const VtColor& colour,
                   const QColor& screen) const;

    // Records that the kind's map data is current; init() calls it.
    void noteMapGeneration();

    // The clock reading at which a frame starts the kind's own cycle over
    // by restarting its clock from the previous frame (a film's end, a
    // colour sequence's end, a looping show's end, the next sparkle burst);
    // 0 for a kind that keeps no such cycle.
    virtual quint64 ownCycleLength() const { return 0; }
    // The parent has just opened the window at the frame of frameTime, the
    // clock reading sinceBegin (t - begin). The clock stands where play's
    // clock stands as that frame begins: on play's last restart of the
    // kind's cycle before it (lastCycleRestart). When the frame itself
    // starts the cycle over, the kind's own restart then runs in it, from
    // the previous frame as in play, and draws what play draws there. A
    // kind that keeps more of its own overrides it and calls this one.
    virtual void windowOpened(qint64 sinceBegin, const QDateTime& frameTime);
    // Moves the clock as windowOpened does and tells where it stands.
    CycleRestart standOnLastRestart(qint64 sinceBegin);

    // updateLights calls so far: a kind that tells repeated frames notes
    // the count it drew at.
    quint64 updateCount() const { return m_updateCount; }

    int m_begin = 0;
    int m_end = 0;
    uint m_fadein = 0;
    uint m_fadeout = 0;
    bool m_active = false;
    bool m_initialised = false;
    MapModel* m_model = nullptr;
    QString m_name = QStringLiteral("Unnamed Effect");
    QString m_type = QStringLiteral("Generic Effect");
    quint64 m_gid = 0;
    double m_transparency = 0.0;
    // What the file or the user gave; saving writes it, never the frame's fade.
    double m_ownTransparency = 0.0;
    quint32 m_priority = 0;
    int m_eid = -1;
    int m_starttype = StartFixed;
    int m_startlinkeid = -1;
    uint m_startfixedtime = 0;
    bool m_startlinkstart = true;
    double m_startlinkoffset = 0.0;
    int m_endtype = EndFixed;
    int m_endlinkeid = -1;
    uint m_endfixedtime = 0;
    bool m_endlinkstart = true;
    double m_endlinkoffset = 0.0;
    uint m_endcyclecount = 1;
    QDateTime m_previousFrameTime;
    QDateTime m_currentFrameTime;
    unsigned int m_frameNumber = 0;
    QDateTime m_startTime;

private:
    quint64 m_updateCount = 0;
    quint32 m_frameInterval = 0;

    // Writing m_begin through the property system announces it.
    void writeBeginProperty(int begin);
    void applyFades(qint64 t);

    // The map and generation the kind's map data was last fetched at.
    const MapModel* m_mapSeen = nullptr;
    quint64 m_mapGenerationSeen = 0;
};
