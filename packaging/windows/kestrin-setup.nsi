; The setup program of Kestrin for Windows: kestrin-<version>-setup.exe.
;
; makensis -DVERSION=1.0.0.0 -DARCH=x64 -DFILES=<folder> -DLICENSE_FILE=<file>
;          -DOUTFILE=<setup.exe> kestrin-setup.nsi
;
; FILES holds what a folder of Kestrin's zip holds: kestrin-cli.exe and
; Vantrel.dll, and kestrin.exe where the build has the window. ARCH x64 makes
; a 64-bit setup program (Target amd64-unicode) that installs into
; "Program Files"; x86 a 32-bit one that installs into "Program Files (x86)"
; (not shipped yet: under 32-bit Wine its $PROGRAMFILES comes unexpanded).
;
; It installs those files, the licence and the marker "installed" beside the
; programs (an installed Kestrin keeps kestrin.ini in %APPDATA%\Kestrin\ and
; its run logs in %LOCALAPPDATA%\Kestrin\Logs\, since users cannot write to
; Program Files), a Start-menu entry, the uninstaller and its entry in
; "Installed apps". The uninstaller removes exactly those; the user's own
; settings and run logs stay. Silent: /S, and /D=<folder> for another place.

!ifndef VERSION
  !error "VERSION must be defined (see the top of this file)"
!endif
!ifndef ARCH
  !error "ARCH must be defined (see the top of this file)"
!endif
!ifndef FILES
  !error "FILES must be defined (see the top of this file)"
!endif
!ifndef LICENSE_FILE
  !error "LICENSE_FILE must be defined (see the top of this file)"
!endif
!ifndef OUTFILE
  !error "OUTFILE must be defined (see the top of this file)"
!endif

!if "${ARCH}" == "x64"
  Target amd64-unicode
  !define PROGRAM_FILES "$PROGRAMFILES64"
!else
  Unicode true
  !define PROGRAM_FILES "$PROGRAMFILES"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestrin"
!define START_MENU_ENTRY "$SMPROGRAMS\Kestrin.lnk"

!if /FileExists "${FILES}/kestrin.exe"
  !define HAVE_WINDOW
!endif

Name "Kestrin ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "${PROGRAM_FILES}\Kestrin"
RequestExecutionLevel admin
ManifestDPIAware true
SetCompressor /SOLID lzma
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "Kestrin"
VIAddVersionKey /LANG=1033 "FileDescription" "Kestrin setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "The Kestrin developers"

LicenseData "${LICENSE_FILE}"
Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Kestrin"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  !ifdef HAVE_WINDOW
    File "${FILES}/kestrin.exe"
  !endif
  File "${FILES}/kestrin-cli.exe"
  File "${FILES}/Vantrel.dll"
  File "/oname=LICENSE.txt" "${LICENSE_FILE}"

  ; The marker that makes the programs keep their files in the user's folders.
  FileOpen $0 "$INSTDIR\installed" w
  FileWrite $0 "Installed by the Kestrin setup program.$\r$\n"
  FileClose $0

  !ifdef HAVE_WINDOW
    CreateShortcut "${START_MENU_ENTRY}" "$INSTDIR\kestrin.exe" "" "$INSTDIR\kestrin.exe" 0
  !else
    ; Without the window, the entry opens a console beside kestrin-cli.exe.
    CreateShortcut "${START_MENU_ENTRY}" "$SYSDIR\cmd.exe" '/k "$INSTDIR\kestrin-cli.exe" --help' "$SYSDIR\cmd.exe" 0
  !endif

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Kestrin"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Kestrin developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  !ifdef HAVE_WINDOW
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kestrin.exe"
  !endif
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "${START_MENU_ENTRY}"
  Delete "$INSTDIR\kestrin.exe"
  Delete "$INSTDIR\kestrin-cli.exe"
  Delete "$INSTDIR\Vantrel.dll"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\installed"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: whatever else lies there is not ours to remove.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
