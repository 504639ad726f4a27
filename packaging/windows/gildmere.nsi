; The Windows installer: both programs, the licence, a Start-menu entry and
; an uninstaller. Built on Linux by makensis; the build passes the paths:
;   VERSION, GILDMERE_EXE, ROLL_EXE, LICENSE_FILE, ICON_FILE, OUT_FILE
;
; It installs for the user who runs it (the user's own folders and keys, no
; administrator needed), or, run by an administrator, for everyone.
;   /S            installs (and uninstalls) without a question
;   /CURRENTUSER  for the user who runs it (the default)
;   /ALLUSERS     for everyone: Program Files, the machine's keys; needs an
;                 installer started as an administrator
;   /D=dir        the folder (last on the command line, unquoted)
; Installing again in the same way replaces the copy installed before,
; wherever it is, so one entry under Apps always belongs to one copy.

; A 64-bit installer for the 64-bit programs: it cannot start where they
; could not run.
Target amd64-unicode
SetCompressor /SOLID lzma
; Never asks for raised rights: a user installs for themselves, and only an
; installer an administrator started raised installs for everyone.
RequestExecutionLevel user

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "nsDialogs.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Gildmere"
; Exit status of an installer that would need an administrator.
!define NEEDS_ADMINISTRATOR 740

Name "Gildmere"
OutFile "${OUT_FILE}"
BrandingText "Gildmere ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Gildmere"
VIAddVersionKey /LANG=1033 "CompanyName" "The Gildmere developers"
VIAddVersionKey /LANG=1033 "FileDescription" "Gildmere setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 The Gildmere developers, MIT License"

Var ForEveryone  ; 1: for every user, 0: for the user who runs it
Var Administrator ; 1 where this process holds an administrator's rights
Var FolderGiven  ; 1 where /D chose the folder
Var ForMeButton
Var ForEveryoneButton

!define MUI_ICON "${ICON_FILE}"
!define MUI_UNICON "${ICON_FILE}"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start Gildmere"
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram

!insertmacro MUI_PAGE_LICENSE "${LICENSE_FILE}"
Page custom ChooseUsers ChooseUsersLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

!macro CheckAdministrator
    StrCpy $Administrator 0
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 == "Admin"
        StrCpy $Administrator 1
    ${EndIf}
!macroend

; The shell folders and keys of the chosen users; the folder, unless /D
; gave one: where this kind of install put Gildmere before, or the default.
Function UseChosenUsers
    ${If} $ForEveryone == 1
        SetShellVarContext all
    ${Else}
        SetShellVarContext current
    ${EndIf}
    ${If} $FolderGiven == 1
        Return
    ${EndIf}
    ReadRegStr $INSTDIR SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $INSTDIR == ""
        ${If} $ForEveryone == 1
            StrCpy $INSTDIR "$PROGRAMFILES64\Gildmere"
        ${Else}
            StrCpy $INSTDIR "$LOCALAPPDATA\Programs\Gildmere"
        ${EndIf}
    ${EndIf}
FunctionEnd

Function .onInit
    SetRegView 64
    !insertmacro CheckAdministrator
    StrCpy $FolderGiven 0
    ${If} $INSTDIR != ""
        StrCpy $FolderGiven 1
    ${EndIf}
    StrCpy $ForEveryone 0
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/ALLUSERS" $R1
    ${IfNot} ${Errors}
        StrCpy $ForEveryone 1
    ${EndIf}
    ClearErrors
    ${GetOptions} $R0 "/CURRENTUSER" $R1
    ${IfNot} ${Errors}
        StrCpy $ForEveryone 0
    ${EndIf}
    ${If} $ForEveryone == 1
    ${AndIf} $Administrator != 1
        MessageBox MB_OK|MB_ICONSTOP "Installing Gildmere for every user needs an administrator: start the installer as an administrator, or install it for yourself." /SD IDOK
        SetErrorLevel ${NEEDS_ADMINISTRATOR}
        Quit
    ${EndIf}
    Call UseChosenUsers
