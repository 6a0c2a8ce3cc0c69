// "Zod ZirEvarodive": glowing red embers rising from the performer.
#pragma once

#include "framework/fx_base.h"

namespace fx {

class VYRN_ZirEvarodive : public FXBase {
public:
    VYRN_ZirEvarodive();

protected:
    std::vector<ScatterDraw> scatterDraws(Size picture) const override;
};

}  // namespace fx
