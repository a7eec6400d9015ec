// A test build of the dialog library: its folder dialog "chooses" the folder
// named by KESTRIN_TEST_VANTREL_FOLDER at once, without showing anything.
#include <windows.h>

#include <string>

#include "vantrel.h"

namespace {
// Kept at file scope so the pointer handed out in results->Name stays valid after
// Vantrel_FolderDialog returns, until the next call replaces it.
std::wstring Chosen;
}

extern "C" {
// Clears the results and reports success.
VANTREL_EXPORT int32_t VANTREL_CALL Vantrel_InitTOpenDialogResults(TOpenDialogResults *results, uint32_t, int32_t) {
  *results = TOpenDialogResults{};
  return 1;
}
VANTREL_EXPORT void VANTREL_CALL Vantrel_FreeTOpenDialogResults(TOpenDialogResults *results) {
  *results = TOpenDialogResults{};
}
// Answers only DialogType 2. When KESTRIN_TEST_VANTREL_FOLDER is unset, GetEnvironmentVariableW
// gives 0 and the dialog reports nothing chosen. Otherwise the folder gets a trailing backslash
// and is confirmed.
VANTREL_EXPORT int32_t VANTREL_CALL Vantrel_FolderDialog(TOpenDialogParams params, TOpenDialogResults *results) {
  wchar_t folder[4096] = {};
  if (params.DialogType != 2 || !GetEnvironmentVariableW(L"KESTRIN_TEST_VANTREL_FOLDER", folder, 4096)) return 0;
  Chosen = std::wstring(folder) + L"\\";
  results->Confirmed = 1;
  results->Name = reinterpret_cast<const VantrelChar *>(Chosen.c_str());
  return 1;
}
// The open and save dialogs always report 0.
VANTREL_EXPORT int32_t VANTREL_CALL Vantrel_OpenDialog(TOpenDialogParams, TOpenDialogResults *) { return 0; }
VANTREL_EXPORT int32_t VANTREL_CALL Vantrel_SaveDialog(TOpenDialogParams, TOpenDialogResults *) { return 0; }
VANTREL_EXPORT int32_t VANTREL_CALL Vantrel_InitTOpenDialogParams(TOpenDialogParams *params) {
  *params = TOpenDialogParams{};
  return 1;
}
VANTREL_EXPORT void VANTREL_CALL Vantrel_FreeTOpenDialogParams(TOpenDialogParams *) {}
// The settings window always reports 0.
VANTREL_EXPORT int32_t VANTREL_CALL Vantrel_SettingsWindow(void) { return 0; }
}
