# The per-user installer, made by CPack's External generator right after its staging install
# (packaging/windows/CMakeLists.txt sets the CPACK_FM_* inputs). The files it installs and
# removes are those the install wrote, read from the install manifest of that staging, so the
# installer and the zip ship the same set without anyone listing it.

set(staging "${CPACK_TEMPORARY_DIRECTORY}")
file(STRINGS "${CPACK_FM_INSTALL_MANIFEST}" manifest)
set(files "")
foreach(path IN LISTS manifest)
    cmake_path(NORMAL_PATH path)
    cmake_path(IS_PREFIX staging "${path}" NORMALIZE in_staging)
    if(NOT in_staging OR NOT EXISTS "${path}")
        message(FATAL_ERROR "${CPACK_FM_INSTALL_MANIFEST} names ${path}, which this staging "
                            "(${staging}) does not hold: the manifest is not this install's")
    endif()
    file(RELATIVE_PATH relative "${staging}" "${path}")
    list(APPEND files "${relative}")
endforeach()
if(NOT files)
    message(FATAL_ERROR "${CPACK_FM_INSTALL_MANIFEST} names no file")
endif()
list(SORT files)
list(REMOVE_DUPLICATES files)

# Included by installer.nsi: one list puts each file in its folder, the other removes exactly
# those files, then their folders, the deepest first, each only if it is empty.
set(install_list "${CPACK_TOPLEVEL_DIRECTORY}/files.nsh")
set(uninstall_list "${CPACK_TOPLEVEL_DIRECTORY}/unfiles.nsh")
set(install_text "")
set(uninstall_text "")
set(folders "")
foreach(relative IN LISTS files)
    string(REPLACE "/" "\\" windows_path "${relative}")
    get_filename_component(folder "${relative}" DIRECTORY)
    if(folder STREQUAL "")
        string(APPEND install_text "SetOutPath \"$INSTDIR\"\n")
    else()
        string(REPLACE "/" "\\" windows_folder "${folder}")
        string(APPEND install_text "SetOutPath \"$INSTDIR\\${windows_folder}\"\n")
    endif()
    string(APPEND install_text "File \"${staging}/${relative}\"\n")
    string(APPEND uninstall_text "Delete \"$INSTDIR\\${windows_path}\"\n")
    while(NOT folder STREQUAL "")
        list(APPEND folders "${folder}")
        get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
endforeach()
string(APPEND install_text "SetOutPath \"$INSTDIR\"\n")
list(REMOVE_DUPLICATES folders)
list(SORT folders)
list(REVERSE folders)
foreach(folder IN LISTS folders)
    string(REPLACE "/" "\\" windows_folder "${folder}")
    string(APPEND uninstall_text "RMDir \"$INSTDIR\\${windows_folder}\"\n")
endforeach()
file(WRITE "${install_list}" "${install_text}")
file(WRITE "${uninstall_list}" "${uninstall_text}")

set(installer "${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}-setup.exe")
execute_process(
    COMMAND makensis -V2 -DAPP_ID=${CPACK_FM_APP_ID} -DVERSION=${CPACK_PACKAGE_VERSION}
            -DFILES=${install_list} -DUNFILES=${uninstall_list} -DICON=${CPACK_FM_ICON}
            -DOUT_FILE=${installer} ${CPACK_FM_NSIS_SCRIPT}
    RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(failed)
    message(FATAL_ERROR "makensis failed:\n${output}")
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES "${installer}")
