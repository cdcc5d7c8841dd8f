#pragma once

#include <QString>
#include <QStringRef>
#include <QVector>

class QXmlStreamAttributes;
class TristimulusFactory;

// Reads the fixture-profile XML one "Profile" element at a time and
// overwrites that profile's tables in place when the element ends.
// Elements are matched by qualified name, case-sensitively; anything else is
// ignored. Returning false stops the parse.
class ProfileHandler
{
public:
    explicit ProfileHandler(TristimulusFactory* factory);

    bool startElement(const QStringRef& qName, const QXmlStreamAttributes& atts);
    // False for a profile index outside -1..47.
    bool endElement(const QStringRef& qName);

private:
    void readChannel(const QXmlStreamAttributes& atts);
    void applyProfile();

    TristimulusFactory* m_factory;
    int m_profileIndex = 0;
    QVector<QVector<double>> m_channelValues;
    // Aligned with the channels: an empty entry for a channel that lacks
    // one of "Xn", "Yn", "Zn".
    QVector<QVector<double>> m_nativeChannelValues;
    QVector<QString> m_channelNames;
};
