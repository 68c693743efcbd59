# The Windows x64 build, as the `windows` preset configures it: MinGW-w64 against the Qt that
# scripts/build-windows.sh cross-builds into its cache, each test program run under Wine.
#
# mingw-w64-x86_64.cmake beside this file is what Qt itself was configured with, and its content
# is part of the cache's key; what only the application's build needs lives here instead, so
# that changing it never costs a build of Qt.

include("${CMAKE_CURRENT_LIST_DIR}/../windows/qt_for_windows.cmake")

fm_qt_for_windows_prefix(FM_WINDOWS_QT)
fm_qt_for_windows_complete("${FM_WINDOWS_QT}" fm_qt_complete)
if(NOT fm_qt_complete)
    message(FATAL_ERROR "Qt for Windows is not in the cache at ${FM_WINDOWS_QT}: "
                        "scripts/build-windows.sh --qt-only builds it (once per machine)")
endif()

# Qt's own toolchain chain-loads the copy of mingw-w64-x86_64.cmake that Qt was built with and
# points every find_package at the prefix.
include("${FM_WINDOWS_QT}/lib/cmake/Qt6/qt.toolchain.cmake")

# Where the DLLs a Windows program of this build imports are: Qt's and the compiler's runtime
# (libstdc++, libgcc_s, winpthread; the compiler knows its folders). The deployment copies from
# them; CTest's emulator hands them to Wine.
set(FM_WINDOWS_DLL_DIRS "${FM_WINDOWS_QT}/bin")
foreach(fm_dll IN ITEMS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${fm_dll}
                    OUTPUT_VARIABLE fm_dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${fm_dll_path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} has no ${fm_dll}: "
                            "run scripts/setup.sh --windows")
    endif()
    get_filename_component(fm_dll_dir "${fm_dll_path}" DIRECTORY)
    file(REAL_PATH "${fm_dll_dir}" fm_dll_dir)
    list(APPEND FM_WINDOWS_DLL_DIRS "${fm_dll_dir}")
endforeach()
list(REMOVE_DUPLICATES FM_WINDOWS_DLL_DIRS)

# CTest puts the emulator before each test program: Wine, with those folders on its DLL search
# path and a Wine prefix of the build tree's own.
list(JOIN FM_WINDOWS_DLL_DIRS ":" fm_dll_path)
get_filename_component(fm_source_dir "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${fm_source_dir}/tests/windows/run_under_wine.sh"
    "${fm_dll_path}" "${CMAKE_BINARY_DIR}/wine-prefix")
unset(fm_source_dir)
unset(fm_dll)
unset(fm_dll_dir)
unset(fm_dll_path)
unset(fm_qt_complete)
