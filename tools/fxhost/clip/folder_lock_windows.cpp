#include "fxhost/clip/folder_lock.h"

#include <windows.h>

#include <filesystem>

#include "fxhost/host_error.h"

namespace fxhost {

// A file opened for no one else to share, removed by the system when it is closed.
FolderLock::FolderLock(const std::string& folder) {
    const std::filesystem::path path = std::filesystem::u8path(folder) / ".ffgl_host_frames.lock";
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_SHARING_VIOLATION)
            throw HostError(folderInUseText(folder));
        return;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
}

FolderLock::~FolderLock() {
    if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace fxhost
