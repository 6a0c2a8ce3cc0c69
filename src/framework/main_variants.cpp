/*
 * Turns the frame's look amounts into a bit index and uses it to pick a compiled program. Both
 * definesFor and select get that index from variantFor, so a variant's text and the slot it is
 * stored in agree. setSource has to come before the first select, which composes from the stored
 * strings. It leaves compiled variants in place, so a changed body reaches them only after
 * release.
 */
#include "framework/main_variants.h"

#include <iterator>
#include <utility>

namespace fx {
namespace {

// An optional look of the main program: the parameter that drives it and its define.
struct OptionalLook {
    ParamValue FrameParams::*parameter;
    bool MainDefines::*define;
};

// The position here is the bit number: studio3D alone off gives index 1, volume3D alone 2, both 3.
// A third look would need kVariantCount raised to 8.
constexpr OptionalLook kLooks[] = {
    {&FrameParams::studio3D, &MainDefines::make3D},
    {&FrameParams::volume3D, &MainDefines::volume3D},
};

// At or below this amount both looks return their input.
constexpr float kLookOff = 0.001f;

}  // namespace

void MainVariants::setSource(std::string body, const MainDefines& full, std::string bodyName,
                             std::string bodyConstants) {
    body_ = std::move(body);
    bodyName_ = std::move(bodyName);
    bodyConstants_ = std::move(bodyConstants);
    full_ = full;
}

int MainVariants::variantFor(const FrameParams& params) const {
    int variant = 0;
    for (size_t k = 0; k < std::size(kLooks); ++k) {
        const ParamValue& amount = params.*kLooks[k].parameter;
        // A look whose parameter is missing stays compiled in, as does one the full program lacks
        // already.
        if (full_.*kLooks[k].define && amount.present && amount.value <= kLookOff) variant |= 1 << k;
    }
    return variant;
}

MainDefines MainVariants::definesFor(const FrameParams& params) const {
    MainDefines defines = full_;
    const int variant = variantFor(params);
    for (size_t k = 0; k < std::size(kLooks); ++k)
        if (variant & (1 << k)) defines.*kLooks[k].define = false;
    return defines;
}

ffglex::Program& MainVariants::select(const FrameParams& params, ffglex::Program& full, const ffglqs::Effect& effect) {
    const int index = variantFor(params);
    if (index == 0) return full;
    Variant& variant = variants_[index];
    // The failed flag limits a variant that does not compile to one attempt instead of one per
    // frame.
    if (!variant.program.valid() && !variant.failed) {
        const std::string text = composeMainText(body_, definesFor(params), bodyName_, bodyConstants_);
        variant.failed = !variant.program.compile(ffglqs::Effect::VertexShaderSource(), effect.FragmentSourceFor(text));
        variant.program.label(effect.debugLabels(), "main program (looks compiled out)");
    }
    return variant.program.valid() ? variant.program : full;
}

void MainVariants::release() {
    for (Variant& variant : variants_) {
        variant.program.release();
        variant.failed = false;
    }
}

}  // namespace fx
