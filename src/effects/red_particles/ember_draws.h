// Which emitter cells of the ember table a picture can reach, as the scatter pass's draws:
// per layer (layer 0 first) and generation, the cells in the table, then any beyond it
// (at most as many columns again as the table holds).
#pragma once

#include "framework/scatter_draw.h"
#include "framework/shader_composer.h"
#include "framework/size_rules.h"

#include <vector>

namespace fx {

constexpr int kEmberTileWidth = 640;   // cells of one tile of the table
constexpr int kEmberTileHeight = 192;
constexpr int kEmberGenerations = 3;
// Cell size of each layer, P units; layer l's tiles form row l of the table.
constexpr float kEmberCellSize[] = {0.008f, 0.013f};
// The largest ember radius in pixels: 1.4 x 1.4 x "Size" (at most 8), and a pixel more.
constexpr int kEmberMarginPixels = 17;

std::vector<ScatterDraw> emberDraws(Size picture);

// The table's geometry as the effect body reads it: EMBER_TILE_WIDTH, EMBER_TILE_HEIGHT,
// EMBER_GENERATIONS, EMBER_CELL_SIZE_0 and EMBER_CELL_SIZE_1.
std::vector<BodyConstant> emberBodyConstants();

}  // namespace fx
