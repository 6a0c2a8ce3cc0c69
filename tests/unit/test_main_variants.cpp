// Which main program draws a frame: a look is compiled out only when the effect compiled
// it in, has its parameter and sets it to at most 0.001; nothing else of the define
// block changes. The define block says FX_VOLUME_3D only to switch it off.
#include "framework/main_variants.h"
#include "framework/shader_composer.h"

#include <gtest/gtest.h>

namespace {

fx::ParamValue absent() { return {}; }
fx::ParamValue at(float value) { return {true, value}; }

TEST(MainVariants, CompileOutOnlyTheLooksThatAreOff) {
    const struct {
        const char* name;
        bool fullMake3D;
        fx::ParamValue studio, volume;
        bool make3D, volume3D;
    } cases[] = {
        {"both at 0", true, at(0.0f), at(0.0f), false, false},
        {"both on", true, at(0.5f), at(1.0f), true, true},
        {"Studio 3D on", true, at(0.2f), at(0.0f), true, false},
        {"Volume 3D on", true, at(0.0f), at(0.2f), false, true},
        {"at the threshold", true, at(0.001f), at(0.001f), false, false},
        {"just above it", true, at(0.0011f), at(0.0011f), true, true},
        {"no such parameters", true, absent(), absent(), true, true},
        {"effect without Studio 3D", false, at(0.7f), at(0.0f), false, false},
    };
    for (const auto& c : cases) {
        fx::MainDefines full;
        full.genericInertia = true;
        full.make3D = c.fullMake3D;
        full.motionReveal = true;
        full.brand = true;
        fx::MainVariants variants;
        variants.setSource("void main() {}", full);
        fx::FrameParams params;
        params.studio3D = c.studio;
        params.volume3D = c.volume;
        const fx::MainDefines defines = variants.definesFor(params);
        EXPECT_EQ(defines.make3D, c.make3D) << c.name;
        EXPECT_EQ(defines.volume3D, c.volume3D) << c.name;
        EXPECT_TRUE(defines.genericInertia && defines.motionReveal && defines.brand) << c.name;
    }
}

TEST(MainVariants, DefineBlockNamesVolume3DOnlyWhenItIsOff) {
    fx::MainDefines defines;
    EXPECT_EQ(fx::composeMainText("", defines).find("FX_VOLUME_3D 0"), std::string::npos);
    defines.volume3D = false;
    EXPECT_EQ(fx::composeMainText("", defines).rfind("#define FX_GENERIC_INERTIA 0\n#define FX_MAKE_3D 0\n"
                                                     "#define FX_MOTION_REVEAL 0\n#define FX_BRAND 0\n"
                                                     "#define FX_VOLUME_3D 0\nvec2 fxUV;\n",
                                                     0),
              0u);
}

}  // namespace
