/*
 * Shows the about box as a layered Win32 popup. It is built on the first ShowAbout and only hidden
 * between showings. WindowProc finds the instance through GWLP_USERDATA. Two timers drive it: the
 * fader timer recolours the small lines through TAboutFader, and the fade-out timer lowers the
 * layered alpha through TAboutFadeOut until Hide runs. Every size is a 96-DPI design value passed
 * through Scaled, and ApplyDpi rebuilds the fonts and control places whenever the monitor's DPI
 * differs from Dpi_. If the owner destroys the window, WM_NCDESTROY runs Forget, and the next
 * ShowAbout builds everything anew.
 */
#include "FormAboutBox.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include "Dpi.h"
#include "VersionTexts.h"
#include "platform/win32_paths.h"
#include "resource.h"

namespace {

constexpr wchar_t WindowClass[] = L"TFormAboutBox";
// These ids tell the two timers apart in WM_TIMER; each can be killed without touching the other.
constexpr UINT_PTR FaderTimerId = 1, FadeOutTimerId = 2;
constexpr UINT FadeOutInterval = 10;  // milliseconds between two steps of the fading close
// Tops of the six small lines in design pixels, indexed by TAboutLine. LineRect and the fader's
// repaint band both read them.
constexpr int LineTops[kestrin::LineCount] = {58, 72, 86, 104, 118, 132};
constexpr int LineLeft = 16, LineWidth = 300, LineHeight = 14;
// OK is the dialog manager's IDOK, so that Enter presses it; its IDCANCEL,
// which Escape sends, closes the box. Decline keeps clear of both: a stray
// key must never end the program.
constexpr int IdOK = IDOK, IdDecline = 3, IdLogoOK = 4;
// Checked at compile time so that Escape, which sends IDCANCEL, can never land on Decline or on
// the logo's OK.
static_assert(IdDecline != IDCANCEL && IdLogoOK != IDCANCEL);

using kestrin::platform::Wide;

COLORREF Colour(kestrin::TColorValue value) { return static_cast<COLORREF>(value); }  // the same layout

// A negative height asks for that character height in pixels rather than a cell height.
HFONT MakeFont(int pixels, int weight, DWORD quality, const wchar_t *name) {
  return CreateFontW(-pixels, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, quality, DEFAULT_PITCH, name);
}

}  // namespace

// OpenURL defaults to ShellExecuteW; ClickLine calls whatever is stored here when it runs.
TFormAboutBox::TFormAboutBox(HWND owner, kestrin::TAboutTexts texts) : Owner_(owner), Texts_(std::move(texts)) {
  OpenURL = [](const std::wstring &url) {
    ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  };
}

// DestroyWindow sends WM_NCDESTROY, whose Forget already frees the logo and fonts and nulls them.
// The deletes that follow catch only a logo or fonts left behind when window creation failed.
TFormAboutBox::~TFormAboutBox() {
  if (Handle_) DestroyWindow(Handle_);
  if (Logo_) DeleteObject(Logo_);
  for (HFONT font : {TitleFont_, SmallFont_, ButtonFont_})
    if (font) DeleteObject(font);
}

