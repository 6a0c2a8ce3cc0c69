// Shared pieces of the debris GL tests: a piece as its sixteen state values, a fixture
// that owns a debris system with its programs built once for the whole test program,
// synthetic effect picture and field textures, and a CPU reference of a live piece's
// step (flight with exact drag, floor, walls, depth, rotation, ageing; no body).
#pragma once

#include "debris/debris_system.h"
#include "test_analysis_support.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace fxtest::debris {

using fx::debris::DebrisMaterial;
using fx::debris::kDebrisMaterials;
using fx::debris::kPieceCount;
using fxtest::analysis::Image;
using fxtest::analysis::Rgba;

enum Row { kFragment, kSolid, kLeafPaper, kWater, kViscous, kGasFire, kLight, kSparks, kSandDust, kDigital };

struct Piece {
    float posX = 0, posY = 0, velX = 0, velY = 0;
    float life = 0, grav = 0, ang = 0, spin = 0;
    float size = 0, sd = 0, spawned = 0, lifeS = 0;
    float z = 0, vz = 0, tilt = 0, tspd = 0;

    std::array<float, 16> values() const {
        return {posX, posY, velX, velY, life, grav, ang, spin, size, sd, spawned, lifeS, z, vz, tilt, tspd};
    }
    static Piece from(const std::array<float, 16>& v) {
        return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15]};
    }
};

inline const char* kValueNames[16] = {"pos.x", "pos.y", "vel.x", "vel.y", "life",    "grav", "ang",  "spin",
                                      "size",  "sd",    "spawned", "lifeS", "z", "vz",   "tilt", "tspd"};

// What a debris step reads besides the state: the frame's uniforms and the picture and
// field textures.
struct StepInputs {
    float dt = 1.0f / 60.0f;
    float amount = 0.0f;
    float inertia = 1.0f;
    float collide = 1.0f;
    float ground = 1.0f;
    float seed = 1.61803f;
    float ptime = 0.0f;
    float aspect = 16.0f / 9.0f;
    bool useMotion = true;
    DebrisMaterial material = kDebrisMaterials[kSolid];
};

// h21 as the shaders compute it.
inline float h21(float x, float y) {
    float qx = x * 123.34f, qy = y * 456.21f;
    qx -= std::floor(qx);
    qy -= std::floor(qy);
    const float d = qx * (qx + 45.32f) + qy * (qy + 45.32f);
    qx += d;
    qy += d;
    const float p = qx * qy;
    return p - std::floor(p);
}

