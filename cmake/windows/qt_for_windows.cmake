# Qt for Windows: which Qt is cross-built, with which flags, and the cache folder it is kept in.
# The one place that knows it: the Windows toolchain (cmake/toolchains/windows-x64.cmake) includes
# this file to find the Qt it builds against, and scripts/build-windows.sh runs it as a script to
# learn what to build and where:
#
#   cmake -DFM_PRINT=<what> -P cmake/windows/qt_for_windows.cmake
#
# prints one of: prefix (the cache folder), version (Debian's Qt version), configure-flags (one a
# line), marker (the file a finished build leaves in its folder), complete (TRUE or FALSE).
#
# The folder's name carries a key of everything Qt's build depends on: Debian's Qt version, the
# configure flags, the toolchain file Qt is configured with and the compiler's version. A change
# to any of them makes a new folder; nothing else may, since a build of Qt costs most of an hour.

set(FM_QT_FOR_WINDOWS_TOOLCHAIN "${CMAKE_CURRENT_LIST_DIR}/../toolchains/mingw-w64-x86_64.cmake")
get_filename_component(FM_QT_FOR_WINDOWS_TOOLCHAIN "${FM_QT_FOR_WINDOWS_TOOLCHAIN}" ABSOLUTE)
set(FM_QT_FOR_WINDOWS_COMPILER x86_64-w64-mingw32-g++-posix)
# A finished prefix carries this file; a folder without it is a half-built cache.
set(FM_QT_FOR_WINDOWS_MARKER .file-manager-shell-complete)

# Qt's base (Core, Gui, Widgets, Test) and what the window needs of it, nothing more.
set(FM_QT_FOR_WINDOWS_CONFIGURE_FLAGS
    -release -shared -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32-
    -qt-host-path /usr -nomake examples -nomake tests
    -no-opengl -no-dbus -no-openssl -no-icu -no-glib -no-zstd -no-libjpeg -no-gif
    # Debian's +dfsg source has no src/3rdparty/wintab, which qwindows includes for tablets.
    -no-feature-network -no-feature-sql -no-feature-xml -no-feature-printsupport
    -no-feature-concurrent -no-feature-vulkan -no-feature-tabletevent
    -qt-zlib -qt-libpng -qt-pcre -qt-harfbuzz -qt-freetype)

# The Debian version of the Qt the Linux build uses; Qt for Windows is built from its source, so
# the host tools (moc, rcc, uic) and the target libraries are one version.
function(fm_qt_for_windows_version out)
    execute_process(COMMAND dpkg-query -W -f=\${Version} qt6-base-dev
                    OUTPUT_VARIABLE version RESULT_VARIABLE failed ERROR_QUIET)
    if(failed OR version STREQUAL "")
        message(FATAL_ERROR "qt6-base-dev is not installed: run scripts/setup.sh --windows")
    endif()
    set(${out} "${version}" PARENT_SCOPE)
endfunction()

function(fm_qt_for_windows_prefix out)
    fm_qt_for_windows_version(version)
    execute_process(COMMAND ${FM_QT_FOR_WINDOWS_COMPILER} --version
                    OUTPUT_VARIABLE compiler RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
        message(FATAL_ERROR "${FM_QT_FOR_WINDOWS_COMPILER} does not run: "
                            "run scripts/setup.sh --windows")
    endif()
    string(REGEX REPLACE "\n.*" "" compiler "${compiler}")
    file(READ "${FM_QT_FOR_WINDOWS_TOOLCHAIN}" toolchain)
    # One line each, as the first builds of the cache wrote them: the key of a cache that is
    # already built must come out the same.
    list(JOIN FM_QT_FOR_WINDOWS_CONFIGURE_FLAGS "\n" flags)
    string(SHA256 key "qtbase ${version}\n${flags}\n${toolchain}${compiler}\n")
    string(SUBSTRING "${key}" 0 12 key)

    if(NOT "$ENV{FM_WINDOWS_CACHE}" STREQUAL "")
        set(root "$ENV{FM_WINDOWS_CACHE}")
    elseif(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
        set(root "$ENV{XDG_CACHE_HOME}/file-manager-shell/windows")
    else()
        set(root "$ENV{HOME}/.cache/file-manager-shell/windows")
    endif()
    string(REGEX REPLACE "\\+.*" "" upstream "${version}")
    set(${out} "${root}/qt-${upstream}-${key}" PARENT_SCOPE)
endfunction()

# Whether a prefix is a finished build: an interrupted one (a full disk, a killed job) is not.
function(fm_qt_for_windows_complete prefix out)
    if(EXISTS "${prefix}/${FM_QT_FOR_WINDOWS_MARKER}" AND EXISTS "${prefix}/bin/qt-cmake"
       AND EXISTS "${prefix}/bin/Qt6Widgets.dll")
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(FM_PRINT STREQUAL "prefix")
        fm_qt_for_windows_prefix(answer)
    elseif(FM_PRINT STREQUAL "version")
        fm_qt_for_windows_version(answer)
    elseif(FM_PRINT STREQUAL "configure-flags")
        list(JOIN FM_QT_FOR_WINDOWS_CONFIGURE_FLAGS "\n" answer)
    elseif(FM_PRINT STREQUAL "marker")
        set(answer "${FM_QT_FOR_WINDOWS_MARKER}")
    elseif(FM_PRINT STREQUAL "complete")
        fm_qt_for_windows_prefix(prefix)
        fm_qt_for_windows_complete("${prefix}" answer)
    else()
        message(FATAL_ERROR "FM_PRINT is one of prefix, version, configure-flags, marker, complete")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${answer}")
endif()