// The window class is registered once per process through the static. The window and its controls
// are created only while Handle_ is null. Every call then reapplies the DPI if it changed, resets
// the fade state, fills the licence, picks the variant, centres the box and restarts the fader.
void TFormAboutBox::ShowAbout(bool compact) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!Handle_) {
    static const ATOM registered = [instance] {
      WNDCLASSEXW windowClass{};
      windowClass.cbSize = sizeof windowClass;
      windowClass.lpfnWndProc = &TFormAboutBox::WindowProc;
      windowClass.hInstance = instance;
      windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
      windowClass.lpszClassName = WindowClass;
      return RegisterClassExW(&windowClass);
    }();
    // Registration failed: nothing is shown. The static stays 0, so every later call also stops
    // here.
    if (!registered) return;
    Logo_ = static_cast<HBITMAP>(LoadImageW(instance, MAKEINTRESOURCEW(IDB_LOGO400X150), IMAGE_BITMAP, 0, 0, 0));
    // Passing this as the create parameter lets WindowProc bind the instance at WM_NCCREATE, so
    // Handle_ is already set while CreateWindowExW is still running.
    Handle_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TOOLWINDOW, WindowClass, L"About",
                              WS_POPUP | WS_BORDER, 0, 0, kestrin::AboutClientWidth, kestrin::AboutClientHeight,
                              Owner_, nullptr, instance, this);
    // If creation fails, the logo loaded above stays in Logo_ until the destructor frees it.
    if (!Handle_) return;
    const int licenseTop = kestrin::AboutLogoPanelHeight;
    const int licenseHeight = kestrin::AboutClientHeight - licenseTop;
    // Children are first placed at design pixels; ApplyDpi below moves them to the monitor's
    // scale. The licence area is the client height below the logo panel, and the edit control
    // leaves 49 design pixels under itself for the buttons.
    MemoLicense = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", nullptr,
                                  WS_CHILD | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 8,
                                  licenseTop + 8, kestrin::AboutClientWidth - 16, licenseHeight - 49, Handle_, nullptr,
                                  instance, nullptr);
    ButtonDecline = CreateWindowExW(0, L"BUTTON", L"Decline", WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 8,
                                    licenseTop + licenseHeight - 33, 75, 25, Handle_,
                                    reinterpret_cast<HMENU>(IdDecline), instance, nullptr);
    ButtonOK = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON,
                               kestrin::AboutClientWidth - 83, licenseTop + licenseHeight - 33, 75, 25, Handle_,
                               reinterpret_cast<HMENU>(IdOK), instance, nullptr);
    ButtonLogoOK = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 346, 124, 50, 22,
                                   Handle_, reinterpret_cast<HMENU>(IdLogoOK), instance, nullptr);
    // With TTF_SUBCLASS the tooltip watches the buttons' mouse messages itself, so no relaying
    // code is needed.
    Hints = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0,
                            0, 0, Handle_, nullptr, instance, nullptr);
    const std::pair<HWND, std::u16string_view> hints[] = {{ButtonOK, kestrin::AboutOKHint},
                                                          {ButtonDecline, kestrin::AboutDeclineHint}};
    for (const auto &[button, hint] : hints) {
      TOOLINFOW tool{};
      tool.cbSize = sizeof tool;
      tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
      tool.hwnd = Handle_;
      tool.uId = reinterpret_cast<UINT_PTR>(button);
      const std::wstring text = Wide(hint);
      tool.lpszText = const_cast<wchar_t *>(text.c_str());
      SendMessageW(Hints, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
  }
  // Fonts and places for the DPI of the box's monitor.
  if (const UINT dpi = kestrin::win32::WindowDpi(Handle_); dpi != Dpi_) ApplyDpi(dpi);

  // Stops a fade-out left running from the last close, so reopening mid-fade does not let the old
  // timer hide the new showing.
  KillTimer(Handle_, FadeOutTimerId);
  FadingOut_ = false;
  FadeOut_.Start();
  // A layered window stays invisible until its attributes are set; full opacity also undoes the
  // alpha a previous fade-out left behind.
  SetLayeredWindowAttributes(Handle_, 0, 255, LWA_ALPHA);

  std::wstring license;
  // Each licence line ends with CRLF, which a multiline EDIT needs to break lines.
  for (const std::u16string &line : Texts_.LicenseText) license += Wide(line) + L"\r\n";
  SetWindowTextW(MemoLicense, license.c_str());
  // The licence variant needs both a non-compact request and some licence text. A compact box
  // shows no buttons at all and takes the focus itself.
  WithLicense_ = !compact && !Texts_.LicenseText.empty();
  ShowWindow(MemoLicense, WithLicense_ ? SW_SHOW : SW_HIDE);
  ShowWindow(ButtonOK, WithLicense_ ? SW_SHOW : SW_HIDE);
  // Decline appears only in the licence variant and only when DisplayDeclineButton allows it.
  ShowWindow(ButtonDecline, WithLicense_ && DisplayDeclineButton ? SW_SHOW : SW_HIDE);
  ShowWindow(ButtonLogoOK, !compact && !WithLicense_ ? SW_SHOW : SW_HIDE);

  // The client size of the variant, the box centred on the screen.
  RECT frame = {0, 0, Scaled(kestrin::AboutClientWidth),
                Scaled(WithLicense_ ? kestrin::AboutClientHeight : kestrin::AboutLogoPanelHeight + 2)};
  // Grows the client rectangle to the outer size of the bordered popup. The short variant's client
  // is the logo panel plus 2 design pixels.
  AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TOOLWINDOW);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  SetWindowPos(Handle_, HWND_TOPMOST, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, SWP_SHOWWINDOW);

  // Enter presses OK from the start.
  SetFocus(WithLicense_ ? ButtonOK : !compact ? ButtonLogoOK : Handle_);

  // The fader restarts from its first state on each showing; its timer id routes every tick to
  // FaderTimer.
  Fader_.Start();
  FaderRunning_ = true;
  SetTimer(Handle_, FaderTimerId, kestrin::TAboutFader::Interval, nullptr);
  InvalidateRect(Handle_, nullptr, TRUE);
}

