// Two floats, as a vec2 uniform takes them.
#pragma once

namespace fx::analysis {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

}  // namespace fx::analysis
