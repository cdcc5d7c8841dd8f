#pragma once

#include "vtcolor.h"

#include <QRectF>
#include <QString>
#include <QWidget>

class QDragEnterEvent;
class QDropEvent;
class QShortcut;
class QWheelEvent;

namespace Ui {
class RgbPickerWidget;
}

namespace VtColorPickerLib {

// The picker page for coloured light: the hue and saturation spectrum, the
// zoom grid and the tints-and-shades field in a splitter, the zoom control
// to their left, and the RGB and HSB slider groups below. The page keeps
// one colour: a user edit in any of the five editors is pushed into the
// four others and emitted once; a colour set by code or dropped is pushed
// into all five. Keeps the zoom level and the splitter layout in the
// application's default settings.
class RgbPickerWidget : public QWidget
{
    Q_OBJECT

public:
    static const QString ZoomLevelKey;     // "colorPickerZoomLevel"
    static const QString SplitterStateKey; // "colorPickerTopSplitterState"

    explicit RgbPickerWidget(QWidget* parent = nullptr);
    ~RgbPickerWidget() override;

    // Stored opaque; emits nothing.
    void setColor(VtColor color);
    VtColor getColor() const { return m_color; }
    void setDefaultColor();
    void reset();
    void loadSettings();
    void initializeZoom();
    void saveSettings();

    void setSpectrumEnabled(bool enabled);
    void setTintsAndShadesEnabled(bool enabled);
    void setSpectrumZoomEnabled(bool enabled);
    void setColorSelectorHighlightEnabled(bool enabled);
    void setRgbSlidersEnabled(bool enabled);

    void eventColorChanged(VtColor color, const QString& uid);
    void setHsbSpectrumWidgetColor(VtColor color);
    void setHsbTintsAndShadesWidgetColor(VtColor color);
    void setRGBSlidersWidgetColor(VtColor color);
    void setHSBSlidersWidgetColor(VtColor color);
    // The grid's setCenterColor when centre is true, its setColor otherwise.
    void setHsbSpectrumZoomWidgetColor(VtColor color, bool centre);
    void updateHsbSpectrumWidgetZoomArea();
    void initializeSpectrumSizing();
    void resetSpectrumSizing();
    void updateWidgetVisibilityAndSizing();
    void updateWidgetHighlightVisibility();

signals:
    void colorChanged(VtColor color, const QString& uid);

public slots:
    void zoomIn();
    void zoomOut();
    void onSpectrumColorChanged(VtColor color);
    void onTintsAndShadesColorChanged(VtColor color);
    void onSpectrumZoomColorChanged(VtColor color);
    void onRgbSlidersChanged(VtColor color);
    void onHsbSlidersChanged(VtColor color);
    void onSpectrumZoomLevelChanged(int level);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void initializeConnections();
    void initializeShortcuts();
    // A user edit: the page's colour, then the other editors in order.
    void takeUserColour(VtColor color);
    int shownSelectors() const;
    // Whether a dragged or dropped colour may land on this page.
    static bool acceptsColour(const VtColor& color);
    // The move action for a drag from this page, else the proposed one.
    void acceptDrag(QDropEvent* event);

    ::Ui::RgbPickerWidget* m_ui;
    bool m_spectrumEnabled = true;
    bool m_tintsAndShadesEnabled = true;
    bool m_spectrumZoomEnabled = true;
    VtColor m_color;
    VtColor m_displayColor;
    QShortcut* m_zoomInShortcut = nullptr;
    QShortcut* m_zoomInPlusShortcut = nullptr;
    QShortcut* m_zoomOutShortcut = nullptr;
};

} // namespace VtColorPickerLib
