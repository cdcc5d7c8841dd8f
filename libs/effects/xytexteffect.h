#pragma once

#include "effect.h"

#include <QColor>
#include <QFont>
#include <QImage>

#include <vector>

class Light;

// A line of text, rendered white on black in the chosen font, scrolled from
// right to left across the lights of its group. The lights are spread over
// a font-size square of text-image pixels; a light shows the foreground
// colour where the text under it is lit and the background colour elsewhere
// and outside the text image. Rendering needs a QGuiApplication; without
// one the text image stays empty.
class XYTextEffect : public Effect
{
    Q_OBJECT

public:
    XYTextEffect(MapModel* model, quint64 gid, QDomElement* element);

    QDomElement getDomElement(QDomDocument document) override;
    EffectType effectType() override { return TextType; }
    unsigned int getCycleTime() const override;
    // Renders the text, then takes the group's lights and spreads them over
    // the new text image.
    bool init() override;
    void internalUpdateLights() override;
    void load(QDomElement* element) override;
    // Takes the lights and their places again, keeping the clock and image.
    void refreshFromMap() override;

    // These store, then run init().
    QString getText() const { return m_text; }
    void setText(const QString& text);
    QString getFontName() const { return m_fontName; }
    void setFontName(const QString& family);
    uint getFontSize() const { return m_fontSize; }
    void setFontSize(uint pixels);
    bool getFontBold() const { return m_bold; }
    void setFontBold(bool bold);
    bool getFontItalic() const { return m_italic; }
    void setFontItalic(bool italic);
    QColor getFgColor() const { return m_fgColor; }
    void setFgColor(const QColor& colour);
    bool getFgTransparency() const { return m_fgTrans; }
    void setFgTransparency(bool transparent);
    QColor getBgColor() const { return m_bgColor; }
    void setBgColor(const QColor& colour);
    bool getBgTransparency() const { return m_bgTrans; }
    void setBgTransparency(bool transparent);

    bool getSmooth() const { return m_smooth; }
    void setSmooth(bool smooth) { m_smooth = smooth; }
    // Seconds; then the cycle notice. A non-finite value is ignored.
    void setCycleTime(double seconds);

    // Renders the text into the text image (empty for a text without extent).
    void repaintText();
    // The scroll position for the current frame time.
    void updateSettings();
    // The 3 by 3 mean around (x, y) as 0xFFRRGGBB; the pixel itself at the
    // image's edge.
    QRgb getSmoothedPixel(int x, int y) const;

    double getScrollPosition() const { return m_scroll; }
    QImage getTextImage() const { return m_textImage; }
    // Tests: replaces the text image and spreads the lights over it.
    void setTextImageForTest(const QImage& image);

private:
    void takeLights();
    void setupGeometry();

    QString m_text = QStringLiteral("Hello");
    QString m_fontName;
    uint m_fontSize = 100;
    bool m_bold = false;
    bool m_italic = false;
    bool m_smooth = false;
    double m_cycletime = 5.0;
    QColor m_fgColor = QColor(Qt::red);
    bool m_fgTrans = false;
    QColor m_bgColor = QColor(Qt::black);
    bool m_bgTrans = false;

    std::vector<Light*> m_lights;
    QFont m_font;
    QImage m_textImage; // RGB32
    int m_textWidth = 0;
    int m_textHeight = 0;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    std::vector<int> m_columns;
    std::vector<int> m_rows;
    double m_scroll = 0.0;
};