// CPU reference of one step of live piece `index` that the body does not reach: exact
// drag, turbulence, floor, side walls, depth, rotation, ageing, leaving.
inline Piece stepLivePiece(Piece p, const StepInputs& in, int index = 0) {
    const DebrisMaterial& m = in.material;
    const float mCollide = in.collide * m.mCollide;
    const float sizeMid = (m.mSizeMin + m.mSizeMax) * 0.5f;
    const float tau = m.mTau * std::clamp(p.size / std::max(sizeMid, 0.0001f), 0.35f, 2.8f);
    const float k = std::exp(-in.dt / tau);
    const float gy = -p.grav * tau;
    const float v0x = p.velX, v0y = p.velY;
    p.velX = 0.0f + (v0x - 0.0f) * k;
    p.velY = gy + (v0y - gy) * k;
    const float i = static_cast<float>(index), turbulence = m.mTurb * std::sqrt(in.dt) * 4.0f;
    p.velX += (h21(i, in.seed) - 0.5f) * turbulence / in.aspect;
    p.velY += (h21(in.seed, i + 5.0f) - 0.5f) * turbulence;
    p.posX += 0.0f * in.dt + (v0x - 0.0f) * tau * (1.0f - k);
    p.posY += gy * in.dt + (v0y - gy) * tau * (1.0f - k);

    if (in.ground > 0.5f && mCollide > 0.0f && p.grav > 0.05f) {
        const float fy = 0.03f + p.size / 2.0f;
        if (p.posY < fy) {
            p.posY = fy;
            if (p.velY < 0.0f) {
                p.velY = -p.velY * m.mRest;
                if (p.velY < 0.06f) p.velY = 0.0f;
                p.velX *= 1.0f - 0.7f * m.mFric;
                p.spin *= 0.4f;
                p.tspd *= 0.3f;
            }
            p.velX *= std::exp(-6.0f * in.dt * m.mFric);
            p.tilt = p.tilt + (std::floor(p.tilt / 3.14159f + 0.5f) * 3.14159f - p.tilt) * 0.25f;
        }
    }
    if (mCollide > 0.0f) {
        if (p.posX < 0.0f && p.velX < 0.0f) {
            p.posX = 0.0f;
            p.velX = -p.velX * m.mRest;
        }
        if (p.posX > 1.0f && p.velX > 0.0f) {
            p.posX = 1.0f;
            p.velX = -p.velX * m.mRest;
        }
    }
    p.vz *= k;
    p.z = std::clamp(p.z + p.vz * in.dt, -1.1f, 3.0f);
    p.ang += p.spin * in.dt;
    p.spin *= std::exp(-in.dt / 1.5f);
    p.tilt += p.tspd * in.dt;
    p.tspd *= std::exp(-in.dt / 2.0f);
    const float lifeSpan = p.lifeS > 0.1f ? p.lifeS : 1.0f;
    p.life -= in.dt / (m.mLife * lifeSpan);
    if (p.posX < -0.2f || p.posX > 1.2f || p.posY < -0.2f || p.posY > 1.35f) p.life = 0.0f;
    p.life = std::max(p.life, 0.0f);
    p.spawned = 0.0f;
    return p;
}

inline void expectPieceNear(const Piece& actual, const Piece& expected, float tolerance, const char* what) {
    const auto a = actual.values(), e = expected.values();
    for (size_t k = 0; k < 16; ++k)
        EXPECT_NEAR(a[k], e[k], tolerance * std::max(1.0f, std::fabs(e[k]))) << what << ": " << kValueNames[k];
}

// A debris system with its programs built and targets made, synthetic inputs, and an
// RGBA32F output standing in for the host's framebuffer.
class DebrisGlTest : public fxtest::analysis::AnalysisGlTest {
protected:
    static constexpr int kOutWidth = 96;
    static constexpr int kOutHeight = 54;
    static constexpr int kFieldWidth = 32;
    static constexpr int kFieldHeight = 18;

    // Keeps the three programs in the program cache between tests, so each test's system
    // takes them from there instead of compiling again.
    static void SetUpTestSuite() {
        fxtest::GlTest::SetUpTestSuite();
        keeper() = std::make_unique<fx::debris::DebrisPrograms>();
        for (int shape = 0; shape < fx::debris::kShapeVariants; ++shape) keeper()->ensure(shape);
    }
    static void TearDownTestSuite() { keeper().reset(); }
    static std::unique_ptr<fx::debris::DebrisPrograms>& keeper() {
        static std::unique_ptr<fx::debris::DebrisPrograms> programs;
        return programs;
    }

    void SetUp() override {
        AnalysisGlTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(system_.ensurePrograms(kDebrisMaterials[kSolid].mShape));
        ASSERT_TRUE(system_.ensureTargets(kOutWidth, kOutHeight));
        ASSERT_TRUE(output_.create(kOutWidth, kOutHeight, GL_RGBA32F));
        setPicture(Image(kOutWidth, kOutHeight, Rgba{0, 0, 0, 0}));
        setFields(Image(kFieldWidth, kFieldHeight), Image(kFieldWidth, kFieldHeight), Image(kFieldWidth, kFieldHeight));
    }

