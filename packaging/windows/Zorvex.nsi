; The Windows installer of the Zorvex port utility, built on Linux by makensis:
;   makensis -DVERSION=<x.y.z> -DDEPLOY_DIR=<deployed folder> -DICON_FILE=<zorvex.ico>
;            -DLICENSE_FILE=<LICENSE> -DOUT_FILE=<ZorvexSetup-x.y.z.exe>
;            -DFILE_LIST=<files.nsh> Zorvex.nsi
; Pages: welcome, licence, for whom (shown to administrators only), folder,
; progress, finish (run the utility, open the manual). It installs the deployed
; folder, adds a Start-menu shortcut and an uninstaller listed under installed
; programs, for all users (Program Files, administrator rights) or for the
; current user only (%LOCALAPPDATA%\Programs, no administrator rights).
;
; Silent installs: /S, with /AllUsers (the default for an administrator) or
; /CurrentUser; /D=<folder> as the last argument chooses the folder.
; Uninstall.exe /S removes silently whichever of the two it belongs to.
; The user's settings (%APPDATA%\Tarvelle\Zorvex) are never touched: they
; belong to the user, not to the installation.

; The program is 64-bit, and so is the installer (a 32-bit one cannot run
; where only 64-bit Windows programs can).
Target amd64-unicode

!define PRODUCT "Zorvex port utility"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorvex"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"

; For whom: all users when the account may, else the current user only.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "Tarvelle\Zorvex"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_NOUNINSTALL ; the uninstaller knows from its own folder
!include "MultiUser.nsh"
!include "MUI2.nsh"
!include "FileFunc.nsh"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUT_FILE}"
SetCompressor /SOLID lzma
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "Tarvelle Instruments"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 Tarvelle Instruments"

!define MUI_ICON "${ICON_FILE}"
!define MUI_UNICON "${ICON_FILE}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\zorvex.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Run ${PRODUCT}"
!define MUI_FINISHPAGE_LINK "Read the manual (Zorva.chm)"
!define MUI_FINISHPAGE_LINK_LOCATION "$INSTDIR\Zorva.chm"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE_FILE}"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetRegView 64
  !insertmacro MULTIUSER_INIT
FunctionEnd

; The uninstaller belongs to the installation whose entry names its folder:
; the current user's if that one does, else the one for all users.
Function un.onInit
  SetRegView 64
  SetShellVarContext all
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  StrCmp $0 $INSTDIR 0 +2
  SetShellVarContext current
FunctionEnd

; The uninstaller runs from a copy of itself in a folder of its own under
; %TEMP%, which cannot go while it runs: a hidden command prompt removes it
; once it has ended (trying once a second, for half a minute at most).
Function un.onUninstSuccess
  ${GetParent} "$EXEDIR" $0
  StrCmp $0 $TEMP 0 done
  SetOutPath "$TEMP" ; the prompt's working folder, which must not be the one it removes
  ExecShell "" "$SYSDIR\cmd.exe" '/d /c for /l %i in (1,1,30) do @(ping -n 2 127.0.0.1 >nul & rmdir /s /q "$EXEDIR" 2>nul & if not exist "$EXEDIR" exit)' SW_HIDE
done:
FunctionEnd

Section "Zorvex port utility"
  SetOutPath "$INSTDIR"
  File /r "${DEPLOY_DIR}/*"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\zorvex.exe"
  ; SHCTX: HKLM for all users, HKCU for the current user (MultiUser sets it).
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Tarvelle Instruments"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zorvex.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "HelpLink" "$INSTDIR\Zorva.chm"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KB, as the installed-programs list shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  ; Only what was installed: a folder the user chose may hold more.
  !include "${FILE_LIST}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  RMDir "$INSTDIR\.."
  Delete "${SHORTCUT}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
