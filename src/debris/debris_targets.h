// The debris state: four 96 x 1 float pairs holding the pieces (s0Tex to s3Tex) and the
// 384 x 256 atlas pair, all sharing one current index. They do not depend on the output
// size, so they are made once and kept until `release`. Beside them, the composite's
// tile reach (which pieces can touch each tile of the output), made at the output's size
// in tiles and remade when that changes.
#pragma once

#include "ffgl/render_target.h"

namespace fx::debris {

constexpr int kPieceCount = 96;
constexpr int kStateTextures = 4;
constexpr int kAtlasWidth = 384;
constexpr int kAtlasHeight = 256;
// The side of a reach tile, in output pixels.
constexpr int kReachTile = 16;

class DebrisTargets {
public:
    // True when all ten exist; otherwise (re)makes all ten and clears them. A failure
    // leaves none, and the next call tries again.
    bool ensure(const ffglex::DebugLabels& labels = {});
    // Frees the ten targets and the reach; the current index stays.
    void release();
    // The reach target for an output of this size; false when it cannot be made.
    bool ensureReach(int outputWidth, int outputHeight, const ffglex::DebugLabels& labels = {});
    const ffglex::RenderTarget& reach() const { return reach_; }
    bool valid() const;

    // State texture k (0 to 3): the current copy and the one the next step writes.
    const ffglex::RenderTarget& newestState(int k) const { return state_[k][index_]; }
    const ffglex::RenderTarget& olderState(int k) const { return state_[k][1 - index_]; }
    const ffglex::RenderTarget& newestAtlas() const { return atlas_[index_]; }
    const ffglex::RenderTarget& olderAtlas() const { return atlas_[1 - index_]; }
    void flip() { index_ = 1 - index_; }
    int index() const { return index_; }

private:
    ffglex::RenderTarget state_[kStateTextures][2];
    ffglex::RenderTarget atlas_[2];
    ffglex::RenderTarget reach_;
    int index_ = 0;
};

}  // namespace fx::debris
