# Install-time part of the Windows release (packaging/windows/CMakeLists.txt sets its inputs):
# installs every DLL that the program and its modules import, directly or through another DLL,
# found in the build's DLL folders, and strips what it installed when the install strips.
#
#   fm_executables, fm_modules  what was installed from the build, as built
#   fm_installed_modules        the modules as installed, relative to the prefix
#   fm_dll_dirs                 where Qt's and the compiler's DLLs are, in order
#   fm_system_dll_dir           Wine's Windows system DLLs
#   fm_lookup_dir               a folder of the build tree this may fill
#   fm_objdump, fm_strip        the toolchain's binutils

# CMake reads a PE file's imports in lowercase and then looks each name up as such on a disk that
# tells Qt6Core.dll from qt6core.dll, where it would find none of Qt's DLLs. So the folders are
# offered through lowercase links; what is installed is the file a link leads to, by its own name.
file(REMOVE_RECURSE "${fm_lookup_dir}")
file(MAKE_DIRECTORY "${fm_lookup_dir}")
foreach(dir IN LISTS fm_dll_dirs)
    file(GLOB dlls LIST_DIRECTORIES false "${dir}/*.dll" "${dir}/*.DLL")
    foreach(dll IN LISTS dlls)
        get_filename_component(name "${dll}" NAME)
        string(TOLOWER "${name}" name)
        # The first folder that has a DLL is where it comes from, as for Windows' own search.
        if(NOT EXISTS "${fm_lookup_dir}/${name}")
            file(CREATE_LINK "${dll}" "${fm_lookup_dir}/${name}" SYMBOLIC)
        endif()
    endforeach()
endforeach()

set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${fm_objdump}")
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" system_dll_dir_regex "${fm_system_dll_dir}")
file(GET_RUNTIME_DEPENDENCIES
     EXECUTABLES ${fm_executables}
     MODULES ${fm_modules}
     DIRECTORIES "${fm_lookup_dir}" "${fm_system_dll_dir}"
     # The API sets are names Windows maps to its own DLLs; no file has them.
     PRE_EXCLUDE_REGEXES "^api-ms-win-" "^ext-ms-win-"
     POST_EXCLUDE_REGEXES "^${system_dll_dir_regex}/"
     RESOLVED_DEPENDENCIES_VAR resolved
     UNRESOLVED_DEPENDENCIES_VAR unresolved)
if(unresolved)
    list(JOIN unresolved ", " unresolved)
    message(FATAL_ERROR "The program or its plugin imports ${unresolved}, which is neither "
                        "Qt's, the compiler's nor a Windows system DLL")
endif()

set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(installed "")
foreach(link IN LISTS resolved)
    file(REAL_PATH "${link}" dll)
    file(INSTALL "${dll}" DESTINATION "${CMAKE_INSTALL_PREFIX}")
    get_filename_component(name "${dll}" NAME)
    list(APPEND installed "${prefix}/${name}")
endforeach()

if(CMAKE_INSTALL_DO_STRIP)
    foreach(module IN LISTS fm_installed_modules)
        list(APPEND installed "${prefix}/${module}")
    endforeach()
    foreach(binary IN LISTS installed)
        execute_process(COMMAND "${fm_strip}" --strip-unneeded "${binary}"
                        RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "${fm_strip} failed on ${binary}")
        endif()
    endforeach()
endif()
