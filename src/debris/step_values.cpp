#include "debris/step_values.h"

namespace fx::debris {

float debrisSeed(std::uint32_t frameCounter) {
    return static_cast<float>(frameCounter % 9973u) * 0.61803f + 1.0f;
}

float debrisAspect(int width, int height) {
    if (height < 1) return 1.7778f;
    return static_cast<float>(width) / static_cast<float>(height);
}

}  // namespace fx::debris
