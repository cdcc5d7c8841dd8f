/*
 * Holds the parameters both sparkle kinds share and moves them to and from the show file's
 * "effect" element. load() reads the base fields first. It then walks the child elements by tag
 * and hands each colour text to the kind's hook, re-running init() after it. getDomElement()
 * writes the same tags back, with the colours from the kind's text hooks. The density and
 * cycle-time setters pass their values through SparkleLevels and EffectParameters before storing.
 */
#include "sparklebase.h"

#include "effectparameters.h"
#include "sparklelevels.h"

SparkleBase::SparkleBase(MapModel* model, quint64 gid)
    : Effect(model, gid)
{
}

unsigned int SparkleBase::getCycleTime() const
{
    return EffectParameters::periodMs(m_cycleTime);
}

void SparkleBase::setDensity(uint density)
{
    // Out-of-range values are clamped, not rejected: 0 becomes 1 and 5000 becomes 1000, so the
    // 1000 / density divisions in SparkleLevels never divide by 0.
    m_density = SparkleLevels::heldDensity(density);
}

void SparkleBase::setCycleTime(double seconds)
{
    // The announcement happens only when storeFinite reports that it stored the value.
    if (EffectParameters::storeFinite(m_cycleTime, seconds))
        announceCycleTime();
}

void SparkleBase::load(QDomElement* element)
{
    if (!element || element->isNull())
        return;
    baseClassLoad(element);
    for (QDomNode node = element->firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QString text = textOf(node);
        switch (tagOf(node)) {
        case TagDecay:
            // Written unsigned; a signed text such as "-1" wraps.
            m_decayRate = readUInt(text, quint32(readInt(text, 10)));
            break;
        case TagDensity:
            m_density = quint32(EffectParameters::readClampedInt(text, 10, 1, SparkleLevels::MaxDensity));
            break;
        case TagCycleTime:
            m_cycleTime = readDouble(text, 10.0);
            announceCycleTime();
            break;
        case TagSparkleColor:
            readSparkleColour(text);
            // In both shown kinds, init() zeroes the levels and draws a new first wait, so a file
            // with both colour tags initialises twice.
            init();
            break;
        case TagBgColor:
            readBgColour(text);
            init();
            break;
        case TagSparkleTrans:
            m_sparkleTransparency = readFlag(text, false);
            break;
        case TagBgTrans:
            m_bgTransparency = readFlag(text, false);
            break;
        default:
            break;
        }
    }
}

QDomElement SparkleBase::getDomElement(QDomDocument document)
{
    QDomElement element = document.createElement(QStringLiteral("effect"));
    baseClassGetDomElement(element);
    // load() dispatches by tag, so the order written here is not needed to read the file back.
    appendTextElement(element, QStringLiteral("decay"), QString::number(m_decayRate));
    appendTextElement(element, QStringLiteral("density"), QString::number(m_density));
    appendTextElement(element, QStringLiteral("cycletime"), numberText(m_cycleTime));
    appendTextElement(element, QStringLiteral("sparklecolor"), sparkleColourText());
    appendTextElement(element, QStringLiteral("bgcolor"), bgColourText());
    // Flags are written as 1 or 0, and load() reads them back with readFlag, defaulting to false.
    appendTextElement(element, QStringLiteral("sparkletrans"), QString::number(m_sparkleTransparency ? 1 : 0));
    appendTextElement(element, QStringLiteral("bgtrans"), QString::number(m_bgTransparency ? 1 : 0));
    return element;
}
