// Per-frame values of the debris step that come from plain numbers.
#pragma once

#include <cstdint>

namespace fx::debris {

// The random seed of a frame: (counter mod 9973) x 0.61803 + 1, in float, from the
// debris frame counter after this frame's increment. All four stages share it.
float debrisSeed(std::uint32_t frameCounter);

// The effect picture's width / height; 1.7778 when the height is below 1.
float debrisAspect(int width, int height);

}  // namespace fx::debris
