; The Windows installer: Program Files, Start-menu entries for the game and its last game's
; recording, recordings (.tvr) opened by the game, an uninstaller in Apps & features.
; Uninstalling removes the program only: the player's scores in %APPDATA%\Tervik stay.
; It speaks German, English, French and Italian: it asks at start, offering the user's display
; language first, and names its Start-menu entries in the language chosen. /LANG=ID chooses
; without asking, also for a silent install (/S): 1031 German, 1033 English, 1036 French,
; 1040 Italian.
; makensis -DVERSION=... -DSTAGE=<folder with the program> -DOUTFILE=... tervik.nsi
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define APP "Tervik"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tervik"
!define REPLAY_CLASS "Tervik.Recording"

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
; The uninstaller speaks the language the installer was run in.
!define MUI_LANGDLL_REGISTRY_ROOT HKLM
!define MUI_LANGDLL_REGISTRY_KEY "Software\${APP}"
!define MUI_LANGDLL_REGISTRY_VALUENAME "Installer Language"
; Every language, whatever code page the user's Windows has for programs that are not Unicode.
!define MUI_LANGDLL_ALLLANGUAGES
; The language dialog comes before any language is chosen: it asks in all four.
!define MUI_LANGDLL_WINDOWTITLE "Tervik"
!define MUI_LANGDLL_INFO "Sprache · Language · Langue · Lingua"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; German first: the game's own language, and the installer's when the user's is none of these.
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "French"
!insertmacro MUI_LANGUAGE "Italian"

; The Start-menu entries and the file type, in the language chosen.
LangString REPLAY_NAME ${LANG_GERMAN} "Letztes Spiel ansehen"
LangString REPLAY_NAME ${LANG_ENGLISH} "Watch the Last Game"
LangString REPLAY_NAME ${LANG_FRENCH} "Revoir la dernière partie"
LangString REPLAY_NAME ${LANG_ITALIAN} "Guarda l'ultima partita"
LangString UNINSTALL_NAME ${LANG_GERMAN} "Tervik deinstallieren"
LangString UNINSTALL_NAME ${LANG_ENGLISH} "Uninstall Tervik"
LangString UNINSTALL_NAME ${LANG_FRENCH} "Désinstaller Tervik"
LangString UNINSTALL_NAME ${LANG_ITALIAN} "Disinstalla Tervik"
LangString RECORDING_TYPE ${LANG_GERMAN} "Tervik-Aufzeichnung"
LangString RECORDING_TYPE ${LANG_ENGLISH} "Tervik recording"
LangString RECORDING_TYPE ${LANG_FRENCH} "Enregistrement Tervik"
LangString RECORDING_TYPE ${LANG_ITALIAN} "Registrazione di Tervik"

; The entries of every language: an install over one made in another language, and the
; uninstall, leave none of them behind.
!macro RemoveStartMenuEntries
  Delete "$SMPROGRAMS\${APP}.lnk"
  Delete "$SMPROGRAMS\Letztes Spiel ansehen.lnk"
  Delete "$SMPROGRAMS\Watch the Last Game.lnk"
  Delete "$SMPROGRAMS\Revoir la dernière partie.lnk"
  Delete "$SMPROGRAMS\Guarda l'ultima partita.lnk"
  Delete "$SMPROGRAMS\Tervik deinstallieren.lnk"
  Delete "$SMPROGRAMS\Uninstall Tervik.lnk"
  Delete "$SMPROGRAMS\Désinstaller Tervik.lnk"
  Delete "$SMPROGRAMS\Disinstalla Tervik.lnk"
!macroend

Function .onInit
  SetRegView 64
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/LANG=" $R1
  ${If} ${Errors}
    !insertmacro MUI_LANGDLL_DISPLAY
  ${Else}
    StrCpy $LANGUAGE $R1
  ${EndIf}
FunctionEnd
Function un.onInit
  SetRegView 64
  !insertmacro MUI_UNGETLANGUAGE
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
  !insertmacro RemoveStartMenuEntries
  CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\tervik.exe" "" "$INSTDIR\tervik.ico" 0
  CreateShortcut "$SMPROGRAMS\$(REPLAY_NAME).lnk" "$INSTDIR\tervik.exe" "--replay-last" "$INSTDIR\tervik.ico" 0
  CreateShortcut "$SMPROGRAMS\$(UNINSTALL_NAME).lnk" "$INSTDIR\uninstall.exe"
  ; A double-click on a recording plays it.
  WriteRegStr HKLM "Software\Classes\.tvr" "" "${REPLAY_CLASS}"
  WriteRegStr HKLM "Software\Classes\${REPLAY_CLASS}" "" "$(RECORDING_TYPE)"
  WriteRegStr HKLM "Software\Classes\${REPLAY_CLASS}\DefaultIcon" "" "$INSTDIR\tervik.exe,0"
  WriteRegStr HKLM "Software\Classes\${REPLAY_CLASS}\shell\open\command" "" '"$INSTDIR\tervik.exe" --replay "%1"'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  WriteRegStr HKLM "Software\${APP}" "InstallDir" "$INSTDIR"
  ; Written here rather than by the pages, which a silent install never shows.
  WriteRegStr HKLM "Software\${APP}" "Installer Language" "$LANGUAGE"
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
  !insertmacro RemoveStartMenuEntries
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
