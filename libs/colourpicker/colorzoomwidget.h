#pragma once

#include "colorselectorwidget.h"
#include "vtcolor.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRectF>

class QResizeEvent;

namespace VtColorPickerLib {

// The geometry of a zoom grid: an odd number of 13-pixel colour squares on
// a 14-pixel pitch, centred in the widget on a dark panel, and the selected
// square counted in columns and rows from the centre square. Subclasses
// give the squares their colours and the moves their meaning.
class ColorZoomWidget : public ColorSelectorWidget
{
    Q_OBJECT

public:
    static constexpr int MaxSquares = 999;

    explicit ColorZoomWidget(QWidget* parent = nullptr);

    static int getSquareSize() { return 14; }
    static int getGridColorSize() { return 13; }
    static int getHighlightBorderSize() { return 6; }

    int zoomWidthInSquares() const;
    int zoomHeightInSquares() const;
    int maxGridXOffset() const;
    int maxGridYOffset() const;
    QPoint zoomCenter() const;
    QRect getBackgroundGridRect() const;

    void setSelectedSquareXOffset(int offset) { m_selectedX = offset; }
    int getSelectedSquareXOffset() const { return m_selectedX; }
    void setSelectedSquareYOffset(int offset) { m_selectedY = offset; }
    int getSelectedSquareYOffset() const { return m_selectedY; }
    void resetSelectedSquare();
    bool selectedSquareIsVisible() const;
    bool isPointOnGrid(QPoint point) const;
    void calculateSelectedColorGridOffsets(QPoint point, int& x, int& y) const;

    // The control beside the grid (not owned) gets the grid's height.
    void setZoomControlWidget(QWidget* control);
    void updateZoomControl();

    // Rings one pixel further out than other selectors', around the panel.
    void drawSelectedHighlightBorder(QPainter& painter, QRect r) override;

    void moveUp() override = 0;
    void moveDown() override = 0;
    void moveLeft() override = 0;
    void moveRight() override = 0;
    virtual QRectF getZoomArea() = 0;
    virtual void gridClicked(QPoint point) = 0;
    virtual bool isValidSquareAt(QPoint point) = 0;
    virtual int minNumZoomLevel() = 0;
    virtual int maxNumZoomLevel() = 0;
    virtual void setZoomLevel(int level) = 0;
    virtual int getZoomLevel() = 0;
    virtual void drawColumn(QPainter& painter, int column) = 0;
    virtual VtColor getColorInGrid(int x, int y) = 0;

    void drawGrid(QPainter& painter);
    void drawGridBackground(QPainter& painter);
    void drawGridHighlight(QPainter& painter);
    void drawGridHighlightShadow(QPainter& painter, QPoint centre);
    void drawGridHighlightSquare(QPainter& painter, QPoint centre);
    void drawGridHighlightOutline(QPainter& painter, QPoint centre);
    void drawDisabledOverlay(QPainter& painter);

signals:
    void zoomAreaChanged(QRectF zoomArea);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The squares' count along a side of this length: odd, at most 999, 0 or
    // less when not even one fits.
    static int squaresAlong(int length);
    // The rectangle of a square's colour, 13 by 13 pixels.
    QRect squareRect(int x, int y) const;

private:
    int m_selectedX = 0;
    int m_selectedY = 0;
    QPointer<QWidget> m_zoomControl;
};

} // namespace VtColorPickerLib
