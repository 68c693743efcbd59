; The per-user installer of the Windows build. makensis is given:
;   APP_ID, VERSION   the application's reverse-DNS id and version
;   FILES, UNFILES    include files that install and remove exactly the files of the install
;                     (nsis_installer.cmake writes them from its manifest; the zip holds the same)
;   ICON, OUT_FILE
; /S installs or uninstalls silently. Nothing needs administrator rights: the files go to the
; user's own programs folder, the shortcut to the user's Start menu, the uninstall entry to HKCU.
; A 64-bit installer for a 64-bit program: it runs wherever the program does, Wine's 64-bit-only
; prefixes included.
Target amd64-unicode
SetCompressor /SOLID lzma

!define DISPLAY_NAME "ファイルマネージャー (File Manager)"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_ID}"
!define SHORTCUT "$SMPROGRAMS\${DISPLAY_NAME}.lnk"

Name "${DISPLAY_NAME}"
OutFile "${OUT_FILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\File Manager Shell"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "File Manager"
VIAddVersionKey "FileDescription" "File Manager ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Apache-2.0"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Install"
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    !include "${FILES}"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "${SHORTCUT}" "$INSTDIR\file-manager-shell.exe" "" "$INSTDIR\file-manager-shell.exe" 0 \
        SW_SHOWNORMAL "" "File Manager — ファイルマネージャー"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${DISPLAY_NAME}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\file-manager-shell.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "File Manager Shell"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes what the installer put there and nothing else: a folder the user chose keeps whatever
; else it holds.
Section "Uninstall"
    SetShellVarContext current
    Delete "${SHORTCUT}"
    !include "${UNFILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
