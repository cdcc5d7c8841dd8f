/*
 * Holds up to three lookup tables, all owned by the curve. The 8-bit forward table and the 16-bit
 * table come together from 256 points. The 8-bit reverse table is derived from the forward one the
 * first time it is needed. A curve without tables returns each clamped level unchanged.
 */
#include "curve.h"

#include <QtGlobal>

Curve::Curve() = default;

Curve::~Curve()
{
    // delete[] on a null pointer does nothing, so a curve that never built its tables is destroyed
    // without harm.
    delete[] m_lut8;
    delete[] m_reverseLut8;
    delete[] m_lut16;
}

void Curve::applyCurve(int level, unsigned char* out, bool forward)
{
    Q_CHECK_PTR(out);
    level = qBound(0, level, 255);
    if (!m_lut8) {
        *out = static_cast<unsigned char>(level);
    } else if (forward) {
        *out = m_lut8[level];
    } else {
        // Builds the reverse table on the first reverse lookup, so this overload cannot be const.
        if (!m_reverseLut8)
            createReverseCurve(nullptr);
        *out = m_reverseLut8[level];
    }
}

void Curve::applyCurve(int level, unsigned short* out) const
{
    Q_CHECK_PTR(out);
    level = qBound(0, level, 65535);
    *out = m_lut16 ? m_lut16[level] : static_cast<unsigned short>(level);
}

// Builds nothing: the base curve keeps no tables.
void Curve::createLut()
{
}

void Curve::createReverseCurve(unsigned char*)
{
    // Returns at once when there is no forward table to invert or the reverse table already
    // exists.
    if (!m_lut8 || m_reverseLut8)
        return;
    auto* reverse = new unsigned char[256];
    bool mapped[256] = {};
    // Where several inputs give one output, the largest input wins.
    for (int i = 0; i < 256; ++i) {
        reverse[m_lut8[i]] = static_cast<unsigned char>(i);
        mapped[m_lut8[i]] = true;
    }
    // An output that no input gives answers as the nearest lower one that
    // has an entry, 0 below the first.
    unsigned char last = 0;
    for (int i = 0; i < 256; ++i) {
        if (mapped[i])
            last = reverse[i];
        else
            reverse[i] = last;
    }
    m_reverseLut8 = reverse;
}

void Curve::createLutFromPoints(const unsigned short* points)
{
    // Only the first call builds the tables.
    if (m_lut16)
        return;

    auto* lut16 = new unsigned short[PointCount * 256];
    for (int i = 0; i < PointCount; ++i) {
        for (int j = 0; j < 256; ++j) {
            // The last point has no successor, so its whole slice holds that point's value.
            if (i == PointCount - 1) {
                lut16[i * 256 + j] = points[i];
            } else {
                // Each of the 256 16-bit slots between two points moves linearly from one toward
                // the next. For example, points 1000 and 1512 at j = 128 give 1000 + 512 × 0.5 =
                // 1256.
                const double step = double(points[i + 1] - points[i]) * (j / 256.0);
                lut16[i * 256 + j] = static_cast<unsigned short>(step + points[i]);
            }
        }
    }

    auto* lut8 = new unsigned char[PointCount];
    for (int i = 0; i < PointCount; ++i) {
        int high = points[i] >> 8;
        // Rounds the 16-bit point to its high byte, capped at 255. For example, 0x1280 has the
        // 0x80 bit set and gives 0x13, while 0x127F gives 0x12.
        if ((points[i] & 0x80) && high < 255)
            ++high;
        lut8[i] = static_cast<unsigned char>(high);
    }

    m_lut16 = lut16;
    m_lut8 = lut8;
}
