// Renaming calls of a GLSL function in a text.
#pragma once

#include <string>

namespace ffglex {

// Every call of `from` renamed `to`: a name counts when nothing of an identifier or a "."
// stands right before it and, after blanks or tabs only, a "(" follows.
std::string renameCalls(std::string text, const std::string& from, const std::string& to);

// Whether the text calls `name` in that sense.
bool callsFunction(const std::string& text, const std::string& name);

}  // namespace ffglex
