// The scatter pass against the per-pixel gather it replaced. Over one hand-made ember
// table, with "Drift" 0 and discs no wider than a cell (where every ember lies in the 3 x 3
// cells the gather looked at, and no disc was cut), drawing each record where it lies
// must give the gather's picture within 1/255: same discs, fades and colours, the same
// order of layers, generations, rows and columns. Also: the pre pass computes only the
// cells the draws read.
#include "support/gl_test.h"
#include "gl/ember_gather_body.h"

#include "effects/red_particles/ember_draws.h"
#include "effects/red_particles/vyrn_zir_evarodive.h"
#include "ffgl/pass.h"
#include "ffgl/render_target.h"
#include "ffgl/scoped_bindings.h"
#include "framework/scatter_pass.h"
#include "framework/shader_composer.h"

#include <embedded_shaders.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kTableWidth = 1920, kTableHeight = 384;
constexpr GLuint kPreUnit = 4;

struct LayerConstants {
    float cellSize, lifeFactor, gravity;
};
// Per layer: cell size, life in units of "Life", upward acceleration ("Drift" 0: no start
// velocity and no jitter).
constexpr LayerConstants kLayers[] = {{0.008f, 1.0f, 0.015f}, {0.013f, 1.3f, 0.01f}};

// A small reproducible generator for the hand-made records.
struct Lcg {
    std::uint32_t state;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
};

// The table the pre pass would write for `time` and "Life", made up: in every cell that
// some pixel of a width x height picture can reach, three in four cells hold an ember at a
// random point at least a tenth of a cell from the cell's border, with random hashes.
std::vector<float> handMadeTable(float time, float life, int width, int height) {
    std::vector<float> table(static_cast<size_t>(kTableWidth) * kTableHeight * 4, 0.0f);
    for (size_t i = 2; i < table.size(); i += 4) table[i] = -1.0f;
    Lcg random{12345u};
    for (const fx::ScatterDraw& draw : fx::emberDraws({width, height})) {
        const int layer = draw.tile / 3, gi = draw.tile % 3;
        const LayerConstants& k = kLayers[layer];
        const float layerLife = k.lifeFactor * life;
        const float tt = time + static_cast<float>(gi) / 3.0f * layerLife;
        const float age = tt - std::floor(tt / layerLife) * layerLife;
        const float offY = 0.5f * k.gravity * age * age;
        const float originX = -2.0f, originY = std::floor(-offY / k.cellSize) - 2.0f;
        for (int j = 0; j < draw.rows; ++j)
            for (int i = 0; i < draw.columns; ++i) {
                if (random.next() < 0.25f) continue;
                const float cx = static_cast<float>(i) + originX, cy = static_cast<float>(j) + originY;
                float* record = &table[(static_cast<size_t>(draw.tileY + j) * kTableWidth + draw.tileX + i) * 4];
                record[0] = (cx + 0.1f + 0.8f * random.next()) * k.cellSize;
                record[1] = (cy + 0.1f + 0.8f * random.next()) * k.cellSize + offY;
                record[2] = random.next();
                record[3] = random.next();
            }
    }
    return table;
}

// The largest channel difference of two pictures, and how many pixels of `want` hold an
// ember.
struct Difference {
    double largest = 0.0;
    int covered = 0;
};
Difference differenceOf(const std::vector<float>& got, const std::vector<float>& want) {
    Difference d;
    for (size_t i = 0; i + 3 < got.size() && i + 3 < want.size(); i += 4) {
        for (size_t c = 0; c < 4; ++c) d.largest = std::max(d.largest, std::fabs(double(got[i + c]) - want[i + c]));
        d.covered += want[i + 3] > 0.05f;
    }
    return d;
}

class EmberScatterTest : public fxtest::GlTest {
protected:
    void SetUp() override {
        fxtest::GlTest::SetUp();
        set("Drift", 0.0f);
        set("Inertia", 0.0f);
        set("Size", 1.0f);
    }

    void set(const char* name, float value) { effect_.params().find(name)->setValue(value); }

    // The uniforms both programs read: the clock, the picture size, every parameter and
    // the table.
    void sendUniforms(ffglex::Program& program, float time, int width, int height) const {
        program.setFloat("time", time);
        program.setVec2("resolution", static_cast<float>(width), static_cast<float>(height));
        program.setVec2("maxUV", 1.0f, 1.0f);
        program.setInt("preTex", static_cast<int>(kPreUnit));
        for (const auto& param : effect_.params()) program.setFloat(param->name().c_str(), param->value());
    }

