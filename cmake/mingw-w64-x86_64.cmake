# Cross-builds Windows x86-64 binaries with Debian's MinGW-w64 (g++-mingw-w64-x86-64).
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The "-posix" compilers use the POSIX thread model, which std::mutex and std::call_once
# need. libgcc, libstdc++ and winpthreads are linked statically, so the binaries import
# system DLLs only and need no MinGW runtime DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${FX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${FX_MINGW_TRIPLE}-windres)

# Headers and libraries of the target come from the MinGW sysroot and from .deps/mingw64,
# where scripts/windows/build.sh installs what it builds from Debian source packages
# (GLEW); programs come from the build machine.
get_filename_component(FX_MINGW_DEPS "${CMAKE_CURRENT_LIST_DIR}/../.deps/mingw64" ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH /usr/${FX_MINGW_TRIPLE} ${FX_MINGW_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
