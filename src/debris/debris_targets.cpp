#include "debris/debris_targets.h"

#include "ffgl/scoped_bindings.h"

namespace fx::debris {
namespace {

void clear(const ffglex::RenderTarget& target) {
    ffglex::ScopedFBOBinding bound(target.framebuffer());
    ffglex::ScopedViewport viewport(0, 0, target.width(), target.height());
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace

bool DebrisTargets::valid() const {
    for (int k = 0; k < 2; ++k) {
        for (const auto& pair : state_)
            if (!pair[k].valid()) return false;
        if (!atlas_[k].valid()) return false;
    }
    return true;
}

bool DebrisTargets::ensure(const ffglex::DebugLabels& labels) {
    if (valid()) return true;
    static constexpr const char* kStateNames[kStateTextures][2] = {
        {"s0Tex[0]", "s0Tex[1]"}, {"s1Tex[0]", "s1Tex[1]"}, {"s2Tex[0]", "s2Tex[1]"}, {"s3Tex[0]", "s3Tex[1]"}};
    static constexpr const char* kAtlasNames[2] = {"atlasTex[0]", "atlasTex[1]"};
    bool made = true;
    for (int k = 0; made && k < 2; ++k) {
        for (int s = 0; made && s < kStateTextures; ++s) {
            made = state_[s][k].create(kPieceCount, 1, GL_RGBA32F);
            if (made) state_[s][k].label(labels, kStateNames[s][k]);
        }
        made = made && atlas_[k].create(kAtlasWidth, kAtlasHeight, GL_RGBA8);
        if (made) atlas_[k].label(labels, kAtlasNames[k]);
    }
    if (!made) {
        release();
        return false;
    }
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    for (int k = 0; k < 2; ++k) {
        for (const auto& pair : state_) clear(pair[k]);
        clear(atlas_[k]);
    }
    return true;
}

void DebrisTargets::release() {
    for (auto& pair : state_) {
        pair[0].release();
        pair[1].release();
    }
    atlas_[0].release();
    atlas_[1].release();
    reach_.release();
}

bool DebrisTargets::ensureReach(int outputWidth, int outputHeight, const ffglex::DebugLabels& labels) {
    if (outputWidth <= 0 || outputHeight <= 0) return false;
    const int width = (outputWidth + kReachTile - 1) / kReachTile, height = (outputHeight + kReachTile - 1) / kReachTile;
    if (reach_.valid() && reach_.width() == width && reach_.height() == height) return true;
    const bool made = reach_.create(width, height, GL_RGBA32UI);
    if (made) reach_.label(labels, "debris reach");
    return made;
}

}  // namespace fx::debris