// Indexes outside the known lines give empty text, so Paint draws nothing for them.
std::wstring TFormAboutBox::LineText(int line) const {
  switch (line) {
    case kestrin::LineCopyright: return Wide(Texts_.Copyright);
    case kestrin::LineHomePage: return Wide(Texts_.HomePage);
    case kestrin::LineEmail: return Wide(Texts_.Email);
    case kestrin::LineAdditional1: return Wide(Texts_.AdditionalLine1);
    case kestrin::LineAdditional2: return Wide(Texts_.AdditionalLine2);
    case kestrin::LineAdditional3: return Wide(Texts_.AdditionalLine3);
    default: return {};
  }
}

RECT TFormAboutBox::LineRect(kestrin::TAboutLine line) const {
  return {Scaled(LineLeft), Scaled(LineTops[line]), Scaled(LineLeft + LineWidth), Scaled(LineTops[line] + LineHeight)};
}

int TFormAboutBox::Scaled(int designPixels) const {
  // Before the first ApplyDpi, Dpi_ is 0 and is treated as 96, so design sizes come out unscaled
  // rather than as zero.
  return kestrin::win32::ScaleForDpi(designPixels, Dpi_ ? Dpi_ : kestrin::win32::DesignDpi);
}

void TFormAboutBox::ApplyDpi(UINT dpi) {
  // Set first, because every Scaled call below reads it.
  Dpi_ = dpi;
  for (HFONT font : {TitleFont_, SmallFont_, ButtonFont_})
    if (font) DeleteObject(font);
  TitleFont_ = MakeFont(Scaled(19), FW_BOLD, ANTIALIASED_QUALITY, L"Verdana");
  SmallFont_ = MakeFont(Scaled(11), FW_NORMAL, DEFAULT_QUALITY, L"Tahoma");
  ButtonFont_ = MakeFont(Scaled(11), FW_NORMAL, DEFAULT_QUALITY, L"Tahoma");
  for (HWND control : {MemoLicense, ButtonDecline, ButtonOK, ButtonLogoOK})
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(ButtonFont_), FALSE);
  // The design's places: the licence under the logo panel, Decline and OK
  // under it at the corners; the logo's own OK on the logo.
  const int licenseTop = kestrin::AboutLogoPanelHeight, licenseHeight = kestrin::AboutClientHeight - licenseTop;
  // Moves a control to its design rectangle scaled to the current DPI and repaints it.
  const auto place = [this](HWND control, int left, int top, int width, int height) {
    MoveWindow(control, Scaled(left), Scaled(top), Scaled(width), Scaled(height), TRUE);
  };
  place(MemoLicense, 8, licenseTop + 8, kestrin::AboutClientWidth - 16, licenseHeight - 49);
  place(ButtonDecline, 8, licenseTop + licenseHeight - 33, 75, 25);
  place(ButtonOK, kestrin::AboutClientWidth - 83, licenseTop + licenseHeight - 33, 75, 25);
  place(ButtonLogoOK, 346, 124, 50, 22);
  InvalidateRect(Handle_, nullptr, TRUE);
}