FunctionEnd

Function ChooseUsers
    !insertmacro MUI_HEADER_TEXT "Choose Users" "Choose for whom to install Gildmere."
    nsDialogs::Create 1018
    Pop $0
    ${NSD_CreateLabel} 0 0 100% 24u "Install Gildmere for yourself alone, in your own folders, or for every user of this computer."
    Pop $0
    ${NSD_CreateRadioButton} 10u 30u 100% 12u "Only for &me"
    Pop $ForMeButton
    ${NSD_CreateRadioButton} 10u 46u 100% 12u "For &everyone on this computer"
    Pop $ForEveryoneButton
    ${If} $Administrator != 1
        EnableWindow $ForEveryoneButton 0
        ${NSD_CreateLabel} 22u 60u 100% 24u "Start the installer as an administrator to install for everyone."
        Pop $0
    ${EndIf}
    ${If} $ForEveryone == 1
        ${NSD_Check} $ForEveryoneButton
    ${Else}
        ${NSD_Check} $ForMeButton
    ${EndIf}
    nsDialogs::Show
FunctionEnd

Function ChooseUsersLeave
    ${NSD_GetState} $ForEveryoneButton $0
    ${If} $0 == ${BST_CHECKED}
        StrCpy $ForEveryone 1
    ${Else}
        StrCpy $ForEveryone 0
    ${EndIf}
    Call UseChosenUsers
FunctionEnd

; The program starts with the user's ordinary rights: an installer started
; as an administrator hands it to the shell, which runs it unraised.
Function StartProgram
    ${If} $Administrator == 1
        Exec '"$WINDIR\explorer.exe" "$INSTDIR\gildmere.exe"'
    ${Else}
        Exec '"$INSTDIR\gildmere.exe"'
    ${EndIf}
FunctionEnd

Section "Gildmere"
    ; A copy this kind of install put elsewhere goes: its own uninstaller
    ; takes away its files, its shortcut and its entry.
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
    ${AndIf} $0 != $INSTDIR
    ${AndIf} ${FileExists} "$0\Uninstall.exe"
        DetailPrint "Removing the copy in $0"
        ExecWait '"$0\Uninstall.exe" /S _?=$0'
        Delete "$0\Uninstall.exe"
        RMDir "$0"
    ${EndIf}

    SetOutPath "$INSTDIR"
    File "/oname=gildmere.exe" "${GILDMERE_EXE}"
    File "/oname=gildmere-roll.exe" "${ROLL_EXE}"
    File "/oname=LICENSE.txt" "${LICENSE_FILE}"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    CreateShortcut "$SMPROGRAMS\Gildmere.lnk" "$INSTDIR\gildmere.exe" "" \
        "$INSTDIR\gildmere.exe" 0 SW_SHOWNORMAL "" "Roll treasure hoards"

    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Gildmere"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The Gildmere developers"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\gildmere.exe"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The uninstaller takes away its own folder's files. The shortcut and the
; entry under Apps it takes only where that entry names its folder: they
; belong to the copy there.
Var Registered ; "machine", "user" or "" for a copy no entry names

Function un.onInit
    SetRegView 64
    !insertmacro CheckAdministrator
    StrCpy $Registered ""
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == $INSTDIR
        StrCpy $Registered "user"
        SetShellVarContext current
    ${ElseIf} $1 == $INSTDIR
        StrCpy $Registered "machine"
        SetShellVarContext all
        ${If} $Administrator != 1
            MessageBox MB_OK|MB_ICONSTOP "Gildmere was installed for every user: start its uninstaller as an administrator to remove it." /SD IDOK
            SetErrorLevel ${NEEDS_ADMINISTRATOR}
            Quit
        ${EndIf}
    ${EndIf}
FunctionEnd

Section "Uninstall"
    ${If} $Registered != ""
        Delete "$SMPROGRAMS\Gildmere.lnk"
        DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    ${EndIf}
    Delete "$INSTDIR\gildmere.exe"
    Delete "$INSTDIR\gildmere-roll.exe"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
