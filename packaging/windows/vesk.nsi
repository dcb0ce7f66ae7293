; SPDX-License-Identifier: GPL-3.0-or-later
; The French installer of the Windows folder. makensis is given:
;   DEFINES, the build's VERSION, PRODUCT, COPYRIGHT and PUBLISHER; STAGE, the folder
;   to install; OUTFILE; FILES, what it installs, and INSTALLED, the same files and
;   their folders as the macros VESK_FILES and VESK_DIRS, which insert a macro
;   given them once for each.
!include "${DEFINES}"
!include "${INSTALLED}"
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vesk"
!define UNINSTALLER "desinstaller.exe"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1036 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1036 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "FileDescription" "Installation de ${PRODUCT}"
VIAddVersionKey /LANG=1036 "LegalCopyright" "© ${COPYRIGHT}, licence GPL-3.0-or-later"

!insertmacro MUI_PAGE_LICENSE "${STAGE}/licences/vesk-GPL-3.0-or-later.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "French"

; The folder whose files CloseProgramFirst looks at.
Var Folder
; The first of the program's files that the uninstaller could not remove.
Var Left
; 1 when the uninstaller runs for the installer of the version that
; replaces this one.
Var Replacing

; $R0 takes the name of the program's file NAME when it is in $Folder and
; cannot be opened for writing, unless $R0 already names one. Windows refuses
; that for the program and the libraries of a running process, and for a
; file that another program holds open without sharing it: exactly what
; could be neither replaced nor removed.
!macro VESK_IF_IN_USE NAME
    ${If} $R0 == ""
    ${AndIf} ${FileExists} "$Folder\${NAME}"
        ClearErrors
        FileOpen $R1 "$Folder\${NAME}" a
        ${If} ${Errors}
            StrCpy $R0 "${NAME}"
        ${Else}
            FileClose $R1
        ${EndIf}
    ${EndIf}
!macroend

; CloseProgramFirst returns once no file of the program in $Folder is in use,
; asking the user to close the program for as long as one is; when the user
; gives up, or at once in silent mode, it returns with the error flag set and
; the exit status said: 1 the user cancelled, 2 the installer refused.
!macro VESK_CLOSE_PROGRAM_FIRST UN WHAT
Function ${UN}CloseProgramFirst
    Push $R0
    Push $R1
retry:
    StrCpy $R0 ""
    !insertmacro VESK_FILES VESK_IF_IN_USE
    ${If} $R0 != ""
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "${PRODUCT} est ouvert. Fermez-le, puis réessayez pour poursuivre ${WHAT}.$\n$\nFichier en cours d'utilisation :$\n$Folder\$R0" \
            /SD IDCANCEL IDRETRY retry
        ${If} ${Silent}
            SetErrorLevel 2
        ${Else}
            SetErrorLevel 1
        ${EndIf}
    ${EndIf}
    ClearErrors
    ${If} $R0 != ""
        SetErrors
    ${EndIf}
    Pop $R1
    Pop $R0
FunctionEnd
!macroend

!macro VESK_DELETE NAME
    ClearErrors
    Delete "$INSTDIR\${NAME}"
    ${If} ${Errors}
    ${AndIf} $Left == ""
        StrCpy $Left "${NAME}"
    ${EndIf}
!macroend

!macro VESK_RMDIR NAME
    RMDir "$INSTDIR\${NAME}"
!macroend

Function .onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

!insertmacro VESK_CLOSE_PROGRAM_FIRST "" "l'installation"

