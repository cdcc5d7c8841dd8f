#pragma once

#include "effect.h"
#include "vtcolor.h"

#include <QByteArray>
#include <QImage>
#include <QStringList>

#include <vector>

class Light;

// A folder of still images played as a looping film over the lights of its
// group: each frame is laid over the rectangle the group's lights span, and
// each light takes the pixel under it. Frames follow in natural file-name
// order at a set rate; they can be decoded once in advance (preload) and
// blended with their neighbours (smooth), and one colour can be made
// transparent. Frames are read at init() (the form's Load); an effect read
// from a show file reads them once the whole element is read, when its
// group is in the map (otherwise at the init() a map load runs).
class FlashEffect : public Effect
{
    Q_OBJECT

public:
    // Frames per second are held to this range (the frame period stays at
    // least 1 ms).
    static constexpr uint MinFps = 1;
    static constexpr uint MaxFps = 1000;

    FlashEffect(MapModel* model, quint64 gid, QDomElement* element);

    QDomElement getDomElement(QDomDocument document) override;
    EffectType effectType() override { return AnimationType; }
    unsigned int getCycleTime() const override;
    bool init() override;
    void internalUpdateLights() override;
    void load(QDomElement* element) override;
    // Takes the group's lights again and reloads the frames (new sampling
    // positions), keeping the clock.
    void refreshFromMap() override;

    QString getAnimationDir() const { return m_animationdir; }
    // The folder is read again only at the next init().
    void setAnimationDir(const QString& folder);
    bool getPreload() const { return m_preload; }
    void setPreload(bool preload);
    uint getFps() const { return m_fps; }
    void setFps(uint fps);
    double getXOffset() const { return m_xoffset; }
    void setXOffset(double pixels);
    double getYOffset() const { return m_yoffset; }
    void setYOffset(double pixels);
    double getScale() const { return m_scale; }
    void setScale(double scale);
    VtColor getTransparentColor() const { return m_transcolor; }
    // Stored when its text form differs from the stored colour's.
    void setTransparentColor(const VtColor& colour);
    bool getTransparencyEnabled() const { return m_transenabled; }
    void setTransparencyEnabled(bool enabled) { m_transenabled = enabled; }
    bool getSmooth() const { return m_smooth; }
    void setSmooth(bool smooth) { m_smooth = smooth; }

    QString getFrameCount() const { return QString::number(m_frameCount); }
    QString getImageSize() const { return m_imageSizeText; }
    QString getOutputSize() const { return m_outputSizeText; }
    int getCurrentFrame() const { return m_currentFrame; }

    // a precedes b in natural order (digit runs by their value).
    static bool compareFileNames(const QString& a, const QString& b);

public slots:
    void handleLoadClicked();
    void loadFrames();

signals:
    void updateFrameCount(QString frameCount);
    void updateImageSize(QString imageSize);
    void updateOutputSize(QString outputSize);
    void initializeProgressDialog(int count);
    void updateProgressDialog(int count);

protected:
    // The film's length in whole frame periods.
    quint64 ownCycleLength() const override;

private:
    // The show-file reading of load(), init() leaving the frames unread.
    void readElement(QDomElement* element);
    // Milliseconds a frame is shown (at least 1).
    quint32 framePeriod() const;
    void takeLights();
    void setupGeometry(const QImage& image);
    // Three bytes (red, green, blue) per light; black where a light's
    // position is outside the image or not known.
    QByteArray getFrameData(const QImage& image) const;
    QByteArray decodeAndSample(int frame) const;
    void clearFrames();

    QString m_animationdir;
    bool m_preload = false;
    uint m_fps = 40;
    double m_xoffset = 0.0;
    double m_yoffset = 0.0;
    double m_scale = 1.0;
    VtColor m_transcolor;
    bool m_transenabled = false;
    bool m_smooth = true;

    QStringList m_frameNames;
    QString m_prefix;
    int m_frameCount = 0;
    int m_currentFrame = 0;
    std::vector<QByteArray> m_frames;
    Light** m_lights = nullptr;
    int m_lightCount = 0;
    std::vector<int> m_columns;
    std::vector<int> m_rows;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    QString m_imageSizeText;
    QString m_outputSizeText;
    bool m_loaded = false;
    // While load() reads an element, init() leaves the frames unread; they
    // are read once the whole element is.
    bool m_readingElement = false;
};
