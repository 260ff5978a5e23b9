; The Windows installer: Program Files, Start-menu entries for the game and its last game's
; recording, recordings (.tvr) opened by the game, an uninstaller in Apps & features.
; Uninstalling removes the program only: the player's scores in %APPDATA%\Tervik stay.
; makensis -DVERSION=... -DSTAGE=<folder with the program> -DOUTFILE=... tervik.nsi
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "x64.nsh"

!define APP "Tervik"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tervik"
!define REPLAY_CLASS "Tervik.Recording"
!define REPLAY_LINK "$SMPROGRAMS\Letztes Spiel ansehen.lnk"

Name "${APP}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${APP}"
InstallDirRegKey HKLM "Software\${APP}" "InstallDir"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1031 "ProductName" "${APP}"
VIAddVersionKey /LANG=1031 "CompanyName" "Tervik"
VIAddVersionKey /LANG=1031 "FileDescription" "${APP} Setup"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "LegalCopyright" "Tervik"

!define MUI_ICON "${STAGE}\tervik.ico"
!define MUI_UNICON "${STAGE}\tervik.ico"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

Function .onInit
  SetRegView 64
FunctionEnd
Function un.onInit
  SetRegView 64
FunctionEnd

Section "Tervik"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${STAGE}\tervik.exe"
  File "${STAGE}\high.dat"
  File "${STAGE}\tervik.ico"
  File "${STAGE}\README.txt"
  SetOutPath "$INSTDIR\licenses"
  File /r "${STAGE}\licenses\*.*"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\tervik.exe" "" "$INSTDIR\tervik.ico" 0
  CreateShortcut "${REPLAY_LINK}" "$INSTDIR\tervik.exe" "--replay-last" "$INSTDIR\tervik.ico" 0
  ; A double-click on a recording plays it.
  WriteRegStr HKLM "Software\Classes\.tvr" "" "${REPLAY_CLASS}"
  WriteRegStr HKLM "Software\Classes\${REPLAY_CLASS}" "" "Tervik-Aufzeichnung"
  WriteRegStr HKLM "Software\Classes\${REPLAY_CLASS}\DefaultIcon" "" "$INSTDIR\tervik.exe,0"
  WriteRegStr HKLM "Software\Classes\${REPLAY_CLASS}\shell\open\command" "" '"$INSTDIR\tervik.exe" --replay "%1"'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  WriteRegStr HKLM "Software\${APP}" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Tervik"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tervik.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${APP}.lnk"
  Delete "${REPLAY_LINK}"
  ; .tvr is left alone if another program has taken it over since.
  ReadRegStr $0 HKLM "Software\Classes\.tvr" ""
  StrCmp $0 "${REPLAY_CLASS}" 0 +2
    DeleteRegKey HKLM "Software\Classes\.tvr"
  DeleteRegKey HKLM "Software\Classes\${REPLAY_CLASS}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  Delete "$INSTDIR\tervik.exe"
  Delete "$INSTDIR\high.dat"
  Delete "$INSTDIR\tervik.ico"
  Delete "$INSTDIR\README.txt"
  RMDir /r "$INSTDIR\licenses"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\${APP}"
SectionEnd
