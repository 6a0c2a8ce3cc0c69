#include "effects/red_particles/ember_draws.h"

#include <algorithm>
#include <cmath>

namespace fx {
namespace {

// A tile's cell (i, j) lies at ((i - 2 + floor(-off / cs)) cs + off), within a cell of
// (i - 3) cs; the pre-pass leaves cells more than three cells beyond the picture empty.
// One cell more covers rounding.
constexpr int kReachMargin = 7;

// Columns computed beyond the table, at most: a picture wider than about 10:1 (16:1 for the
// large embers) has embers only over its left part, so that no viewport costs more than
// a few hundred thousand computed embers.
constexpr int kMaxComputedColumns = kEmberTileWidth;

int cellsAcross(double extent, float cellSize) {
    return static_cast<int>(std::ceil(extent / static_cast<double>(cellSize))) + kReachMargin;
}

}  // namespace

std::vector<ScatterDraw> emberDraws(Size picture) {
    const double aspect = static_cast<double>(picture.width) / std::max(picture.height, 1);
    std::vector<ScatterDraw> draws;
    for (int layer = 0; layer < 2; ++layer) {
        const int columns = std::min(cellsAcross(aspect, kEmberCellSize[layer]), kEmberTileWidth + kMaxComputedColumns);
        const int rows = std::min(cellsAcross(1.0, kEmberCellSize[layer]), kEmberTileHeight);
        for (int gi = 0; gi < kEmberGenerations; ++gi) {
            ScatterDraw draw;
            draw.tile = layer * kEmberGenerations + gi;
            draw.tileX = gi * kEmberTileWidth;
            draw.tileY = layer * kEmberTileHeight;
            draw.columns = std::min(columns, kEmberTileWidth);
            draw.rows = rows;
            draws.push_back(draw);
            if (columns > kEmberTileWidth) {
                draw.firstColumn = kEmberTileWidth;
                draw.columns = columns - kEmberTileWidth;
                draw.computed = true;
                draws.push_back(draw);
            }
        }
    }
    return draws;
}

std::vector<BodyConstant> emberBodyConstants() {
    return {{"EMBER_TILE_WIDTH", kEmberTileWidth},
            {"EMBER_TILE_HEIGHT", kEmberTileHeight},
            {"EMBER_GENERATIONS", kEmberGenerations},
            {"EMBER_CELL_SIZE_0", kEmberCellSize[0]},
            {"EMBER_CELL_SIZE_1", kEmberCellSize[1]}};
}

}  // namespace fx
