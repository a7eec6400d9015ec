// TVantrelDialog: the folder picker of the Win32 window. It shows its dialogs
// through the optional library Vantrel.dll (VantrelComponent.h), and through
// the platform's own chooser (IFileOpenDialog) when that library is absent
// or incomplete.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "VantrelComponent.h"
#include "platform/win32_paths.h"

struct IFileDialog;

// Shows one of the platform's item dialogs (set up by the caller) and gives
// the file system path the user confirmed, or nothing.
std::optional<std::wstring> ShowFileDialog(IFileDialog *dialog, HWND owner);

// Wide-character texts for the component.
struct TWideVantrelTexts {
  static std::u16string ToU16(const std::wstring &text) { return kestrin::platform::FromWide(text); }
  static std::wstring FromU16(const std::u16string &text) { return kestrin::platform::Wide(text); }
};

class TVantrelDialog
    : public kestrin::TVantrelComponent<std::wstring, std::vector<std::wstring>, TWideVantrelTexts> {
 public:
  HWND Owner = nullptr;  // owner of the fallback chooser

  // The folder part of FileName, up to and including its last delimiter.
  std::wstring Path() const;

 private:
  bool ExecuteFallback() override;
};
