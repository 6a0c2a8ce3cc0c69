// The debris atlas and composite on the GPU: the output is the effect picture (colour
// clamped to alpha) where no piece is, stays premultiplied whatever the pieces add,
// shows pieces nearer than the performer over an opaque picture and hides the others,
// casts floor shadows only near the bottom, fills the whole viewport from a smaller
// picture; the atlas snapshots a piece's picture only in its spawn frame.
#include "test_debris_support.h"

#include <embedded_shaders.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

using namespace fxtest::debris;
using fxtest::analysis::bilinear;
using fxtest::analysis::quantise8;

// The effect picture as an RGBA8 texture stores it.
Image quantised(Image image) {
    for (float& v : image.texels) v = quantise8(v);
    return image;
}

// Colour clamped to alpha, as the composite hands the picture on.
Rgba clampedToAlpha(Rgba c) {
    const float a = std::clamp(c[3], 0.0f, 1.0f);
    return {std::clamp(c[0], 0.0f, a), std::clamp(c[1], 0.0f, a), std::clamp(c[2], 0.0f, a), a};
}

// A picture with colour above alpha in places, and some transparent and opaque parts.
Image testPicture(int width, int height) {
    Image picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float a = x < width / 3 ? 0.0f : (x < 2 * width / 3 ? 0.5f : 1.0f);
            picture.set(x, y, {float(x % 7) / 6.0f, float(y) / float(height), 0.3f, a});
        }
    return quantised(picture);
}

double differenceFrom(const Image& image, const Image& reference) {
    double sum = 0.0;
    for (size_t k = 0; k < image.texels.size(); ++k) sum += std::fabs(image.texels[k] - reference.texels[k]);
    return sum;
}

// A small generator for spreads of pieces.
struct Lcg {
    std::uint32_t state = 12345u;
    float next() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    }
    float in(float a, float b) { return a + (b - a) * next(); }
};

TEST_F(DebrisGlTest, WithoutLivePiecesTheOutputIsThePictureClampedToAlpha) {
    const Image picture = testPicture(kOutWidth, kOutHeight);
    setPicture(picture);
    // Dead pieces resting on the floor cast no shadow.
    Piece dead;
    dead.posX = 0.5f, dead.posY = 0.03f, dead.size = 0.05f, dead.life = 0.0f;
    setPieces(std::vector<Piece>(10, dead));
    step(StepInputs{});
    const Image out = output();
    for (int y = 0; y < kOutHeight; ++y)
        for (int x = 0; x < kOutWidth; ++x) {
            const Rgba expected = clampedToAlpha(picture.at(x, y));
            for (int c = 0; c < 4; ++c) ASSERT_NEAR(out.at(x, y, c), expected[size_t(c)], 1e-6f) << x << "," << y;
        }
}

TEST_F(DebrisGlTest, OutputStaysPremultipliedWhateverThePiecesAdd) {
    setPicture(testPicture(kOutWidth, kOutHeight));
    setPieces({});
    step(StepInputs{});
    const Image bare = output();
    for (int row = 0; row < fx::debris::kMaterialCount; ++row) {
        SCOPED_TRACE("material row " + std::to_string(row));
        Lcg random;
        std::vector<Piece> spread(kPieceCount);
        for (Piece& p : spread) {
            p.posX = random.in(0.05f, 0.95f), p.posY = random.in(0.02f, 0.95f);
            p.velX = random.in(-2, 2), p.velY = random.in(-2, 2);
            p.life = random.in(0.05f, 1.0f), p.grav = 0.0f, p.ang = random.in(0, 6), p.spin = 0.0f;
            p.size = random.in(0.02f, 0.09f), p.sd = random.in(0, 97), p.lifeS = 1.0f;
            p.z = random.in(-1.0f, 2.0f), p.tilt = random.in(0, 6);
        }
        setPieces(spread);
        fillAtlas({0.9f, 0.8f, 0.2f, 0.9f});
        StepInputs in;
        in.material = kDebrisMaterials[row];
        in.ptime = 0.37f;
        step(in);
        const Image out = output();
        for (int y = 0; y < kOutHeight; ++y)
            for (int x = 0; x < kOutWidth; ++x) {
                const Rgba o = out.at(x, y);
                ASSERT_GE(o[3], 0.0f) << x << "," << y;
                ASSERT_LE(o[3], 1.0f) << x << "," << y;
                for (int c = 0; c < 3; ++c) {
                    ASSERT_GE(o[size_t(c)], 0.0f) << x << "," << y;
                    ASSERT_LE(o[size_t(c)], o[3]) << x << "," << y;
                }
            }
        EXPECT_GT(differenceFrom(out, bare), 1.0) << "the pieces show";
    }
}