    // The scatter pass's picture of the table (without the target's margin).
    std::vector<float> scatter(fx::ScatterPass& pass, const ffglex::RenderTarget& table, float time, int width,
                               int height) const {
        constexpr int kMargin = fx::kEmberMarginPixels;
        ffglex::RenderTarget scattered;
        EXPECT_TRUE(scattered.create(width + 2 * kMargin, height + 2 * kMargin, GL_RGBA16F));
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        pass.run(effect_.scatterSources(), fx::emberDraws({width, height}), scattered, kMargin,
                 [&](ffglex::Program& program, ffglex::TextureUnitList& units) {
                     sendUniforms(program, time, width, height);
                     units.add(kPreUnit, table.texture());
                 });
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        const std::vector<float> withMargin =
            fxtest::readTexture(scattered.texture(), scattered.width(), scattered.height());
        std::vector<float> picture;
        for (int y = 0; y < height; ++y) {
            const auto row = withMargin.begin() + ((y + kMargin) * scattered.width() + kMargin) * 4;
            picture.insert(picture.end(), row, row + width * 4);
        }
        return picture;
    }

    static void upload(const ffglex::RenderTarget& table, const std::vector<float>& records) {
        ffglex::Scoped2DTextureBinding bound(table.texture());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kTableWidth, kTableHeight, GL_RGBA, GL_FLOAT, records.data());
    }

    fx::VYRN_ZirEvarodive effect_;
};

TEST_F(EmberScatterTest, ScatteredEmbersMatchThePerPixelGather) {
    // Discs of "Size" 1 stay within a cell at this height: 1.4 x 1.4 / 180 = 0.011 P units
    // at most, under the 0.013 of a large ember's cell.
    constexpr int kWidth = 240, kHeight = 180;
    const float life = effect_.params().find("Life")->value();
    ffglex::RenderTarget table;
    ASSERT_TRUE(table.create(kTableWidth, kTableHeight, GL_RGBA32F));

    // Generations at different ages: fading in, full, fading out.
    for (const float time : {0.5f, 1.37f, 3.02f}) {
        SCOPED_TRACE("time " + std::to_string(time));
        upload(table, handMadeTable(time, life, kWidth, kHeight));
        fx::ScatterPass pass;
        const std::vector<float> got = scatter(pass, table, time, kWidth, kHeight);
        pass.release();

        std::string body = fx::sideBodyText(fx::glsl::zir_evarodive_body) + fxtest::kEmberGatherBody;
        ffglex::Program gather;
        ASSERT_TRUE(gather.compile(ffglqs::Effect::VertexShaderSource(),
                                   effect_.FragmentSourceFor(fx::composeMainText(
                                       body, fx::MainDefines{}, fx::kUnnamedBody,
                                       fx::bodyConstantLines(fx::emberBodyConstants())))));
        sendUniforms(gather, time, kWidth, kHeight);
        std::vector<float> want;
        {
            ffglex::ScopedTextureUnits bound({{kPreUnit, table.texture()}});
            want = fxtest::drawToFloats(gather, kWidth, kHeight);
        }
        ASSERT_EQ(got.size(), want.size());

        const Difference d = differenceOf(got, want);
        RecordProperty("largest difference " + std::to_string(time), std::to_string(d.largest));
        std::printf("time %.2f: largest difference %.6f (%.3f / 255) over %d pixels, %d with embers\n", time,
                    d.largest, d.largest * 255.0, kWidth * kHeight, d.covered);
        EXPECT_LE(d.largest, 1.0 / 255.0);
        EXPECT_GT(d.covered, kWidth * kHeight / 10) << "the embers cover enough of the picture to tell";
    }
}

// A driver whose largest point is smaller than the largest ember (FX_POINT_SIZE_LIMIT
// lowers Mesa's): every ember is drawn as a square of two triangles, and the picture is
// the one the points draw, with the embers at their largest ("Size" 8, up to 33 pixels
// wide) and overlapping.
TEST_F(EmberScatterTest, SquaresDrawThePointsPictureWhereThePointSizeIsLimited) {
    constexpr int kWidth = 320, kHeight = 180;
    constexpr float kTime = 1.37f;
    set("Size", 8.0f);
    ffglex::RenderTarget table;
    ASSERT_TRUE(table.create(kTableWidth, kTableHeight, GL_RGBA32F));
    upload(table, handMadeTable(kTime, effect_.params().find("Life")->value(), kWidth, kHeight));

    fx::ScatterPass points;
    const std::vector<float> want = scatter(points, table, kTime, kWidth, kHeight);
    EXPECT_FALSE(points.drewQuads()) << "Mesa's points are large enough";
    points.release();

    const struct {
        const char* limit;
        bool squares;
    } cases[] = {{"64", false}, {"34", true}, {"4", true}, {"1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("FX_POINT_SIZE_LIMIT=") + c.limit);
        setenv("FX_POINT_SIZE_LIMIT", c.limit, 1);
        fx::ScatterPass pass;
        const std::vector<float> got = scatter(pass, table, kTime, kWidth, kHeight);
        unsetenv("FX_POINT_SIZE_LIMIT");
        EXPECT_EQ(pass.drewQuads(), c.squares);
        pass.release();
        ASSERT_EQ(got.size(), want.size());
        const Difference d = differenceOf(got, want);
        EXPECT_LE(d.largest, 1.0 / 255.0);
        EXPECT_GT(d.covered, kWidth * kHeight / 4) << "the embers cover enough of the picture to tell";
    }
}

}  // namespace
