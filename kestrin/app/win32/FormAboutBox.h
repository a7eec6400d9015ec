// TFormAboutBox: the About box of the Win32 window: a borderless, always-on-
// top, layered window with the logo, the title and its shadow, the version,
// the small lines that fade in one after another (two of them links), the
// licence, "Decline" and "OK", and a fading close. Texts and fader
// arithmetic are the shared layer's (AboutTexts.h).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "AboutTexts.h"

class TFormAboutBox {
 public:
  TFormAboutBox(HWND owner, kestrin::TAboutTexts texts);
  ~TFormAboutBox();
  TFormAboutBox(const TFormAboutBox &) = delete;
  TFormAboutBox &operator=(const TFormAboutBox &) = delete;

  bool AlphaBlendedClose = true;
  bool DisplayProgramName = true;
  bool DisplayDeclineButton = true;
  std::function<void(const std::wstring &url, bool &allow)> OnOpenURL;
  std::function<void()> OnDecline;
  std::function<void()> OnOKClick;
  // Opens an address; ShellExecuteW with "open" unless a test replaces it.
  std::function<void(const std::wstring &url)> OpenURL;

  // Arranges the box (full with the licence, or compact) and shows it
  // centred on the screen without blocking the main window.
  void ShowAbout(bool compact);
  // "OK": fades the box out (or hides it at once) and stops the fader.
  // Escape and the window's own close (Alt+F4) close the box the same way,
  // neither accepting nor declining.
  void CloseBox();
  // The box's keys, for the program's message loop: Enter is OK, Escape
  // closes the box, Tab moves between its buttons.
  bool TranslateKeys(MSG &message);
  // A click on a small line: opens its address when it is a link.
  void ClickLine(kestrin::TAboutLine line);

  HWND Handle() const { return Handle_; }
  HWND ButtonOK = nullptr, ButtonDecline = nullptr, ButtonLogoOK = nullptr, MemoLicense = nullptr;
  HWND Hints = nullptr;  // the tooltips of "OK" and "Decline"
  const kestrin::TAboutFader &Fader() const { return Fader_; }
  int Opacity() const { return FadeOut_.Opacity(); }
  bool FaderRunning() const { return FaderRunning_; }
  bool FadingOut() const { return FadingOut_; }
  // One tick of each timer, as the timers run them.
  void FaderTimer();
  void FadeOutStep();
  RECT LineRect(kestrin::TAboutLine line) const;
  // The DPI the box is drawn for: its monitor's. Every size is the design's
  // (96 DPI), scaled.
  UINT Dpi() const { return Dpi_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HDC dc);
  std::wstring LineText(int line) const;
  int LineAt(POINT at) const;
  void Hide();
  int Scaled(int designPixels) const;
  void ApplyDpi(UINT dpi);
  void Forget();

  HWND Owner_ = nullptr, Handle_ = nullptr;
  kestrin::TAboutTexts Texts_;
  HBITMAP Logo_ = nullptr;
  HFONT TitleFont_ = nullptr, SmallFont_ = nullptr, ButtonFont_ = nullptr;
  kestrin::TAboutFader Fader_;
  kestrin::TAboutFadeOut FadeOut_;
  bool FaderRunning_ = false, FadingOut_ = false, WithLicense_ = true;
  int HotLine_ = -1;
  UINT Dpi_ = 0;  // none yet
};
