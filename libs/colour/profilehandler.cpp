/*
 * Reads a profile definition as stream events. A Profile start element clears the three
 * per-channel lists and records the profile index. Each Channel element inserts its XYZ triple,
 * its optional native triple and its name at the channel's index. A Profile end element rejects an
 * index outside -1..47. Otherwise it writes table 0, and table 1 only when every channel has a
 * native triple, into the factory's Tristimulus tables for that profile.
 */
#include "profilehandler.h"

#include "colorutils.h"
#include "colourlogging.h"
#include "tristimulusfactory.h"

#include <QDebug>
#include <QXmlStreamAttributes>

namespace {

// The accepted profile index range, inclusive at both ends.
constexpr int lowestProfileIndex = -1;
constexpr int highestProfileIndex = 47;

// Missing or non-numeric values read as 0.
double number(const QXmlStreamAttributes& atts, const char* name)
{
    return atts.value(QLatin1String(name)).toDouble();
}

// Splits the triples into X, Y and Z columns, keeping channel order. The polygon is computed only
// after all values and names are set.
void writeTable(Tristimulus* table, const QVector<QVector<double>>& triples,
                const QStringList& names)
{
    QVector<double> x, y, z;
    for (const QVector<double>& triple : triples) {
        x.append(triple.at(0));
        y.append(triple.at(1));
        z.append(triple.at(2));
    }
    table->setX(x);
    table->setY(y);
    table->setZ(z);
    table->setChannelNames(names);
    table->calculatePolygon();
}

} // namespace

ProfileHandler::ProfileHandler(TristimulusFactory* factory)
    : m_factory(factory)
{
}

bool ProfileHandler::startElement(const QStringRef& qName, const QXmlStreamAttributes& atts)
{
    if (qName == QLatin1String("Profile")) {
        m_channelValues.clear();
        m_nativeChannelValues.clear();
        m_channelNames.clear();
        // A missing or non-numeric index reads as 0.
        m_profileIndex = atts.value(QLatin1String("index")).toInt();
    } else if (qName == QLatin1String("Channel")) {
        readChannel(atts);
    }
    return true;
}

void ProfileHandler::readChannel(const QXmlStreamAttributes& atts)
{
    // Entries are inserted at the channel's index; one that would land
    // outside the lists is skipped.
    const int index = atts.value(QLatin1String("index")).toInt();
    // An index equal to the current size appends. For example, after two channels, index 2
    // appends, index 0 inserts in front, and index 5 is skipped.
    if (index < 0 || index > m_channelValues.size())
        return;

    m_channelValues.insert(index, {number(atts, "X"), number(atts, "Y"), number(atts, "Z")});
    QVector<double> native;
    if (atts.hasAttribute(QLatin1String("Xn")) && atts.hasAttribute(QLatin1String("Yn"))
        && atts.hasAttribute(QLatin1String("Zn")))
        native = {number(atts, "Xn"), number(atts, "Yn"), number(atts, "Zn")};
    // An empty native entry is still inserted, so all three lists keep the same positions.
    m_nativeChannelValues.insert(index, native);
    m_channelNames.insert(index, atts.value(QLatin1String("name")).toString());
}

bool ProfileHandler::endElement(const QStringRef& qName)
{
    if (qName != QLatin1String("Profile"))
        return true;
    if (m_profileIndex < lowestProfileIndex || m_profileIndex > highestProfileIndex) {
        qCDebug(lcColour, "invalid profile definition");
        // Nothing is written for a rejected profile, and false is returned to the caller.
        return false;
    }
    applyProfile();
    return true;
}

void ProfileHandler::applyProfile()
{
    // The index has already passed the range check in endElement.
    const auto id = ColorUtils::TintlockProfileID(m_profileIndex);
    const ColorUtils::ChannelConfiguration configuration =
        ColorUtils::nChannelConfigurationForTintlockProfileID(id);
    const QStringList names = m_channelNames.toList();

    // The factory table is chosen by profile id, channel configuration and 0, the measured set; 1
    // is the native set.
    writeTable(m_factory->getTristimulus(id, configuration, 0), m_channelValues, names);

    // The native table changes only when every channel carries a native
    // triple, so its values never shift against the channels.
    bool allNative = !m_nativeChannelValues.isEmpty();
    for (const QVector<double>& native : qAsConst(m_nativeChannelValues))
        allNative = allNative && native.size() == 3;
    if (allNative)
        writeTable(m_factory->getTristimulus(id, configuration, 1), m_nativeChannelValues, names);
}
