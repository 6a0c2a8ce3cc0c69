#include "framework/fx_base.h"

#include "ffgl/scoped_bindings.h"

#include <algorithm>

namespace fx {

FXBase::FXBase() = default;

FXBase::~FXBase() = default;

void FXBase::EnablePre(int tableWidth, int tableHeight) {
    config_.pre = true;
    config_.preWidth = tableWidth;
    config_.preHeight = tableHeight;
}

void FXBase::configure(const std::string& effectBody, bool studio3D, int autoMaterial, int /*defaultMaskMode*/) {
    config_.autoMaterial = std::clamp(autoMaterial, 0, 9);
    config_.studio3D = studio3D;
    mainText_ = effectBody;
    SetFragmentShader(mainText_);
}

ffglqs::FFResult FXBase::Init() { return ffgl::kSuccess; }

ffglqs::FFResult FXBase::Render(const ProcessOpenGLStruct& frame) {
    const FFGLTextureStruct* input = frame.numInputTextures > 0 && frame.inputTextures ? frame.inputTextures[0] : nullptr;
    if (!input) return ffgl::kFail;

    // Skeleton pass: the main program draws the input into the host's framebuffer.
    mainShader().setInt("inputTexture", 0);
    ffglex::Scoped2DTextureBinding inputBinding(input->Handle, 0);
    quad().draw();
    return ffgl::kSuccess;
}

void FXBase::Clean() {}

}  // namespace fx
