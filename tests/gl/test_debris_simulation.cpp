// The debris simulation on the GPU, read back from the 96 x 1 state textures: flight with
// exact drag against a CPU computation, contacts with the floor, the side walls and the
// body, spawning only where the body moves at its outline over an opaque picture, drips,
// and dead pieces that keep their values.
#include "test_debris_support.h"

#include <cmath>
#include <functional>
#include <string>

namespace {

using namespace fxtest::debris;
using fxtest::analysis::bilinear;

constexpr float kAspect = 16.0f / 9.0f;

// Live pieces in mid-air, far from the walls and the floor, of various sizes and spins.
std::vector<Piece> flyingPieces() {
    Piece a;
    a.posX = 0.5f, a.posY = 0.6f, a.velX = 0.3f, a.velY = 0.4f;
    a.life = 0.8f, a.grav = 4.9f, a.ang = 0.2f, a.spin = 3.0f;
    a.size = 0.02f, a.sd = 12.0f, a.lifeS = 1.1f;
    a.z = 0.1f, a.vz = 0.5f, a.tilt = 0.3f, a.tspd = 2.0f;
    Piece heavy = a;
    heavy.size = 0.09f, heavy.velX = -0.5f, heavy.velY = 1.0f, heavy.posX = 0.3f;
    Piece light = a;
    light.size = 0.001f, light.posY = 0.8f, light.spin = -4.0f;
    Piece rising = a;
    rising.grav = -0.9f, rising.lifeS = 0.0f, rising.posY = 0.4f;  // lifeS 0 reads as 1
    Piece deep = a;
    deep.z = 2.99f, deep.vz = 5.0f;  // z stops at 3
    Piece leaving = a;
    leaving.posY = 1.349f, leaving.velY = 2.0f;  // dies above 1.35
    return {a, heavy, light, rising, deep, leaving};
}

TEST_F(DebrisGlTest, FlightFollowsTheExactDragSolution) {
    const struct {
        const char* name;
        Row row;
        float dt;
    } cases[] = {
        {"Solid at 60 fps", kSolid, 1.0f / 60.0f},
        {"Leaf Paper at 15 fps", kLeafPaper, 1.0f / 15.0f},
        {"Sparks at 240 fps", kSparks, 1.0f / 240.0f},
        {"Gas Fire with turbulence at 30 fps", kGasFire, 1.0f / 30.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StepInputs in;
        in.material = kDebrisMaterials[c.row];
        in.dt = c.dt;
        const std::vector<Piece> before = flyingPieces();
        setPieces(before);
        step(in);
        const std::vector<Piece> after = pieces();
        for (size_t i = 0; i < before.size(); ++i)
            expectPieceNear(after[i], stepLivePiece(before[i], in, int(i)), 2e-5f, ("piece " + std::to_string(i)).c_str());
        EXPECT_EQ(after[4].z, 3.0f);
        EXPECT_EQ(after[5].life, 0.0f) << "left the area";
    }
}

TEST_F(DebrisGlTest, FlightDoesNotDependOnTheFrameRate) {
    StepInputs full;
    full.material = kDebrisMaterials[kFragment];
    full.dt = 1.0f / 30.0f;
    StepInputs half = full;
    half.dt = full.dt / 2.0f;
    const std::vector<Piece> start = flyingPieces();

    setPieces(start);
    step(full);
    const std::vector<Piece> once = pieces();
    setPieces(start);
    step(half);
    step(half);
    const std::vector<Piece> twice = pieces();
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(twice[i].posX, once[i].posX, 1e-5f) << i;
        EXPECT_NEAR(twice[i].posY, once[i].posY, 1e-5f) << i;
        EXPECT_NEAR(twice[i].velX, once[i].velX, 1e-5f) << i;
        EXPECT_NEAR(twice[i].velY, once[i].velY, 1e-5f) << i;
    }
}

// Contacts of one piece, checked by hand against the same step with every contact off.
TEST_F(DebrisGlTest, FloorAndWallContacts) {
    Piece base;
    base.life = 0.9f, base.grav = 4.9f, base.size = 0.02f, base.lifeS = 1.0f, base.spin = 2.0f, base.tspd = 1.0f;
    base.tilt = 3.0f;
    auto piece = [&](float x, float y, float vx, float vy, float grav) {
        Piece p = base;
        p.posX = x, p.posY = y, p.velX = vx, p.velY = vy, p.grav = grav;
        return p;
    };
    const float dt = 1.0f / 60.0f;
    using Check = std::function<void(const Piece& got, const Piece& free, const DebrisMaterial& m)>;
    const Check unchanged = [](const Piece& got, const Piece& free, const DebrisMaterial&) {
        expectPieceNear(got, free, 2e-5f, "as if nothing were there");
    };
    const struct {
        const char* name;
        Row row;
        float collide, ground;
        Piece piece;
        Check check;
    } cases[] = {
        {"falling onto the floor bounces by the restitution", kSolid, 1, 1, piece(0.5f, 0.035f, 0.2f, -1.0f, 4.9f),
         [&](const Piece& got, const Piece& free, const DebrisMaterial& m) {
             EXPECT_FLOAT_EQ(got.posY, 0.04f);
             EXPECT_NEAR(got.velY, -free.velY * m.mRest, 1e-5f);
             EXPECT_NEAR(got.velX, free.velX * (1 - 0.7f * m.mFric) * std::exp(-6 * dt * m.mFric), 1e-5f);
             EXPECT_NEAR(got.spin, free.spin * 0.4f, 1e-5f);
             EXPECT_NEAR(got.tilt, 3.0f + (3.14159f - 3.0f) * 0.25f + got.tspd / std::exp(-dt / 2) * dt, 1e-4f)
                 << "lies down flat";
         }},
        {"a slow bounce settles", kSolid, 1, 1, piece(0.5f, 0.041f, 0.0f, -0.1f, 1.0f),
         [](const Piece& got, const Piece& free, const DebrisMaterial& m) {
             ASSERT_LT(-free.velY * m.mRest, 0.06f);
             EXPECT_FLOAT_EQ(got.posY, 0.04f);
             EXPECT_EQ(got.velY, 0.0f);
         }},
        {"rising under the floor is lifted, not bounced", kSolid, 1, 1, piece(0.5f, 0.01f, 0.3f, 0.5f, 4.9f),
         [&](const Piece& got, const Piece& free, const DebrisMaterial& m) {
             EXPECT_FLOAT_EQ(got.posY, 0.04f);
             EXPECT_NEAR(got.velY, free.velY, 1e-6f);
             EXPECT_NEAR(got.velX, free.velX * std::exp(-6 * dt * m.mFric), 1e-5f);
         }},
        {"Ground at 0.5 removes the floor, not the walls", kSparks, 1, 0.5f, piece(-0.01f, 0.01f, -0.3f, -1.0f, 4.9f),
         [](const Piece& got, const Piece& free, const DebrisMaterial& m) {
             EXPECT_NEAR(got.posY, free.posY, 1e-6f);
             EXPECT_NEAR(got.velY, free.velY, 1e-6f);
             EXPECT_EQ(got.posX, 0.0f);
             EXPECT_NEAR(got.velX, -free.velX * m.mRest, 1e-6f);
         }},
        {"the right wall reflects", kSolid, 1, 1, piece(1.005f, 0.5f, 0.4f, 0.0f, 4.9f),
         [](const Piece& got, const Piece& free, const DebrisMaterial& m) {
             EXPECT_EQ(got.posX, 1.0f);
             EXPECT_NEAR(got.velX, -free.velX * m.mRest, 1e-6f);
         }},
        {"Collide 0 passes floor and walls", kSolid, 0, 1, piece(-0.01f, 0.01f, -0.3f, -1.0f, 4.9f), unchanged},
        {"Light (with turbulence) passes floor and walls", kLight, 1, 1, piece(-0.01f, 0.01f, -0.3f, -1.0f, 4.9f), unchanged},
        {"a weightless piece has no floor", kSolid, 1, 1, piece(0.5f, 0.01f, 0.0f, -0.2f, 0.04f), unchanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StepInputs in;
        in.material = kDebrisMaterials[c.row];
        in.collide = c.collide;
        in.ground = c.ground;
        in.dt = dt;
        setPieces({c.piece});
        step(in);
        const Piece got = pieces()[0];
        StepInputs noContact = in;
        noContact.collide = 0.0f;
        c.check(got, stepLivePiece(c.piece, noContact), in.material);
        expectPieceNear(got, stepLivePiece(c.piece, in), 2e-5f, "CPU reference");
    }
}

TEST_F(DebrisGlTest, BodyContactBouncesAndPushesOut) {
    // Inside the body everywhere; the wide blur rises to the right, so the surface faces left.
    Image mask(kFieldWidth, kFieldHeight);
    for (int y = 0; y < kFieldHeight; ++y)
        for (int x = 0; x < kFieldWidth; ++x) mask.set(x, y, {1.0f, 0.5f, (x + 0.5f) / kFieldWidth, 0.0f});
    setFields(mask, Image(kFieldWidth, kFieldHeight), Image(kFieldWidth, kFieldHeight));

    Piece p;
    p.posX = 0.5f, p.posY = 0.5f, p.velX = 0.5f, p.life = 0.9f, p.size = 0.02f, p.lifeS = 1.0f;
    const float dt = 1.0f / 60.0f;
    const DebrisMaterial& solid = kDebrisMaterials[kSolid];
    const struct {
        const char* name;
        float velX, z, life, collide;
        bool bounces, pushed;
    } cases[] = {
        {"moving in bounces off and is pushed out", 0.5f, 0.0f, 0.9f, 1.0f, true, true},
        {"half contact strength", 0.5f, 0.0f, 0.9f, 0.5f, true, true},
        {"moving out is only pushed out", -0.5f, 0.0f, 0.9f, 1.0f, false, true},
        {"away from the performer's plane", 0.5f, 0.3f, 0.9f, 1.0f, false, false},
        {"younger than 0.08 s", 0.5f, 0.0f, 0.99f, 1.0f, false, false},
        {"Collide 0 passes through", 0.5f, 0.0f, 0.9f, 0.0f, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Piece start = p;
        start.velX = c.velX, start.z = c.z, start.life = c.life;
        StepInputs in;
        in.material = solid;
        in.collide = c.collide;
        in.dt = dt;
        in.aspect = kAspect;
        setPieces({start});
        step(in);
        const Piece got = pieces()[0];
        const Piece free = stepLivePiece(start, in);  // the reference knows no body
        const float strength = c.collide * solid.mCollide;
        EXPECT_NEAR(got.posX, c.pushed ? free.posX - 0.004f * strength / kAspect : free.posX, 1e-6f);
        EXPECT_NEAR(got.velX, c.bounces ? -solid.mRest * strength * free.velX : free.velX, 1e-5f);
        // Head-on: no tangential part, so no spin; the tumble picks up |vn| x 6 x friction.
        const float tumble = c.bounces ? std::fabs(free.velX * kAspect) * 6.0f * solid.mFric * strength : 0.0f;
        EXPECT_NEAR(got.tspd, tumble * std::exp(-dt / 2.0f), 1e-4f);
        EXPECT_NEAR(got.posY, free.posY, 1e-6f);
        EXPECT_EQ(got.spin, 0.0f);
    }
}

// A performer with its outline band at x 0.175..0.825 (the wide blur rises to the right),
// moving only in the top half, body speed only above the bottom quarter, and an effect
// picture opaque only left of x = 0.6.
struct Performer {
    Image mask{32, 18}, motion{32, 18}, phys{32, 18}, picture{96, 54};
    Performer() {
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 32; ++x) {
                mask.set(x, y, {1.0f, 1.0f, (x + 0.5f) / 32.0f, 0.5f});
                motion.set(x, y, {y >= 9 ? 1.0f : 0.0f, 0, 0, 0});
                phys.set(x, y, {y >= 5 ? 0.3f : 0.0f, 0, 0, 0});
            }
        for (int y = 0; y < 54; ++y)
            for (int x = 0; x < 96; ++x) picture.set(x, y, x < 58 ? Rgba{0.5f, 0.25f, 0.1f, 1.0f} : Rgba{0, 0, 0, 0});
    }
};

TEST_F(DebrisGlTest, PiecesSpawnOnlyWhereTheBodyMovesAtItsOutlineOverAnOpaquePicture) {
    const Performer body;
    setPicture(body.picture);
    setFields(body.mask, body.motion, body.phys);
    const DebrisMaterial& sparks = kDebrisMaterials[kSparks];
    for (const bool useMotion : {true, false}) {
        SCOPED_TRACE(useMotion ? "with the motion field" : "without a motion field");
        StepInputs in;
        in.material = sparks;
        in.amount = 1.0f;
        in.aspect = kAspect;
        in.useMotion = useMotion;
        setPieces({});
        step(in);
        const std::vector<Piece> first = pieces();
        int spawned = 0, belowMotion = 0;
        for (int i = 0; i < kPieceCount; ++i) {
            const Piece& p = first[size_t(i)];
            if (p.spawned == 0.0f) {
                EXPECT_EQ(p.values(), Piece().values()) << "piece " << i << " stays dead and untouched";
                continue;
            }
            ++spawned;
            SCOPED_TRACE("piece " + std::to_string(i));
            const float w = bilinear(body.mask, p.posX, p.posY)[2];
            EXPECT_GE(1.0f - 2.0f * std::fabs(w - 0.5f), 0.35f - 0.01f) << "at the outline";
            EXPECT_GE(bilinear(body.picture, p.posX, p.posY)[3], 0.6f - 0.01f) << "over the opaque picture";
            const Rgba bv = bilinear(body.phys, p.posX, p.posY);
            EXPECT_GE(std::hypot(bv[0] * 1.6f * kAspect, bv[1] * 1.6f), 0.15f - 0.01f) << "where the body moves";
            const float motion = bilinear(body.motion, p.posX, p.posY)[0];
            if (useMotion) {
                EXPECT_GE(motion, 0.3f - 0.01f) << "where the motion field moves";
            }
            belowMotion += motion < 0.3f;
            EXPECT_EQ(p.life, 1.0f);
            EXPECT_EQ(p.z, 0.0f);
            EXPECT_EQ(p.ang, 0.0f);
            EXPECT_EQ(p.tilt, 0.0f);
            EXPECT_GE(p.lifeS, 0.6f);
            EXPECT_LE(p.lifeS, 1.4f);
            EXPECT_GE(p.size, 0.4f * sparks.mSizeMin);
            EXPECT_LE(p.size, 2.0f * sparks.mSizeMax);
            EXPECT_NEAR(p.sd, 97.0f * h21(float(i), in.seed + 7.0f), 1e-3f);
            EXPECT_NEAR(p.grav, sparks.mG * (0.8f + 0.4f * h21(float(i), in.seed + 7.0f)), 1e-4f);
        }
        EXPECT_GE(spawned, 20) << "a moving performer throws pieces at a 95 % chance each";
        if (!useMotion) {
            EXPECT_GT(belowMotion, 0) << "without a motion field the still half spawns too";
        }

        // The next frame: spawned for exactly one frame, and the pieces fly on.
        in.seed += 0.61803f;
        in.amount = 0.0f;
        step(in);
        const std::vector<Piece> second = pieces();
        for (int i = 0; i < kPieceCount; ++i) {
            if (first[size_t(i)].spawned == 0.0f) continue;
            EXPECT_EQ(second[size_t(i)].spawned, 0.0f) << i;
            EXPECT_GT(second[size_t(i)].life, 0.0f) << i;
            EXPECT_LT(second[size_t(i)].life, 1.0f) << i;
        }
    }
}

TEST_F(DebrisGlTest, DripsFallFromTheUndersideOfAStillBody) {
    Image above(kFieldWidth, kFieldHeight), beside(kFieldWidth, kFieldHeight), moving(kFieldWidth, kFieldHeight);
    for (int y = 0; y < kFieldHeight; ++y)
        for (int x = 0; x < kFieldWidth; ++x) {
            above.set(x, y, {1, 1, (y + 0.5f) / kFieldHeight, 0});  // body above: the outline faces down
            beside.set(x, y, {1, 1, (x + 0.5f) / kFieldWidth, 0});  // the outline faces left
            moving.set(x, y, {1, 0, 0, 0});
        }
    setPicture(Image(kOutWidth, kOutHeight, Rgba{0.4f, 0.4f, 0.4f, 1.0f}));
    const Image still(kFieldWidth, kFieldHeight);
    const struct {
        const char* name;
        Row row;
        const Image* mask;
        bool drips;
    } cases[] = {
        {"Water drips from the underside", kWater, &above, true},
        {"Water does not drip from a side", kWater, &beside, false},
        {"Sparks never drip", kSparks, &above, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setFields(*c.mask, moving, still);
        StepInputs in;
        in.material = kDebrisMaterials[c.row];
        in.amount = 1.0f;
        setPieces({});
        step(in);
        int drips = 0;
        for (const Piece& p : pieces()) {
            if (p.spawned == 0.0f) continue;
            ++drips;
            EXPECT_EQ(p.velX, 0.0f);
            EXPECT_EQ(p.velY, -0.05f);
            EXPECT_EQ(p.vz, 0.0f);
        }
        if (c.drips)
            EXPECT_GE(drips, 5);
        else
            EXPECT_EQ(drips, 0);
    }
}

TEST_F(DebrisGlTest, ADeadPieceThatDoesNotSpawnKeepsItsValues) {
    const Performer body;
    setFields(body.mask, body.motion, body.phys);
    Piece dead;
    dead.posX = 0.3f, dead.posY = 0.4f, dead.velX = 1.0f, dead.velY = 2.0f;
    dead.life = 0.0f, dead.grav = 3.0f, dead.ang = 4.0f, dead.spin = 5.0f;
    dead.size = 0.02f, dead.sd = 7.0f, dead.spawned = 1.0f, dead.lifeS = 0.9f;
    dead.z = 0.5f, dead.vz = 0.1f, dead.tilt = 0.2f, dead.tspd = 0.3f;
    const struct {
        const char* name;
        float amount;
        bool opaquePicture;
    } cases[] = {
        {"its roll fails (no amount)", 0.0f, true},
        {"no candidate spot passes (nothing opaque)", 1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setPicture(c.opaquePicture ? body.picture : Image(kOutWidth, kOutHeight));
        StepInputs in;
        in.material = kDebrisMaterials[kSolid];
        in.amount = c.amount;
        setPieces(std::vector<Piece>(kPieceCount, dead));
        step(in);
        Piece expected = dead;
        expected.spawned = 0.0f;
        for (const Piece& p : pieces()) EXPECT_EQ(p.values(), expected.values());
    }
}

TEST_F(DebrisGlTest, SwitchingMaterialsKeepsThePiecesAndUsesTheNewConstants) {
    const std::vector<Piece> start = flyingPieces();
    StepInputs solid;
    solid.material = kDebrisMaterials[kSolid];
    StepInputs leaf = solid;
    leaf.material = kDebrisMaterials[kLeafPaper];
    setPieces(start);
    step(solid);
    const std::vector<Piece> afterSolid = pieces();
    step(leaf);
    const std::vector<Piece> afterLeaf = pieces();
    for (size_t i = 0; i < 4; ++i)
        expectPieceNear(afterLeaf[i], stepLivePiece(afterSolid[i], leaf, int(i)), 2e-5f, ("piece " + std::to_string(i)).c_str());
}

}  // namespace
