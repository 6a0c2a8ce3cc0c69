// Reading an open C file to its end, for both platforms' readFile.
#pragma once

#include <cstdio>
#include <string>

namespace fx::platform {

// Reads to the end in blocks and closes the file; false on a read error.
inline bool readAllAndClose(std::FILE* file, std::string* bytes) {
    bytes->clear();
    char block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0) bytes->append(block, n);
    const bool ok = !std::ferror(file);
    return std::fclose(file) == 0 && ok;
}

}  // namespace fx::platform
