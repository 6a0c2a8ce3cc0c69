// A folder held by one render at a time: two ffgl_host renders into one --out folder would
// write each other's frame files and each report the other's frames as its own. The lock
// is the system's, so it goes with the process however that ends (a kill, a crash).
#pragma once

#include <cstdint>
#include <string>

namespace fxhost {

class FolderLock {
public:
    // Holds the folder until destroyed. Throws HostError when another render holds it; a
    // folder that cannot be locked at all (a file system without locks) is not held.
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    std::intptr_t handle_ = -1;  // the open folder (POSIX) or lock file (Windows); -1: none
};

inline std::string folderInUseText(const std::string& folder) {
    return "cannot write frames into '" + folder +
           "': another ffgl_host render is writing there; wait for it or choose another folder";
}

}  // namespace fxhost
