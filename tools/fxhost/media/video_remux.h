// Copies a video file's packets into a new file of the given container without decoding:
// the host's growing, fragmented file becomes an ordinary one with its index first.
#pragma once

#include <string>

namespace fxhost {

// Throws VideoError naming the file that failed.
void remuxWithIndexFirst(const std::string& from, const std::string& to, const char* muxer);

}  // namespace fxhost
