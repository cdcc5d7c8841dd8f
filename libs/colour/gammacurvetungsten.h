#pragma once

#include "curve.h"

// The tungsten output curve (the slow start of an incandescent lamp),
// from its 256 points with straight segments between them.
class GammaCurveTungsten : public Curve
{
public:
    GammaCurveTungsten();

    void createLut() override;
};
