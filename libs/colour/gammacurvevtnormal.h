#pragma once

#include "curve.h"

// The normal (near square-law) output curve, from its 256 points with
// straight segments between them.
class GammaCurveVtNormal : public Curve
{
public:
    GammaCurveVtNormal();

    void createLut() override;
};
