; The Windows installer: both programs, the licence, a Start-menu entry and
; an uninstaller. Built on Linux by makensis; the build passes the paths:
;   VERSION, GILDMERE_EXE, ROLL_EXE, LICENSE_FILE, ICON_FILE, OUT_FILE
; "/S" installs (and uninstalls) without a question; "/D=dir" picks the folder.

; A 64-bit installer for the 64-bit programs: it cannot start where they
; could not run.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Gildmere"
!define SETTINGS_KEY "Software\Gildmere"

Name "Gildmere"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES64\Gildmere"
InstallDirRegKey HKLM "${SETTINGS_KEY}" "InstallDir"
BrandingText "Gildmere ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Gildmere"
VIAddVersionKey /LANG=1033 "CompanyName" "The Gildmere developers"
VIAddVersionKey /LANG=1033 "FileDescription" "Gildmere setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 The Gildmere developers, MIT License"

!define MUI_ICON "${ICON_FILE}"
!define MUI_UNICON "${ICON_FILE}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\gildmere.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Gildmere"

!insertmacro MUI_PAGE_LICENSE "${LICENSE_FILE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "Gildmere"
    SetOutPath "$INSTDIR"
    File "/oname=gildmere.exe" "${GILDMERE_EXE}"
    File "/oname=gildmere-roll.exe" "${ROLL_EXE}"
    File "/oname=LICENSE.txt" "${LICENSE_FILE}"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    CreateShortcut "$SMPROGRAMS\Gildmere.lnk" "$INSTDIR\gildmere.exe" "" \
        "$INSTDIR\gildmere.exe" 0 SW_SHOWNORMAL "" "Roll treasure hoards"

    WriteRegStr HKLM "${SETTINGS_KEY}" "InstallDir" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Gildmere"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Gildmere developers"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\gildmere.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\Gildmere.lnk"
    Delete "$INSTDIR\gildmere.exe"
    Delete "$INSTDIR\gildmere-roll.exe"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegKey HKLM "${SETTINGS_KEY}"
SectionEnd