// Returns a line only when the point lies in it and the line has an address. Plain lines give -1,
// so they neither get the hand cursor nor react to clicks.
int TFormAboutBox::LineAt(POINT at) const {
  for (int line = 0; line < kestrin::LineCount; ++line) {
    const RECT r = LineRect(static_cast<kestrin::TAboutLine>(line));
    if (PtInRect(&r, at) && !kestrin::AboutLineURL(Texts_, static_cast<kestrin::TAboutLine>(line)).empty())
      return line;
  }
  return -1;
}

void TFormAboutBox::FaderTimer() {
  // Advances the fader one tick with the links' colour as its target. Only the band from the first
  // line's top to the last line's bottom is invalidated, without erasing, so the logo is not
  // redrawn on every tick. At 96 DPI that band is (16,58)-(316,146).
  Fader_.Tick(kestrin::LinksColor);
  RECT lines = {Scaled(LineLeft), Scaled(LineTops[0]), Scaled(LineLeft + LineWidth),
                Scaled(LineTops[kestrin::LineCount - 1] + LineHeight)};
  InvalidateRect(Handle_, &lines, FALSE);
}

void TFormAboutBox::CloseBox() {
  // Without alpha blending the box hides at once. Otherwise FadingOut_ is set and FadeOutStep runs
  // every 10 milliseconds until the fade ends.
  if (!AlphaBlendedClose) {
    Hide();
    return;
  }
  FadingOut_ = true;
  SetTimer(Handle_, FadeOutTimerId, FadeOutInterval, nullptr);
}

// Returns false while the box is hidden, so the main window's messages pass through untouched.
// IsDialogMessageW turns Enter into the default button, Escape into IDCANCEL, and moves focus on
// Tab.
bool TFormAboutBox::TranslateKeys(MSG &message) {
  if (!Handle_ || !IsWindowVisible(Handle_)) return false;
  return IsDialogMessageW(Handle_, &message);
}

void TFormAboutBox::FadeOutStep() {
  // Opacity is clamped at 0 before the BYTE cast so that a negative last step cannot wrap around
  // to nearly opaque. UpdateWindow repaints at once, and the step that reports no more steps hides
  // the box.
  const bool more = FadeOut_.Step();
  SetLayeredWindowAttributes(Handle_, 0, static_cast<BYTE>(std::max(FadeOut_.Opacity(), 0)), LWA_ALPHA);
  UpdateWindow(Handle_);
  if (!more) Hide();
}

void TFormAboutBox::Hide() {
  // Stops both timers and resets both flags. The window is kept, only hidden. Every line is set to
  // the links' colour so a later showing starts with no half-faded line.
  KillTimer(Handle_, FadeOutTimerId);
  FadingOut_ = false;
  ShowWindow(Handle_, SW_HIDE);
  KillTimer(Handle_, FaderTimerId);
  FaderRunning_ = false;
  for (int line = 0; line < kestrin::LineCount; ++line) Fader_.SetColor(line, kestrin::LinksColor);
}

