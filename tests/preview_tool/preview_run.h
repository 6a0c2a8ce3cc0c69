// Running ffgl_preview and ffgl_host for the preview's tests, and reading pictures back.
#pragma once

#include <string>
#include <vector>

#include "fxhost/media/image.h"
#include "support/run_program.h"

namespace fxtest {

inline ProgramRun runPreview(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--plugin", FX_PLUGIN_PATH});
    return runProgram(FX_PREVIEW_PATH, arguments);
}

// The part of a picture from (x, y), width by height.
inline fxhost::Image crop(const fxhost::Image& image, int x, int y, int width, int height) {
    fxhost::Image out(width, height);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            for (int c = 0; c < 4; ++c) out.pixel(col, row)[c] = image.pixel(x + col, y + row)[c];
    return out;
}

// Where texel `texel` of a picture `size` texels long lands when the preview shows it
// `shown` pixels long: the offset of the centre of its square.
inline int shownAt(int texel, int shown, int size) { return static_cast<int>((texel + 0.5) * shown / size); }

}  // namespace fxtest
