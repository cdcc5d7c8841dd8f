#pragma once

#include <QPoint>
#include <QPointF>
#include <QPolygon>
#include <QPolygonF>
#include <QRect>
#include <QRectF>

#include <array>

namespace VtColorPickerLib {

// Which CCT and tint combinations the white picker can show. Greenish tints
// of warm whites fall outside the displayable colours, so the largest valid
// tint of each CCT below 3100 K is found by probing, and the valid area is
// the closed outline of all valid whites from 2000 K to 10000 K.
class CCTCoordinateValidator
{
public:
    // One iso-CCT line of the white picker and its label.
    struct IsoLineAttributes
    {
        int cct;
        // The line runs from tintFraction x -32767 to tintFraction x the
        // CCT's maximum valid tint.
        double tintFraction;
        bool drawLine;
        // Only when drawLine is also set.
        bool drawLabel;
        // The label stands beyond the line's upper end, else its lower end.
        bool labelAbove;
        int labelOffsetX;
        // Moves the label away from the line's end.
        int labelOffsetY;
    };

    static constexpr int NumIsoLines = 10;
    static const IsoLineAttributes m_isoLineAttributes[NumIsoLines];

    // Number of entries of the max-tint table: 2000 K to 3050 K in 10 K steps.
    static constexpr int MaxTintTableSize = 106;

    // Fills the max-tint table; the valid area stays empty until
    // calculateValidxyArea.
    CCTCoordinateValidator();

    static int getMinCCT();
    static int getMaxCCT();
    static int getCCTStepSize();
    static int getMinTint();
    static int getMaxTint();
    static int numIsoLines();
    // 1638: how far below the first displayable tint the table's entries lie.
    static int getMaxTintEdgePadding();

    // 32767 from 3100 K up, a straight ramp from 30965 at 3050 K, and the
    // table below that (a CCT below 2000 K takes the 2000 K entry).
    int getMaxValidTintForCCT(int cct) const;
    // The CCT limited to 2000..10000, then (CCT - 2000) / 10.
    static int getMaxTintLookupTableIndex(int cct);
    void createMaxTintLookupTable();

    // A record of zeros for an index outside 0..9.
    static IsoLineAttributes getIsoLineAttributes(int index);
    static IsoLineAttributes getMinCCTIsoLineAttributes();
    static IsoLineAttributes getMaxCCTIsoLineAttributes();

    // (0, 0) outside the CCT range.
    static QPointF getxyPointFromCCTAndTint(int cct, int tint);

    // Builds the valid area as chromaticities and as pixels of an image of
    // imageRect's size covering xyRect. 1806 vertices: top edge, 2000 K side,
    // bottom edge, 10000 K side; each side holds its tint-0 point twice.
    void calculateValidxyArea(const QRectF &xyRect, const QRect &imageRect);
    const QPolygonF &getValidxyArea() const { return m_validxyArea; }
    const QPolygon &getValidScreenBorder() const { return m_validScreenBorder; }

    // expanded: within 0.001 (CIE 1960 uv) of the area; otherwise inside the
    // area's polygon (odd-even rule).
    bool xypointIsWithinValidxyArea(const QPointF &point, bool expanded) const;
    bool xyPointIsWithinExpandedValidxyArea(const QPointF &point) const;
    // The point itself when inside the area, else the nearest vertex (the
    // first on a tie).
    QPointF getClosestxyPointInValidxyArea(const QPointF &point) const;
    // The nearest vertex of the pixel border, without a containment test.
    QPoint getClosestBasePointInValidxyScreenArea(const QPoint &point) const;
    bool pointIsWithinValidxyScreenArea(const QPoint &point) const;

private:
    void storeMaxValidTintForCCT(int cct);

    QPolygon m_validScreenBorder;
    QPolygonF m_validxyArea;
    QRectF m_xyRect;
    std::array<int, MaxTintTableSize> m_maxTintTable;
};

} // namespace VtColorPickerLib
