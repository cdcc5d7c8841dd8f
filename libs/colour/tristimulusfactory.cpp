/*
 * Creates and caches the tristimulus tables in two maps keyed by profile id, one map per gamut.
 * getInstance() builds the singleton and calls populate(). That requests both gamuts of every id,
 * so each table is made from the built-in values and gets its polygon. It then streams the
 * fixture-profile XML through a ProfileHandler, which rewrites those same tables in place. Tables
 * are looked up after the id-0 remapping and are never removed or replaced, so the pointers handed
 * out stay valid.
 */
#include "tristimulusfactory.h"

#include "builtintristimulus.h"
#include "colourlogging.h"
#include "profilehandler.h"

#include <QDebug>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QObject>
#include <QXmlStreamReader>

// Q_INIT_RESOURCE must be called from outside any namespace.
static void registerFixtureProfiles()
{
    // Registers the compiled-in FixtureProfiles resource so that the ":/FixtureProfiles.xml" path
    // can be opened; the constructor calls this before populate() reads that path.
    Q_INIT_RESOURCE(FixtureProfiles);
}

TristimulusFactory* TristimulusFactory::s_instance = nullptr;

TristimulusFactory* TristimulusFactory::getInstance()
{
    if (!s_instance) {
        // Stored before populate(): the polygons, the resource reader and the
        // profile table it sets off all come back here for this instance.
        s_instance = new TristimulusFactory;
        s_instance->populate();
    }
    return s_instance;
}

TristimulusFactory::TristimulusFactory()
{
    registerFixtureProfiles();
}

QString TristimulusFactory::resourcePath()
{
    return QStringLiteral(":/FixtureProfiles.xml");
}

Tristimulus* TristimulusFactory::getTristimulus(ColorUtils::TintlockProfileID id,
                                                ColorUtils::ChannelConfiguration configuration,
                                                int gamut)
{
    // Example: id 0 with ConfigRGBW and gamut 1 is looked up as id 3 in the gamut-1 map, while id
    // 0 with ConfigRGB stays id 0.
    int effectiveId = id;
    if (id == ColorUtils::ProfileGenericRgb) {
        switch (configuration) {
        case ColorUtils::ConfigRGBAW: effectiveId = 1; break;
        case ColorUtils::ConfigRGBWW: effectiveId = 2; break;
        case ColorUtils::ConfigRGBW: effectiveId = 3; break;
        default: break;
        }
    }
    const int map = gamut == 1 ? 1 : 0;

    const auto it = m_tables[map].constFind(effectiveId);
    if (it != m_tables[map].constEnd())
        return it.value();

    const BuiltInTristimulus& builtIn = BuiltInTristimulus::forProfile(effectiveId);
    const BuiltInTristimulus::Values& values = *builtIn.gamut[map];
    // The table records the effective id, so its polygon comes from that id's gamut-0 table and
    // not from id 0's.
    auto* table = new Tristimulus(ColorUtils::TintlockProfileID(effectiveId));
    table->setX(QVector<double>(values.x, values.x + values.count));
    table->setY(QVector<double>(values.y, values.y + values.count));
    table->setZ(QVector<double>(values.z, values.z + values.count));
    QStringList names;
    // Channel names are translated when the table is first built, so later language changes do not
    // reach them.
    for (int i = 0; i < builtIn.names->count; ++i)
        names.append(QObject::tr(builtIn.names->names[i]));
    table->setChannelNames(names);

    // Entered before its polygon is computed: the computation asks for the
    // gamut-0 table of the same id, which may be this one.
    m_tables[map].insert(effectiveId, table);
    table->calculatePolygon();
    return table;
}

void TristimulusFactory::populate()
{
    // Walks every id so that both maps are complete before the resource is read and rewrites them.
    for (int id = 0; id <= ColorUtils::ProfileLast; ++id) {
        const auto profile = ColorUtils::TintlockProfileID(id);
        const ColorUtils::ChannelConfiguration configuration =
            ColorUtils::nChannelConfigurationForTintlockProfileID(profile);
        getTristimulus(profile, configuration, 0);
        getTristimulus(profile, configuration, 1);
    }
    readProfileResource(resourcePath());
}

bool TristimulusFactory::readProfileResource(const QString& path)
{
    QFile file(path);
    // Text mode converts line endings on reading. A failed open logs through the colour category
    // and leaves every table with its built-in values.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCDebug(lcColour, "could not open tintlock profile database");
        return false;
    }
    return parseXML(&file);
}

bool TristimulusFactory::parseXML(QIODevice* device)
{
    if (!device)
        return false;

    ProfileHandler handler(this);
    QXmlStreamReader reader(device);
    // QXmlStreamReader::atEnd() also turns true after an error, so a parse error ends the loop and
    // is reported below. Tokens other than start and end elements are skipped.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            // A refusal from the handler returns at once, without the error log below.
            if (!handler.startElement(reader.qualifiedName(), reader.attributes()))
                return false;
        } else if (reader.isEndElement()) {
            if (!handler.endElement(reader.qualifiedName()))
                return false;
        }
    }
    if (reader.hasError()) {
        const auto* file = qobject_cast<const QFileDevice*>(device);
        // The log names the file when the device is a file, and the default resource name
        // otherwise.
        const QString source = file ? QFileInfo(file->fileName()).fileName()
                                    : QStringLiteral("FixtureProfiles.xml");
        qWarning().noquote() << QStringLiteral("%1: parse error at line %2, column %3: %4")
                                    .arg(source)
                                    .arg(reader.lineNumber())
                                    .arg(reader.columnNumber())
                                    .arg(reader.errorString());
        return false;
    }
    return true;
}
