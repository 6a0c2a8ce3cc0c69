// The effect's pass-timing line on the standard error stream,
// "passes ms: stab 0.120 fields 0.450 ...", as labelled values.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace preview {

using PassTimes = std::vector<std::pair<std::string, float>>;  // label, ms; in the line's order

// Empty unless the line starts with "passes ms:" and holds label-number pairs only.
std::optional<PassTimes> parsePassTimesLine(const std::string& line);

}  // namespace preview
