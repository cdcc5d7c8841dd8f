/*
 * Fades each light of its group between two whites, each built by FixedWhiteEffect::whiteColor
 * from five parameters. The drawing is left to CrossFadeBase's drawFade. loadOwn and appendOwn
 * override the base's per-tag read and write for the ten white parameters of this type.
 */
#include "whitecrossfadeeffect.h"

#include "fixedwhiteeffect.h"

WhiteCrossFadeEffect::WhiteCrossFadeEffect(MapModel* model, quint64 gid, QDomElement* element)
    : CrossFadeBase(model, gid)
{
    m_type = QStringLiteral("White Cross Fade");
    load(element);
}

void WhiteCrossFadeEffect::internalUpdateLights()
{
    // Both whites are rebuilt every frame, so a plain setter store shows from the next frame.
    const VtColor start = FixedWhiteEffect::whiteColor(m_inputTypeStart, m_temperatureStart,
                                                       m_intensityStart, m_warmStart, m_coolStart);
    const VtColor end = FixedWhiteEffect::whiteColor(m_inputTypeEnd, m_temperatureEnd, m_intensityEnd,
                                                     m_warmEnd, m_coolEnd);
    drawFade(start, end, ScreenColour::OfBlend);
}

void WhiteCrossFadeEffect::loadOwn(EffectTag tag, const QString& text)
{
    switch (tag) {
    case TagTemperatureStart:
        // Temperatures and cools are read signed and stored as uint, so "-1" becomes 4294967295.
        // Intensity, input type and warm are read unsigned. Each default matches its member's
        // initial value.
        m_temperatureStart = uint(readInt(text, 255));
        break;
    case TagIntensityStart:
        m_intensityStart = readUInt(text, 50);
        break;
    case TagInputTypeStart:
        m_inputTypeStart = readUInt(text, 0);
        break;
    case TagWarmStart:
        m_warmStart = readUInt(text, 127);
        break;
    case TagCoolStart:
        m_coolStart = uint(readInt(text, 127));
        break;
    case TagTemperatureEnd:
        m_temperatureEnd = uint(readInt(text, 255));
        break;
    case TagIntensityEnd:
        m_intensityEnd = readUInt(text, 50);
        break;
    case TagInputTypeEnd:
        m_inputTypeEnd = readUInt(text, 0);
        break;
    case TagWarmEnd:
        m_warmEnd = readUInt(text, 127);
        break;
    case TagCoolEnd:
        m_coolEnd = uint(readInt(text, 127));
        break;
    // Any other tag leaves this effect unchanged.
    default:
        break;
    }
}

void WhiteCrossFadeEffect::appendOwn(QDomElement& element) const
{
    const auto add = [&element](const char* name, const QString& text) {
        appendTextElement(element, QString::fromLatin1(name), text);
    };
    // Temperatures and cools are read as signed numbers: written so, a
    // value read from "-1" loads again as itself.
    add("temperatureStart", QString::number(qint32(m_temperatureStart)));
    // Unsigned fields are written exactly as stored.
    add("intensityStart", QString::number(m_intensityStart));
    add("inputTypeStart", QString::number(m_inputTypeStart));
    add("warmStart", QString::number(m_warmStart));
    add("coolStart", QString::number(qint32(m_coolStart)));
    add("temperatureEnd", QString::number(qint32(m_temperatureEnd)));
    add("intensityEnd", QString::number(m_intensityEnd));
    add("inputTypeEnd", QString::number(m_inputTypeEnd));
    add("warmEnd", QString::number(m_warmEnd));
    add("coolEnd", QString::number(qint32(m_coolEnd)));
}
