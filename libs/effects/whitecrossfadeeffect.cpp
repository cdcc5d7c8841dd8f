#include "whitecrossfadeeffect.h"

#include "crossfadeeffect.h"
#include "effectparameters.h"
#include "fixedwhiteeffect.h"
#include "group.h"
#include "mapmodel.h"
#include "vtcolorpickerutils.h"

WhiteCrossFadeEffect::WhiteCrossFadeEffect(MapModel* model, quint64 gid, QDomElement* element)
    : Effect(model, gid)
{
    m_type = QStringLiteral("White Cross Fade");
    load(element);
}

unsigned int WhiteCrossFadeEffect::getCycleTime() const
{
    return EffectParameters::periodMs(m_time);
}

void WhiteCrossFadeEffect::setTime(double seconds)
{
    if (!EffectParameters::storeFinite(m_time, seconds))
        return;
    announceCycleTime();
}

bool WhiteCrossFadeEffect::init()
{
    m_group = findGroup();
    m_nodes = m_group ? m_group->getCollapsedLightArray() : nullptr;
    noteMapGeneration();
    m_initialised = true;
    return true;
}

void WhiteCrossFadeEffect::internalUpdateLights()
{
    double f = 0.0;
    if (!m_nodes || !CrossFadeEffect::fadeFraction(m_time, getTotalElapsedTime(), &f))
        return;
    VtColor start = FixedWhiteEffect::whiteColor(m_inputTypeStart, m_temperatureStart, m_intensityStart,
                                                 m_warmStart, m_coolStart);
    VtColor end = FixedWhiteEffect::whiteColor(m_inputTypeEnd, m_temperatureEnd, m_intensityEnd, m_warmEnd,
                                               m_coolEnd);
    if (m_starttrans)
        start.setAlphaF(0.0);
    if (m_endtrans)
        end.setAlphaF(0.0);
    VtColor colour = VtColor::blend(start, end, f);
    QColor screen = VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(colour);
    applyTransparency(colour, screen);
    paintAll(m_nodes, colour, screen);
}

void WhiteCrossFadeEffect::load(QDomElement* element)
{
    if (!element || element->isNull())
        return;
    baseClassLoad(element);
    for (QDomNode node = element->firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QString text = textOf(node);
        switch (tagOf(node)) {
        case TagTemperatureStart:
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
        case TagStartTrans:
            m_starttrans = readFlag(text, false);
            break;
        case TagEndTrans:
            m_endtrans = readFlag(text, false);
            break;
        case TagTime:
            m_time = readDouble(text, 5.0);
            announceCycleTime();
            break;
        default:
            break;
        }
    }
}

QDomElement WhiteCrossFadeEffect::getDomElement(QDomDocument document)
{
    QDomElement element = document.createElement(QStringLiteral("effect"));
    baseClassGetDomElement(element);
    const auto add = [&element](const char* name, const QString& text) {
        appendTextElement(element, QString::fromLatin1(name), text);
    };
    // Temperatures and cools are read as signed numbers: written so, a
    // value read from "-1" loads again as itself.
    add("temperatureStart", QString::number(qint32(m_temperatureStart)));
    add("intensityStart", QString::number(m_intensityStart));
    add("inputTypeStart", QString::number(m_inputTypeStart));
    add("warmStart", QString::number(m_warmStart));
    add("coolStart", QString::number(qint32(m_coolStart)));
    add("temperatureEnd", QString::number(qint32(m_temperatureEnd)));
    add("intensityEnd", QString::number(m_intensityEnd));
    add("inputTypeEnd", QString::number(m_inputTypeEnd));
    add("warmEnd", QString::number(m_warmEnd));
    add("coolEnd", QString::number(qint32(m_coolEnd)));
    add("starttrans", QString::number(m_starttrans ? 1 : 0));
    add("endtrans", QString::number(m_endtrans ? 1 : 0));
    add("time", numberText(m_time));
    return element;
}