TEST_F(DebrisGlTest, OnlyPiecesNearerThanThePerformerShowOverAnOpaquePicture) {
    const Image picture = quantised(Image(kOutWidth, kOutHeight, Rgba{0.3f, 0.3f, 0.3f, 1.0f}));
    setPicture(picture);
    const struct {
        const char* name;
        Row row;
        float z;
        bool shows;
    } cases[] = {
        {"a grain toward the camera", kSandDust, -0.5f, true},
        {"a grain in the performer's plane", kSandDust, 0.0f, false},
        {"a grain just short of the front", kSandDust, -0.04f, false},
        {"a spark toward the camera", kSparks, -0.5f, true},
        {"a spark behind", kSparks, 0.5f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Piece p;
        p.posX = 0.5f, p.posY = 0.5f, p.velX = 0.3f, p.life = 0.8f, p.size = 0.06f, p.lifeS = 1.0f, p.z = c.z;
        setPieces({p});
        StepInputs in;
        in.material = kDebrisMaterials[c.row];
        step(in);
        const double difference = differenceFrom(output(), picture);
        if (c.shows)
            EXPECT_GT(difference, 0.5);
        else
            EXPECT_LT(difference, 1e-3);
    }
}

TEST_F(DebrisGlTest, FloorShadowLiesOnlyInTheBottomOfTheFrameUnderLowPieces) {
    // A transparent picture and an empty atlas: the weightless chips themselves are
    // invisible, so only their shadows show.
    setPicture(Image(kOutWidth, kOutHeight));
    const struct {
        const char* name;
        float posY, life;
    } cases[] = {
        {"a live piece on the floor", 0.05f, 0.8f},
        {"a dead piece on the floor", 0.05f, 0.0f},
        {"a live piece high above", 0.5f, 0.8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Piece p;
        p.posX = 0.5f, p.posY = c.posY, p.life = c.life, p.size = 0.03f, p.lifeS = 1.0f;
        setPieces({p});
        StepInputs in;
        in.material = kDebrisMaterials[kFragment];
        step(in);
        const Image out = output();
        float darkest = 0.0f;
        for (int y = 0; y < kOutHeight; ++y)
            for (int x = 0; x < kOutWidth; ++x) {
                const float u = (x + 0.5f) / kOutWidth, v = (y + 0.5f) / kOutHeight;
                float shadow = 0.0f;
                if (v < 0.08f && c.life > 0.0f && c.posY - 0.03f < 0.2f) {
                    const float spX = (u - p.posX) * in.aspect, spY = (v - 0.03f) * 5.0f;
                    shadow = std::exp(-(spX * spX + spY * spY) / (2.0f * p.size * p.size)) *
                             std::exp(-12.0f * (c.posY - 0.03f)) * 0.5f;
                }
                ASSERT_NEAR(out.at(x, y, 3), shadow, 1e-4f) << x << "," << y;
                for (int k = 0; k < 3; ++k) ASSERT_EQ(out.at(x, y, k), 0.0f) << "a shadow is black";
                darkest = std::max(darkest, out.at(x, y, 3));
            }
        if (c.life > 0.0f && c.posY < 0.2f) {
            EXPECT_GT(darkest, 0.1f);
        }
    }
}

// The composite visits only the pieces that can reach a pixel's tile: it must draw what
// visiting every piece draws, for every material, crowds of pieces of every kind (near and
// far, fast, large, on the floor, in front and behind), a few pieces apart from each other
// at every stage of their lives (where no other piece hides a coverage cut too tight at the
// edge of a piece's disc), and viewports that are no whole number of tiles.
TEST_F(DebrisGlTest, VisitingThePiecesThatReachATileDrawsWhatVisitingEveryPieceDraws) {
    // The reference visits every piece at every pixel: its reach marks every tile reached.
    const auto everyPiece = [](std::string text) {
        return text.insert(text.find('\n') + 1, "#define FX_DEBRIS_EVERY_PIECE\n");
    };
    const std::string render = everyPiece(fx::glsl::debris_render), reach = everyPiece(fx::glsl::debris_reach);
    fx::debris::DebrisSystem reference({fx::glsl::debris_simulation, fx::glsl::debris_atlas, render.c_str(), reach.c_str()});
    ASSERT_TRUE(reference.ensurePrograms(kDebrisMaterials[kSolid].mShape));
    ASSERT_TRUE(reference.ensureTargets(kOutWidth, kOutHeight));
    setPicture(testPicture(kOutWidth, kOutHeight));
    Lcg random;
    for (int row = 0; row < fx::debris::kMaterialCount; ++row) {
        std::vector<Piece> crowd(kPieceCount);
        for (Piece& p : crowd) {
            p.posX = random.in(-0.1f, 1.1f), p.posY = random.next() < 0.3f ? random.in(0.0f, 0.1f) : random.in(0.0f, 1.0f);
            p.velX = random.in(-2.0f, 2.0f), p.velY = random.in(-2.0f, 2.0f);
            p.life = random.next() < 0.1f ? 0.0f : random.in(0.0005f, 1.0f), p.grav = 1.0f;
            p.ang = random.in(0.0f, 6.0f), p.spin = random.in(-3.0f, 3.0f);
            p.size = random.in(0.005f, 0.12f), p.sd = random.in(0.0f, 10.0f), p.lifeS = 1.0f;
            p.z = random.in(-1.0f, 2.0f), p.tilt = random.in(0.0f, 6.0f);
        }
        // Twelve pieces on a grid, still or fast, near or far, young to nearly gone.
        std::vector<Piece> apart(12);
        const float lives[] = {1.0f, 0.6f, 0.42f, 0.25f, 0.12f, 0.03f};
        for (size_t k = 0; k < apart.size(); ++k) {
            Piece& p = apart[k];
            p.posX = 0.12f + 0.25f * float(k % 4), p.posY = 0.2f + 0.3f * float(k / 4);
            p.velX = k % 3 == 0 ? 0.0f : (k % 3 == 1 ? 1.5f : -0.8f), p.velY = k % 3 == 2 ? 1.2f : -0.4f;
            p.life = lives[k % 6], p.grav = 0.0f, p.ang = 0.7f * float(k), p.size = 0.06f + 0.004f * float(k);
            p.sd = 1.3f * float(k), p.lifeS = 1.0f, p.z = k % 4 == 1 ? 1.2f : (k % 2 == 0 ? -0.6f : 0.0f);
            p.tilt = 0.5f * float(k);
        }
        for (const std::vector<Piece>* pieces : {&crowd, &apart})
            for (const auto& [width, height] : {std::pair{kOutWidth, kOutHeight}, std::pair{kOutWidth - 15, kOutHeight - 7}}) {
                SCOPED_TRACE("material row " + std::to_string(row) + ", " + std::to_string(pieces->size()) + " pieces, " +
                             std::to_string(width) + "x" + std::to_string(height));
                StepInputs in;
                in.material = kDebrisMaterials[size_t(row)];
                in.ptime = 0.37f * float(row);
                Image drawn[2];
                for (int k = 0; k < 2; ++k) {
                    fx::debris::DebrisSystem* system = k == 0 ? nullptr : &reference;
                    setPieces(*pieces, system);
                    fillAtlas({0.4f, 0.2f, 0.1f, 0.6f}, system);
                    step(in, width, height, system);
                    drawn[k] = output();
                }
                int visible = 0;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        for (int c = 0; c < 4; ++c) {
                            ASSERT_NEAR(drawn[0].at(x, y, c), drawn[1].at(x, y, c), 1e-4f) << x << "," << y << " channel " << c;
                            visible += c == 3 && drawn[1].at(x, y, 3) > 0.0f;
                        }
                if (pieces == &crowd) {
                    EXPECT_GT(visible, width * height / 3) << "pieces drawn";
                }
            }
    }
}

TEST_F(DebrisGlTest, ASmallerPictureFillsTheWholeViewport) {
    // The main pass drew at half size; the composite enlarges it over the full viewport.
    const Image half = testPicture(kOutWidth / 2, kOutHeight / 2);
    setPicture(half);
    setPieces({});
    {
        ffglex::ScopedFBOBinding bound(output_.framebuffer());
        glClearColor(1.0f, 0.0f, 1.0f, 0.2f);  // no composite writes colour above alpha
        glClear(GL_COLOR_BUFFER_BIT);
    }
    step(StepInputs{});
    const Image out = output();
    for (int y = 0; y < kOutHeight; ++y)
        for (int x = 0; x < kOutWidth; ++x) {
            const Rgba expected = clampedToAlpha(bilinear(half, (x + 0.5f) / kOutWidth, (y + 0.5f) / kOutHeight));
            for (int c = 0; c < 4; ++c) ASSERT_NEAR(out.at(x, y, c), expected[size_t(c)], 2.0f / 255.0f) << x << "," << y;
        }
}

TEST_F(DebrisGlTest, TheAtlasSnapshotsAPieceOnlyInItsSpawnFrame) {
    // A smooth picture, opaque where the body moves; the moving body throws pieces.
    Image picture(kOutWidth, kOutHeight);
    for (int y = 0; y < kOutHeight; ++y)
        for (int x = 0; x < kOutWidth; ++x) picture.set(x, y, {float(x) / kOutWidth, float(y) / kOutHeight, 0.5f, 1.0f});
    picture = quantised(picture);
    setPicture(picture);
    Image mask(kFieldWidth, kFieldHeight), motion(kFieldWidth, kFieldHeight, Rgba{1, 0, 0, 0});
    Image phys(kFieldWidth, kFieldHeight, Rgba{0.3f, 0.0f, 0.0f, 0.0f});
    for (int y = 0; y < kFieldHeight; ++y)
        for (int x = 0; x < kFieldWidth; ++x) mask.set(x, y, {1, 1, (x + 0.5f) / kFieldWidth, 0});
    setFields(mask, motion, phys);
    const Rgba old = {0.2f, 0.6f, 0.4f, 1.0f};
    fillAtlas(old);
    setPieces({});
    StepInputs in;
    in.material = kDebrisMaterials[kFragment];
    in.amount = 1.0f;
    step(in);
    const std::vector<Piece> state = pieces();
    const Image atlas = fxtest::analysis::readTarget(system_.targets().newestAtlas());
    int snapshots = 0;
    for (int i = 0; i < kPieceCount; ++i) {
        const Piece& p = state[size_t(i)];
        const int tileX = (i % 12) * 32, tileY = (i / 12) * 32;
        snapshots += p.spawned == 1.0f;
        for (const int tx : {0, 9, 16, 31})
            for (const int ty : {0, 20, 31}) {
                Rgba expected = {quantise8(old[0]), quantise8(old[1]), quantise8(old[2]), quantise8(old[3])};
                if (p.spawned == 1.0f) {
                    const float locX = (tx + 0.5f) / 32.0f * 2.0f - 1.0f, locY = (ty + 0.5f) / 32.0f * 2.0f - 1.0f;
                    expected = bilinear(picture, p.posX + locX * p.size / in.aspect, p.posY + locY * p.size);
                }
                for (int c = 0; c < 4; ++c)
                    EXPECT_NEAR(atlas.at(tileX + tx, tileY + ty, c), expected[size_t(c)], 2.0f / 255.0f)
                        << "piece " << i << " texel " << tx << "," << ty;
            }
    }
    EXPECT_GE(snapshots, 10);
}

}  // namespace
