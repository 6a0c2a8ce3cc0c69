// The main program without the optional looks that are off this frame. llvmpipe pays
// for every line compiled into a program, taken or not, so a look whose parameter is at
// most 0.001 ("Studio_3D", "Volume_3D") is compiled out (FX_MAKE_3D 0, FX_VOLUME_3D 0);
// the picture is the same, as both looks leave it untouched at such an amount. Each
// variant is compiled on its first frame, through the per-context program cache, and
// kept until `release`; one that fails to compile stays off and the full program draws.
#pragma once

#include "ffgl/effect.h"
#include "ffgl/program.h"
#include "framework/frame_params.h"
#include "framework/shader_composer.h"

#include <string>

namespace fx {

class MainVariants {
public:
    // The effect body, the defines of the full main program and the body's constants, as
    // `configure` composed it.
    void setSource(std::string body, const MainDefines& full, std::string bodyName = kUnnamedBody,
                   std::string bodyConstants = {});
    // The defines of the program that draws with these parameter values.
    MainDefines definesFor(const FrameParams& params) const;
    // The program for this frame: `full` when no look is off, else the variant (compiled
    // now when first needed, with the effect's header in front), or `full` when that
    // variant failed.
    ffglex::Program& select(const FrameParams& params, ffglex::Program& full, const ffglqs::Effect& effect);
    // Frees the variants and forgets failures; the source stays.
    void release();

private:
    // Bit k set: look k of the table is compiled out.
    int variantFor(const FrameParams& params) const;

    struct Variant {
        ffglex::Program program;
        bool failed = false;
    };
    static constexpr int kVariantCount = 4;

    std::string body_;
    std::string bodyName_;
    std::string bodyConstants_;
    MainDefines full_;
    Variant variants_[kVariantCount];
};

}  // namespace fx
