#pragma once

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>

// A show with an Animation, for the maps whose group 513 holds all their
// lights (example.map, fixture.map): an amber wash on every light for 30 s
// and, over it from 5 s to 25 s, a film of four frames (red, green, blue,
// white) at 2 frames per second, unsmoothed: 2 s a loop.
namespace FilmShow {

constexpr int Begin = 5000;
constexpr int Loop = 2000;
constexpr int FrameLength = 500;

// The screen colour of frame i.
inline QString frameColour(int i)
{
    static const char* const colours[] = {"#ff0000", "#00ff00", "#0000ff", "#ffffff"};
    return QString::fromLatin1(colours[i % 4]);
}

// The frame play shows at show time ms, where the film plays, on frames
// every period ms from the show's start: the frame that reaches the film's
// end shows frame 0 and starts the film over from the frame before, one
// period short of a loop each time round.
inline QString colourAt(int ms, int period)
{
    int origin = Begin;
    for (int t = Begin; t <= ms; t += period) {
        if (t - origin < Loop)
            continue;
        origin = t - period;
        if (t == ms)
            return frameColour(0);
    }
    return frameColour((ms - origin) / FrameLength);
}

// Frames of one colour each, frame1.png on, made in folder (created when
// missing).
inline bool writeFrames(const QString& folder, const QStringList& colours)
{
    if (!QDir().mkpath(folder))
        return false;
    for (int i = 0; i < colours.size(); ++i) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(QColor(colours.at(i)));
        if (!image.save(folder + QStringLiteral("/frame%1.png").arg(i + 1), "PNG"))
            return false;
    }
    return true;
}

// The four frames, made in folder.
inline bool writeFrames(const QString& folder)
{
    return writeFrames(folder, {frameColour(0), frameColour(1), frameColour(2), frameColour(3)});
}

// The Animation's element, as the show file holds it.
inline QByteArray animationElement(const QString& framesFolder)
{
    return "<effect><type>Animation</type><name>Film</name><eid>2</eid><gid>513</gid>"
           "<priority>2</priority><begin>5000</begin><end>25000</end>"
           "<startfixedtime>5000</startfixedtime><endfixedtime>20000</endfixedtime>"
           "<animationdir>"
           + framesFolder.toUtf8()
           + "</animationdir><preload>0</preload><fps>2</fps><xoffset>0</xoffset>"
             "<yoffset>0</yoffset><scale>1</scale><transenabled>0</transenabled>"
             "<smooth>0</smooth></effect>";
}

// Writes the frames into folder/frames and the show to showFile.
inline bool write(const QString& folder, const QString& showFile)
{
    const QString frames = folder + QStringLiteral("/frames");
    if (!writeFrames(frames))
        return false;
    const QByteArray text = "<effect><type>Meta Effect</type><name>Film show</name>"
                            "<effect><type>Fixed Color</type><name>Amber wash</name><eid>1</eid>"
                            "<gid>513</gid><priority>1</priority><begin>0</begin><end>30000</end>"
                            "<endfixedtime>30000</endfixedtime><color>aRgb;1;0;#ffffffff96960000</color>"
                            "</effect>"
                            + animationElement(frames) + "</effect>";
    QFile file(showFile);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace FilmShow
