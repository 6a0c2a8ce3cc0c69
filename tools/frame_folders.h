// Folders of rendered frames (frame_0001.png..., as ffgl_host --out writes them), shared by
// the programs that compare two renders (compare_frames, ember_stats).
#pragma once

#include <string>
#include <vector>

namespace fxtools {

// The frame_*.png file names in the folder, in name order.
std::vector<std::string> frameNames(const std::string& folder);

// The frame names two folders share; throws std::runtime_error when the first folder holds
// no frames or the two folders hold different frame files.
std::vector<std::string> matchingFrameNames(const std::string& first, const std::string& second);

}  // namespace fxtools
