// Which cells of the ember table the scatter pass draws: only those a picture can reach,
// layer 0's generations before layer 1's, and the cells beyond the table computed.
#include "effects/red_particles/ember_draws.h"

#include <gtest/gtest.h>

namespace {

// Adds up the cells of either the table draws or the computed ones, depending on the flag.
int cellsDrawn(const std::vector<fx::ScatterDraw>& draws, bool computed) {
    int cells = 0;
    for (const fx::ScatterDraw& draw : draws) cells += draw.computed == computed ? draw.count() : 0;
    return cells;
}

TEST(EmberDraws, A16By9PictureDrawsAboutOneCellInSixOfTheTable) {
    const std::vector<fx::ScatterDraw> draws = fx::emberDraws({1920, 1080});
    // Two layers of three generations, one draw each.
    ASSERT_EQ(draws.size(), 6u);
    // Layer 0: 1.778 / 0.008 and 1 / 0.008 cells, seven more each way; layer 1 likewise
    // with 0.013.
    EXPECT_EQ(cellsDrawn(draws, false), 3 * (230 * 132) + 3 * (144 * 84));
    // The widest block needs 1.778 / 0.008, rounded up to 223, plus 7, so 230 columns. That is
    // well inside the table's 640, and nothing is left to compute.
    EXPECT_EQ(cellsDrawn(draws, true), 0);
    for (size_t i = 0; i < draws.size(); ++i) {
        SCOPED_TRACE(i);
        // Layers change slowest: draws 0 to 2 are layer 0 and draws 3 to 5 layer 1. Each
        // generation's block is 640 cells wide and each layer's 192 high.
        const int layer = static_cast<int>(i) / 3, gi = static_cast<int>(i) % 3;
        EXPECT_EQ(draws[i].tile, layer * 3 + gi);
        EXPECT_EQ(draws[i].tileX, gi * 640);
        EXPECT_EQ(draws[i].tileY, layer * 192);
        EXPECT_EQ(draws[i].firstColumn, 0);
        EXPECT_EQ(draws[i].firstRow, 0);
    }
}

TEST(EmberDraws, CellsBeyondTheTableFollowTheirGenerationsTableCells) {
    const struct {
        const char* name;
        fx::Size picture;
        // Columns needed less the table's 640, and at most 640 more. At aspect 10.2 layer 0 needs
        // 1275 + 7 = 1282, which leaves 642 and is capped at 640.
        int computedLayer0, computedLayer1;  // columns beyond the table, per generation
    } cases[] = {
        {"tall: nothing beyond", {1080, 1920}, 0, 0},
        {"aspect 6: small embers beyond", {600, 100}, 750 + 7 - 640, 0},
        {"aspect 9: both beyond", {576, 64}, 1125 + 7 - 640, 693 + 7 - 640},
        {"aspect 10.2: layer 0 just capped", {1275, 125}, 640, 785 + 7 - 640},
        {"aspect 256: both capped at the table's width", {4096, 16}, 640, 640},
        {"aspect 8192: both capped", {8192, 1}, 640, 640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<fx::ScatterDraw> draws = fx::emberDraws(c.picture);
        int previousTile = -1;
        for (size_t i = 0; i < draws.size(); ++i) {
            const fx::ScatterDraw& draw = draws[i];
            // Equal is allowed, because a computed draw shares the tile of the table draw before
            // it.
            EXPECT_GE(draw.tile, previousTile) << "generation and layer order";
            previousTile = draw.tile;
            if (!draw.computed) {
                EXPECT_LE(draw.columns, 640);
                EXPECT_LE(draw.rows, 192);
                continue;
            }
            // A computed draw cannot come first, and the lines below read the draw before it.
            ASSERT_GT(i, 0u);
            EXPECT_EQ(draws[i - 1].tile, draw.tile) << "right after its table cells";
            EXPECT_EQ(draw.firstColumn, 640);
            EXPECT_EQ(draw.columns, draw.tile < 3 ? c.computedLayer0 : c.computedLayer1);
            // The computed block continues the table's columns to the right, so both must have the
            // same height.
            EXPECT_EQ(draw.rows, draws[i - 1].rows);
        }
        // The loop checks only the draws that exist; this count is what notices a computed draw
        // that was left out.
        EXPECT_EQ(draws.size(), 6u + (c.computedLayer0 > 0 ? 3u : 0u) + (c.computedLayer1 > 0 ? 3u : 0u));
    }
}

}  // namespace
