#include "effects/red_particles/vyrn_zir_evarodive.h"

#include "effects/red_particles/ember_draws.h"

#include <embedded_shaders.h>

#include <memory>

namespace fx {
namespace {

struct RangedParam {
    const char* name;
    float defaultValue, minimum, maximum;
};

// The effect's own parameters, in host order; the common ones follow.
const RangedParam kParams[] = {
    {"Density", 0.9f, 0.0f, 1.0f},      // share of emitter cells that may emit
    {"Size", 2.5f, 1.0f, 8.0f},         // ember radius in output pixels
    {"Life", 2.0f, 0.5f, 6.0f},         // ember lifetime in seconds
    {"Drift", 0.4f, 0.0f, 2.0f},        // start velocity and spread
    {"Body_Emit", 0.35f, 0.0f, 1.0f},   // emission on the still body
    {"Glow", 0.5f, 0.0f, 1.0f},         // red glow with brightness
    {"Keep", 0.25f, 0.0f, 1.0f},        // input kept under the embers
    {"Motion_Sens", 0.6f, 0.0f, 1.0f},  // motion field, so no motion-reveal rows
    {"Motion_Decay", 0.94f, 0.0f, 0.99f},
    {"Volume_3D", 0.0f, 0.0f, 1.0f},    // volume shading of the result
    {"Mix", 1.0f, 0.0f, 1.0f},          // untouched input .. effect
};

// The pre-pass particle table, 3 x 2 tiles of 640 x 192: 1920 x 384.
constexpr int kTableWidth = kEmberGenerations * kEmberTileWidth;
constexpr int kTableHeight = 2 * kEmberTileHeight;
constexpr int kAutoMaterialSparks = 7;
constexpr int kMaskFromAlpha = 0;

}  // namespace

VYRN_ZirEvarodive::VYRN_ZirEvarodive() {
    config().motion = true;
    for (const RangedParam& param : kParams)
        AddParam(std::make_unique<ffglqs::ParamRange>(param.name, param.defaultValue, param.minimum, param.maximum));
    EnablePre(kTableWidth, kTableHeight);
    SetEffectBodyFileName("zir_evarodive_body.glsl");
    SetBodyConstants(emberBodyConstants());
    EnableScatter(glsl::ember_scatter_vertex, glsl::ember_scatter_fragment, kEmberMarginPixels);
    configure(glsl::zir_evarodive_body, true, kAutoMaterialSparks, kMaskFromAlpha);
}

std::vector<ScatterDraw> VYRN_ZirEvarodive::scatterDraws(Size picture) const { return emberDraws(picture); }

}  // namespace fx