Section "Installer"
    ; Nothing changes while the program is running, from the folder chosen or
    ; from the one where it is installed.
    ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    StrCpy $Folder $INSTDIR
    Call CloseProgramFirst
    ${If} ${Errors}
        Abort "Rien n'a été installé : ${PRODUCT} est ouvert."
    ${EndIf}
    ${If} $R0 != ""
    ${AndIf} $R0 != $INSTDIR
        StrCpy $Folder $R0
        Call CloseProgramFirst
        ${If} ${Errors}
            Abort "Rien n'a été installé : ${PRODUCT} est ouvert."
        ${EndIf}
    ${EndIf}

    ; The version installed, older or the same, is removed first by its own
    ; uninstaller, which knows what it put there: nothing is left of it that
    ; this version does not install again.
    ${If} $R0 != ""
    ${AndIf} ${FileExists} "$R0\${UNINSTALLER}"
        ClearErrors
        ExecWait '"$R0\${UNINSTALLER}" /S /REMPLACER _?=$R0' $R1
        ${If} ${Errors}
        ${OrIf} $R1 != 0
            SetErrorLevel 2
            Abort "La version installée n'a pas pu être désinstallée."
        ${EndIf}
        ; Moved elsewhere: the former folder goes too, unless something else is in it.
        ${If} $R0 != $INSTDIR
            Delete "$R0\${UNINSTALLER}"
            RMDir "$R0"
        ${EndIf}
    ${EndIf}

    !include "${FILES}"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    ; The shortcut starts the program in its own folder, its working folder
    ; being the output folder when it is made.
    SetOutPath "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\vesk.exe"

    ; The entry of the system's list of programs. It starts the uninstaller
    ; in the installation folder itself (_?=), so that the uninstaller can
    ; refuse with an exit status while the program runs; see un.onInit.
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vesk.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}" _?=$INSTDIR'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S _?=$INSTDIR'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

!insertmacro VESK_CLOSE_PROGRAM_FIRST "un." "la désinstallation"

Function un.onInit
    SetRegView 64
    SetShellVarContext all
    StrCpy $Folder $INSTDIR
    ${un.GetParameters} $R0
    ClearErrors
    ${un.GetOptions} $R0 "/REMPLACER" $R1
    ${IfNot} ${Errors}
        StrCpy $Replacing 1
    ${ElseIf} $EXEDIR == $INSTDIR
        ; Started in the folder it removes, as the list of programs starts
        ; it: an uninstaller cannot remove itself, and so it is NSIS's way to
        ; hand over at once, before any of the uninstaller's own code, to a
        ; copy in the temporary folder whose end nobody waits for. Here,
        ; first, while whoever started it is still waiting, it says whether
        ; the program runs; then it starts itself as NSIS starts it, without
        ; _?=, for that copy to do the rest.
        Call un.CloseProgramFirst
        ${If} ${Errors}
            Quit
        ${EndIf}
        ${If} ${Silent}
            Exec '"$INSTDIR\${UNINSTALLER}" /S'
        ${Else}
            Exec '"$INSTDIR\${UNINSTALLER}"'
        ${EndIf}
        ${If} ${Errors}
            SetErrorLevel 2
        ${Else}
            SetErrorLevel 0
        ${EndIf}
        Quit
    ${EndIf}
FunctionEnd

Section "Uninstall"
    ; The program may have been started again since un.onInit asked.
    Call un.CloseProgramFirst
    ${If} ${Errors}
        Abort "Rien n'a été désinstallé : ${PRODUCT} est ouvert."
    ${EndIf}

    ; Only what the installer put there: a folder the user chose is never
    ; emptied of anything else.
    StrCpy $Left ""
    !insertmacro VESK_FILES VESK_DELETE
    ${If} $Replacing != 1
        ; The uninstaller that started this copy may take a moment to end.
        StrCpy $R1 0
        ${Do}
            ClearErrors
            Delete "$INSTDIR\${UNINSTALLER}"
            ${IfNot} ${Errors}
                ${Break}
            ${EndIf}
            IntOp $R1 $R1 + 1
            ${If} $R1 >= 50
                StrCpy $Left "${UNINSTALLER}"
                ${Break}
            ${EndIf}
            Sleep 200
        ${Loop}
    ${EndIf}
    ; The entry of the list of programs and the shortcut stay as long as a
    ; file is left, so that Windows still offers to remove it.
    ${If} $Left != ""
        SetErrorLevel 2
        Abort "$INSTDIR\$Left n'a pas pu être supprimé."
    ${EndIf}
    !insertmacro VESK_DIRS VESK_RMDIR
    ${If} $Replacing != 1
        RMDir "$INSTDIR"
        Delete "$SMPROGRAMS\${PRODUCT}.lnk"
        DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ${EndIf}
SectionEnd
