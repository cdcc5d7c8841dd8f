#pragma once

// An output curve: the identity. Derived curves build 8-bit and 16-bit
// lookup tables once, in their constructors; a curve without tables passes
// every level through.
class Curve
{
public:
    Curve();
    virtual ~Curve();
    Curve(const Curve&) = delete;
    Curve& operator=(const Curve&) = delete;

    // One output byte for a level 0..255 (levels outside are clamped):
    // through the 8-bit table when forward, else through its reverse, which
    // is built on the first reverse lookup.
    void applyCurve(int level, unsigned char* out, bool forward);
    // The 16-bit output for a level 0..65535 (levels outside are clamped).
    void applyCurve(int level, unsigned short* out) const;

    virtual void createLut();
    // Builds the reverse 8-bit table from the 8-bit table; the argument is
    // not used.
    void createReverseCurve(unsigned char* unused);

protected:
    static constexpr int PointCount = 256;
    // Builds both tables from 256 points, point i the 16-bit output of the
    // 8-bit input i.
    void createLutFromPoints(const unsigned short* points);

private:
    unsigned char* m_lut8 = nullptr;
    unsigned char* m_reverseLut8 = nullptr;
    unsigned short* m_lut16 = nullptr;
};