// Reached from WM_NCDESTROY, once the window and its children are gone. It frees the GDI objects
// the box owns and nulls every handle. Dpi_ back to 0 makes the next ShowAbout call ApplyDpi
// again, because WindowDpi never returns 0.
void TFormAboutBox::Forget() {
  if (Logo_) DeleteObject(Logo_);
  for (HFONT font : {TitleFont_, SmallFont_, ButtonFont_})
    if (font) DeleteObject(font);
  Logo_ = nullptr;
  TitleFont_ = SmallFont_ = ButtonFont_ = nullptr;
  Dpi_ = 0;  // a new box gets its fonts and places anew
  Handle_ = nullptr;
  ButtonOK = ButtonDecline = ButtonLogoOK = MemoLicense = Hints = nullptr;
  FaderRunning_ = FadingOut_ = false;
}

// Lines without an address are ignored. OnOpenURL may veto by clearing allow. The email line opens
// a mailto built from the address, the executable's file description and its version, rather than
// the bare address.
void TFormAboutBox::ClickLine(kestrin::TAboutLine line) {
  const std::wstring url = Wide(kestrin::AboutLineURL(Texts_, line));
  if (url.empty()) return;
  bool allow = true;
  if (OnOpenURL) OnOpenURL(url, allow);
  if (!allow) return;
  if (line == kestrin::LineEmail) {
    const std::u16string program = kestrin::ProgramFileName();
    OpenURL(Wide(kestrin::MailtoAddress(Texts_.Email, kestrin::GetFileDescription(program),
                                        kestrin::GetFileVersionString(program))));
  } else {
    OpenURL(url);
  }
}

void TFormAboutBox::Paint(HDC dc) {
  // The logo is selected into a memory DC and stretched from its 400 by 150 bitmap. The previous
  // object is restored before that DC is deleted.
  if (Logo_) {
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, Logo_);
    // Drawn at 400 by 150; stretched smoothly at another DPI.
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    // The target runs from design point (2,2) to (402,152), and each corner is scaled on its own.
    StretchBlt(dc, Scaled(2), Scaled(2), Scaled(402) - Scaled(2), Scaled(152) - Scaled(2), memory, 0, 0, 400, 150,
               SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  SetBkMode(dc, TRANSPARENT);
  const std::u16string program = kestrin::ProgramFileName();
  if (DisplayProgramName) {
    // An empty ProgramName falls back to the executable's file description.
    const std::wstring title = Texts_.ProgramName.empty() ? Wide(kestrin::GetFileDescription(program))
                                                          : Wide(Texts_.ProgramName);
    HGDIOBJ old = SelectObject(dc, TitleFont_);
    SetTextColor(dc, RGB(0, 0, 0));  // the shadow, one pixel lower right
    // The shadow is offset one device pixel at any DPI.
    TextOutW(dc, Scaled(14) + 1, Scaled(10) + 1, title.c_str(), static_cast<int>(title.size()));
    SetTextColor(dc, RGB(0xC0, 0xC0, 0xC0));
    TextOutW(dc, Scaled(14), Scaled(10), title.c_str(), static_cast<int>(title.size()));
    SelectObject(dc, old);
  }
  HGDIOBJ old = SelectObject(dc, SmallFont_);
  const std::wstring version = Wide(kestrin::GetFileVersionString(program));
  SetTextColor(dc, Colour(kestrin::VersionColor));
  TextOutW(dc, Scaled(16), Scaled(38), version.c_str(), static_cast<int>(version.size()));
  for (int line = 0; line < kestrin::LineCount; ++line) {
    const std::wstring text = LineText(line);
    // The line under the mouse is drawn in the hot colour, whatever the fader holds for it.
    SetTextColor(dc, line == HotLine_ ? Colour(kestrin::LinksColorHot) : Colour(Fader_.Color(line)));
    const RECT place = LineRect(static_cast<kestrin::TAboutLine>(line));
    TextOutW(dc, place.left, place.top, text.c_str(), static_cast<int>(text.size()));
  }
  SelectObject(dc, old);
}

// WM_NCCREATE carries the instance in lpCreateParams and stores it before any later message.
// Messages that arrive before it find no pointer and get the default handling.
LRESULT CALLBACK TFormAboutBox::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto *box = static_cast<TFormAboutBox *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
    box->Handle_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(box));
  }
  auto *box = reinterpret_cast<TFormAboutBox *>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!box) return DefWindowProcW(window, message, wParam, lParam);
  return box->HandleMessage(message, wParam, lParam);
}

