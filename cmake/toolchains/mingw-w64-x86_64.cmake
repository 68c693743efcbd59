# Cross-compiles for Windows x64 with Debian's MinGW-w64. The -posix compilers: the win32 thread
# model has no std::mutex or std::thread, which Qt and the application use.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FM_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${FM_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FM_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${FM_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${FM_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
