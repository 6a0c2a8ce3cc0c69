// Copies a video file's packets into a new file of the given container without decoding:
// the host's growing, fragmented file becomes an ordinary one with its index first.
#pragma once

#include <string>

namespace fxhost {

// Every packet but each stream's last lasts until the next one of its stream; the last
// lasts `lastFrameSeconds` (0: as read). Throws VideoError naming the file that failed.
void remuxWithIndexFirst(const std::string& from, const std::string& to, const char* muxer, double lastFrameSeconds = 0);

}  // namespace fxhost
