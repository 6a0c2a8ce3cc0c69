// Windows: the WGL rendering context as the cache key, OutputDebugStringA for the debugger,
// QueryPerformanceCounter as the monotonic clock, the environment read in UTF-16.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "platform/platform.h"
#include "platform/stdio_read.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace fx::platform {
namespace {

// Passing -1 as the input length makes the API count the terminating NUL, so "PATH" reports 5. A
// count of 1 is therefore empty text and 0 a failed conversion, and both give an empty string.
std::wstring toUtf16(const char* text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (length <= 1) return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    // Drops the terminator that the second call wrote, so size() counts text alone.
    wide.resize(static_cast<size_t>(length - 1));
    return wide;
}

// Here the length is explicit, so no terminator is counted or written and nothing needs trimming.
// Empty text leaves early because the API treats a zero input length as an error.
std::string toUtf8(const std::wstring& wide) {
    if (wide.empty()) return std::string();
    const int wideLength = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, text.data(), length, nullptr, nullptr);
    return text;
}

}  // namespace

const void* currentGlContext() { return wglGetCurrentContext(); }

void debugOutput(const char* message) { OutputDebugStringA(message); }

uint64_t monotonicNanoseconds() {
    // The frequency is fixed while the system runs, so one query serves later calls. At 10,000,000
    // ticks per second, 25,000,000 ticks give 2 whole seconds plus a remainder of 5,000,000, which
    // makes 2,500,000,000 ns.
    static const uint64_t frequency = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return static_cast<uint64_t>(f.QuadPart);
    }();
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    const uint64_t ticks = static_cast<uint64_t>(counter.QuadPart);
    // Whole seconds and the remainder apart, so that ticks * 1e9 cannot overflow.
    return ticks / frequency * 1000000000ull + ticks % frequency * 1000000000ull / frequency;
}

uint64_t processCpuNanoseconds() {
    FILETIME created{}, exited{}, kernel{}, user{};
    // The call demands all four outputs, though just kernel and user time are summed. They count
    // units of 100 ns: 20,000 + 30,000 units become 5,000,000 ns. A failed query answers 0.
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    auto hundredNs = [](const FILETIME& t) {
        // The high half must be widened before the shift, since shifting a 32-bit value by 32 is
        // undefined.
        return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return (hundredNs(kernel) + hundredNs(user)) * 100ull;
}

bool environment(const char* name, std::string* value) {
    const std::wstring wideName = toUtf16(name);
    // The size query counts the terminator, while the reading call below returns the length
    // without it: "abc" needs 4 and then writes 3.
    const DWORD needed = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (needed == 0) return false;  // an empty value still needs room for its terminator
    std::wstring wide(needed, L'\0');
    const DWORD written = GetEnvironmentVariableW(wideName.c_str(), wide.data(), needed);
    // If the variable grew between the two calls, the second returns a required size instead of a
    // length. The text is then dropped, and the variable still counts as set.
    wide.resize(written < needed ? written : 0);
    if (value) *value = toUtf8(wide);
    return true;
}

// --- Diagnostics: the shell's documents folder, wide-path files, local time ---

namespace {

// CSIDL_PERSONAL: the user's documents folder.
constexpr int kPersonalFolder = 5;

}  // namespace

char pathSeparator() { return '\\'; }

std::wstring utf8ToWide(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int size = static_cast<int>(text.size());
    const struct {
        UINT codePage;
        DWORD flags;
    } conversions[] = {{CP_UTF8, MB_ERR_INVALID_CHARS}, {CP_ACP, 0}};
    // The strict flag makes malformed UTF-8 return 0, which moves on to the ANSI row. A lone byte
    // 0xE9 fails the first row and is read as one character under code page 1252.
    for (const auto& c : conversions) {
        const int length = MultiByteToWideChar(c.codePage, c.flags, text.data(), size, nullptr, 0);
        if (length <= 0) continue;
        std::wstring wide(static_cast<size_t>(length), L'\0');
        if (MultiByteToWideChar(c.codePage, c.flags, text.data(), size, wide.data(), length) == length) return wide;
    }
    return std::wstring();
}

// SHGetFolderPathW is looked up at run time, so a system without it only loses this folder.
std::string documentsFolder() {
    using GetFolderPathFn = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);
    HMODULE shell = LoadLibraryW(L"shell32.dll");
    if (!shell) return std::string();
    const auto getFolderPath = reinterpret_cast<GetFolderPathFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(shell, "SHGetFolderPathW")));
    wchar_t path[MAX_PATH] = {};
    // A missing export short-circuits to false before the pointer is called. The path lands in a
    // local buffer, so it outlives the release of the library below.
    const bool found = getFolderPath && SUCCEEDED(getFolderPath(nullptr, kPersonalFolder, nullptr, 0, path));
    FreeLibrary(shell);
    return found ? toUtf8(path) : std::string();
}

bool pathExists(const std::string& path) {
    struct _stat64 info {};
    return !path.empty() && _wstat64(utf8ToWide(path).c_str(), &info) == 0;
}

bool appendToFile(const std::string& path, const std::string& bytes) {
    std::FILE* file = _wfopen(utf8ToWide(path).c_str(), L"ab");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs first so that the file is closed even after a short write. It also flushes
    // buffered bytes, so a full disk may show up here rather than in fwrite.
    return std::fclose(file) == 0 && written;
}

bool readFile(const std::string& path, std::string* bytes) {
    std::FILE* file = _wfopen(utf8ToWide(path).c_str(), L"rb");
    // readAllAndClose takes over closing the file; a failed open stops before it and leaves *bytes
    // untouched.
    return file && readAllAndClose(file, bytes);
}

std::string localTimeText(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    char text[128];
    // strftime returns 0 when the text and its terminator do not fit in 128 bytes, which gives an
    // empty string; the explicit length keeps the unset buffer from being read.
    return std::string(text, std::strftime(text, sizeof text, format, &local));
}

}  // namespace fx::platform