    // The effect picture, stored as RGBA8 like the real one.
    void setPicture(const Image& picture) { picture_ = fxtest::analysis::makeTexture(picture, GL_RGBA8); }
    // Mask field (r mask, g small blur, b wide blur), motion field (r), body velocity (rg).
    void setFields(const Image& mask, const Image& motion, const Image& phys) {
        mask_ = fxtest::analysis::makeTexture(mask, GL_RGBA16F);
        motion_ = fxtest::analysis::makeTexture(motion, GL_RGBA16F);
        phys_ = fxtest::analysis::makeTexture(phys, GL_RGBA16F);
    }

    // Writes the pieces (the rest dead and zero) into the current state of the fixture's
    // system, or of `other`.
    void setPieces(const std::vector<Piece>& pieces, fx::debris::DebrisSystem* other = nullptr) {
        const fx::debris::DebrisSystem& system = other ? *other : system_;
        for (int k = 0; k < 4; ++k) {
            std::vector<float> texels(kPieceCount * 4, 0.0f);
            for (size_t i = 0; i < pieces.size() && i < size_t(kPieceCount); ++i) {
                const auto v = pieces[i].values();
                std::copy(v.begin() + 4 * k, v.begin() + 4 * k + 4, texels.begin() + long(i * 4));
            }
            ffglex::Scoped2DTextureBinding bound(system.targets().newestState(k).texture());
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kPieceCount, 1, GL_RGBA, GL_FLOAT, texels.data());
        }
    }

    std::vector<Piece> pieces() const {
        std::vector<std::vector<float>> textures;
        for (int k = 0; k < 4; ++k)
            textures.push_back(fxtest::readTexture(system_.targets().newestState(k).texture(), kPieceCount, 1));
        std::vector<Piece> out(kPieceCount);
        for (int i = 0; i < kPieceCount; ++i) {
            std::array<float, 16> v{};
            for (int k = 0; k < 4; ++k)
                for (int c = 0; c < 4; ++c) v[size_t(4 * k + c)] = textures[size_t(k)][size_t(4 * i + c)];
            out[size_t(i)] = Piece::from(v);
        }
        return out;
    }

    // Fills the current atlas with one colour (premultiplied).
    void fillAtlas(Rgba colour, fx::debris::DebrisSystem* other = nullptr) {
        const fx::debris::DebrisSystem& system = other ? *other : system_;
        Image tiles(fx::debris::kAtlasWidth, fx::debris::kAtlasHeight, colour);
        std::vector<unsigned char> bytes(tiles.texels.size());
        for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<unsigned char>(std::lround(tiles.texels[k] * 255));
        ffglex::Scoped2DTextureBinding bound(system.targets().newestAtlas().texture());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tiles.width, tiles.height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    }

    // One debris step with the output bound, over the output's whole viewport (or a part),
    // by the fixture's system or `other`.
    void step(const StepInputs& in, int viewportWidth = kOutWidth, int viewportHeight = kOutHeight,
              fx::debris::DebrisSystem* other = nullptr) {
        fx::debris::DebrisFrame frame;
        frame.fxTex = picture_.id();
        frame.physField = phys_.id();
        frame.maskField = mask_.id();
        frame.motionField = in.useMotion ? motion_.id() : mask_.id();
        frame.useMotion = in.useMotion;
        frame.viewportWidth = viewportWidth;
        frame.viewportHeight = viewportHeight;
        frame.aspect = in.aspect;
        frame.dt = in.dt;
        frame.ptime = in.ptime;
        frame.seed = in.seed;
        frame.amount = in.amount;
        frame.inertia = in.inertia;
        frame.collide = in.collide;
        frame.ground = in.ground;
        frame.material = in.material;
        ffglex::ScopedFBOBinding bound(output_.framebuffer());
        (other ? *other : system_).run(frame, quad_);
    }

    Image output() const { return fxtest::analysis::readTarget(output_); }

    fx::debris::DebrisSystem system_;
    ffglex::RenderTarget output_;
    ffglex::Texture picture_, mask_, motion_, phys_;
};

}  // namespace fxtest::debris
