// Files written whole or not at all: the bytes go to a partial file beside the final name
// ("sheet.partial.png" for "sheet.png"), which takes the final name only once complete, so
// an older file of that name is replaced by a whole new one or kept as it was.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

namespace fxhost {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

// "dir/clip.partial.mp4" for "dir/clip.mp4".
std::string partialPathFor(const std::string& path);

// Removes what is at a partial path before a new partial file is made there: a file an
// earlier render left, or a link (planted in a shared folder), which would otherwise be
// written through. A folder stays. Never throws.
void removeLeftover(const std::string& partialPath);

// Writes `size` bytes to the partial file, then renames it to `path`. Throws HostError
// naming `path` and the system's reason (the partial file is removed then).
void writeWholeFile(const std::string& path, const void* data, std::size_t size);

// Throws HostError naming `path` when a file cannot be made there: no such folder, a
// folder of that name, no permission. Leaves nothing behind.
void checkWritable(const std::string& path);

}  // namespace fxhost