LRESULT TFormAboutBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(Handle_, &paint);
      Paint(dc);
      EndPaint(Handle_, &paint);
      return 0;
    }
    case WM_TIMER:
      if (wParam == FaderTimerId) FaderTimer();
      else if (wParam == FadeOutTimerId) FadeOutStep();
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IdOK:
        case IdLogoOK:
          // The owner's OK callback runs before the box starts closing.
          if (OnOKClick) OnOKClick();
          CloseBox();
          break;
        case IdDecline:
          // Declining does not close the box: the owner decides.
          if (OnDecline) OnDecline();
          break;
        case IDCANCEL:  // Escape
          // Ignored while fading out, so a repeated Escape does not restart the fade timer.
          if (!FadingOut_) CloseBox();
          break;
        default: break;
      }
      return 0;
    case WM_MOUSEMOVE: {
      // When the hot line changes, every other link line that has left the fader's start colour is
      // set to the links' colour. Lines still fading in keep their place in the fade.
      const int line = LineAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      if (line != HotLine_) {
        HotLine_ = line;
        // Entering a link paints it hot, leaving it the links' colour.
        for (int i = 0; i < kestrin::LineCount; ++i)
          if (Fader_.Color(i) != kestrin::StartColor && i != line &&
              !kestrin::AboutLineURL(Texts_, static_cast<kestrin::TAboutLine>(i)).empty())
            Fader_.SetColor(i, kestrin::LinksColor);
        InvalidateRect(Handle_, nullptr, FALSE);
        // A leave request lapses after one WM_MOUSELEAVE, so it is renewed each time the hot line
        // changes.
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, Handle_, 0};
        TrackMouseEvent(&track);
      }
      // Set on every move, because the class cursor is the arrow.
      SetCursor(LoadCursorW(nullptr, line >= 0 ? IDC_HAND : IDC_ARROW));
      return 0;
    }
    case WM_MOUSELEAVE:
      // The mouse left the box: the hot line returns to the links' colour and nothing is hot.
      if (HotLine_ >= 0) Fader_.SetColor(HotLine_, kestrin::LinksColor);
      HotLine_ = -1;
      InvalidateRect(Handle_, nullptr, FALSE);
      return 0;
    case WM_LBUTTONUP: {
      const int line = LineAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      if (line >= 0) ClickLine(static_cast<kestrin::TAboutLine>(line));
      return 0;
    }
    case WM_DPICHANGED: {
      // Moved to a monitor of another DPI: the place Windows suggests.
      ApplyDpi(HIWORD(wParam));
      const RECT &suggested = *reinterpret_cast<const RECT *>(lParam);
      SetWindowPos(Handle_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_CLOSE:
      // Alt+F4 closes the box as Escape does. Left to the default, it would
      // destroy the window, and the box kept for the next time would be gone.
      if (!FadingOut_) CloseBox();
      return 0;
    case WM_NCDESTROY:
      // Destroyed all the same (its owner went first): made anew next time.
      Forget();
      break;
    case WM_CTLCOLORSTATIC:
      // A read-only EDIT asks for its colours through WM_CTLCOLORSTATIC, so the licence is drawn
      // on the window colour instead of the button face. The system brush is never deleted.
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    default: break;
  }
  // Cases that break instead of returning, WM_NCDESTROY among them, still reach the default
  // handling.
  return DefWindowProcW(Handle_, message, wParam, lParam);
}
