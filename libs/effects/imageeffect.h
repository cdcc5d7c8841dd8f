#pragma once

#include "effect.h"
#include "vtcolor.h"

#include <QImage>

#include <vector>

class Light;

// One image moved and zoomed across the lights of its group. The layout is
// cut into 12-unit cells around the group's centre, one cell per image
// pixel at zoom 1; during each cycle the image point under the centre moves
// from the start to the end position while the zoom goes from the start to
// the end scale. Lights outside the image show the background colour.
class ImageEffect : public Effect
{
    Q_OBJECT

public:
    ImageEffect(MapModel* model, quint64 gid, QDomElement* element);

    QDomElement getDomElement(QDomDocument document) override;
    EffectType effectType() override { return ImageScrollType; }
    unsigned int getCycleTime() const override;
    bool init() override;
    void internalUpdateLights() override;
    void load(QDomElement* element) override;
    // Takes the group's lights and cells again, keeping the clock.
    void refreshFromMap() override;

    QString getImageFile() const { return m_imagefile; }
    // Stores the path and decodes the image at once.
    void setImageFile(const QString& path);
    // Seconds; then the cycle notice. Non-finite values are ignored here and
    // by the other double setters.
    void setCycleTime(double seconds);
    double getStartX() const { return m_startx; }
    void setStartX(double pixels);
    double getStartY() const { return m_starty; }
    void setStartY(double pixels);
    double getEndX() const { return m_endx; }
    void setEndX(double pixels);
    double getEndY() const { return m_endy; }
    void setEndY(double pixels);
    double getStartScale() const { return m_startscale; }
    void setStartScale(double scale);
    double getEndScale() const { return m_endscale; }
    void setEndScale(double scale);
    bool getSmooth() const { return m_smooth; }
    void setSmooth(bool smooth) { m_smooth = smooth; }
    VtColor getTransparentColor() const { return m_transcolor; }
    void setTransparentColor(const VtColor& colour) { m_transcolor = colour; }
    bool getTransparencyEnabled() const { return m_transenabled; }
    void setTransparencyEnabled(bool enabled) { m_transenabled = enabled; }
    VtColor getBackgroundColor() const { return m_bgcolor; }
    void setBackgroundColor(const VtColor& colour) { m_bgcolor = colour; }

    // "<width> x <height>" of the decoded image.
    QString getImageSize() const;
    // The group's size in cells; "0 x 0" before the first set-up.
    QString getOutputSize() const;
    // Decodes the file again (when the group exists) and sets up the cells.
    void handleLoadClicked();

signals:
    void updateImageSizeLabel(QString s);
    void updateOutputSizeLabel(QString s);

private:
    void takeLights();
    void loadImage();
    void setupGeometry();
    // A pixel as 0xAARRGGBB, or fallback outside the image.
    QRgb pixelOr(qint64 x, qint64 y, QRgb fallback) const;
    bool insideImage(qint64 x, qint64 y) const;

    QString m_imagefile;
    double m_cycletime = 5.0;
    double m_startx = 0.0;
    double m_starty = 0.0;
    double m_endx = 0.0;
    double m_endy = 0.0;
    double m_startscale = 1.0;
    double m_endscale = 1.0;
    bool m_smooth = true;
    VtColor m_transcolor;
    bool m_transenabled = false;
    VtColor m_bgcolor;

    QImage m_image; // ARGB32
    bool m_loaded = false;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    Light** m_lights = nullptr;
    int m_lightCount = 0;
    std::vector<int> m_cellColumns;
    std::vector<int> m_cellRows;
    bool m_boundsKnown = false;
    double m_minX = 0.0;
    double m_minY = 0.0;
    double m_maxX = 0.0;
    double m_maxY = 0.0;
};
