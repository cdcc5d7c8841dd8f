#pragma once

#include "colorutils.h"
#include "tristimulus.h"

#include <QMap>
#include <QString>

class QIODevice;

// The process-wide owner of every tristimulus table: two per profile id
// (gamut 0 Tintlock-calibrated, gamut 1 native), each built once from the
// built-in values and then overwritten in place by the fixture-profile
// resource. Never destroyed; tables are never replaced.
class TristimulusFactory
{
public:
    static TristimulusFactory* getInstance();

    // The table of the id for the gamut, built on first request; never null.
    // The configuration matters only for id 0 (RGBAW, RGBWW and RGBW are
    // served by the tables of ids 1, 2 and 3). A gamut other than 1 is
    // served as gamut 0.
    Tristimulus* getTristimulus(ColorUtils::TintlockProfileID id,
                                ColorUtils::ChannelConfiguration configuration, int gamut);

    // Builds both tables of ids 0..46, then reads the compiled-in resource.
    void populate();
    // Reads a fixture-profile file into the tables: populate() reads
    // resourcePath(); tests pass files of their own.
    bool readProfileResource(const QString& path);
    // Parses fixture-profile XML from the device into the tables. Profiles
    // whose end comes before an error keep the values read.
    bool parseXML(QIODevice* device);

    static QString resourcePath();

    TristimulusFactory(const TristimulusFactory&) = delete;
    TristimulusFactory& operator=(const TristimulusFactory&) = delete;

private:
    TristimulusFactory();

    static TristimulusFactory* s_instance;
    QMap<int, Tristimulus*> m_tables[2];
};
