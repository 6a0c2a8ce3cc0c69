// One draw of the scatter pass: the records of a rectangle of cells of one table tile,
// one point per cell, row by row. Cells inside the tile are read from the
// pre-pass table; a draw of cells beyond it computes them in the vertex stage.
#pragma once

namespace fx {

struct ScatterDraw {
    int tile = 0;                        // the tile index the vertex stage is told
    int tileX = 0, tileY = 0;            // the tile's lower-left texel in the table
    int firstColumn = 0, firstRow = 0;   // the first cell, counted from the tile's corner
    int columns = 0, rows = 0;
    bool computed = false;               // beyond the table: computed in the vertex stage

    int count() const { return columns * rows; }
};

}  // namespace fx
