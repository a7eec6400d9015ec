/*
 * Answers the DPI questions with user32 calls looked up by name, falling back to the older
 * system-wide calls when a lookup fails. Each looked-up pointer is a function-local static, so the
 * lookup runs once per process.
 */
#include "Dpi.h"

#include <iterator>

namespace kestrin::win32 {

namespace {

// Yields null when user32 is not loaded or lacks the export. The cast passes through void* to turn
// the FARPROC into the typed pointer.
template <typename Function>
Function User32Entry(const char *name) {
  static const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(user32, name))) : nullptr;
}

using GetDpiForWindowCall = UINT(WINAPI *)(HWND);
using GetDpiForSystemCall = UINT(WINAPI *)();
using AdjustWindowRectExForDpiCall = BOOL(WINAPI *)(RECT *, DWORD, BOOL, DWORD, UINT);

// The icon files hold these sizes (icon_tool/render_ico.cpp).
constexpr int IconSizes[] = {16, 24, 32, 48, 64};

}  // namespace

UINT SystemDpi() {
  static const auto getDpiForSystem = User32Entry<GetDpiForSystemCall>("GetDpiForSystem");
  if (getDpiForSystem) return getDpiForSystem();
  UINT dpi = DesignDpi;
  if (HDC screen = GetDC(nullptr)) {
    dpi = UINT(GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
  }
  // A zero from GetDeviceCaps falls back to 96, so this path never hands a zero DPI to the scaling
  // arithmetic.
  return dpi ? dpi : DesignDpi;
}

UINT WindowDpi(HWND window) {
  static const auto getDpiForWindow = User32Entry<GetDpiForWindowCall>("GetDpiForWindow");
  if (getDpiForWindow && window)
    if (const UINT dpi = getDpiForWindow(window)) return dpi;
  return SystemDpi();
}

RECT FrameForClient(int clientWidth, int clientHeight, DWORD style, bool menu, UINT dpi) {
  static const auto adjustForDpi = User32Entry<AdjustWindowRectExForDpiCall>("AdjustWindowRectExForDpi");
  RECT frame = {0, 0, clientWidth, clientHeight};
  // Falls back to the DPI-less call when the newer one is absent or fails; that call sizes the
  // frame for the system DPI.
  if (!adjustForDpi || !adjustForDpi(&frame, style, menu, 0, dpi)) AdjustWindowRectEx(&frame, style, menu, 0);
  return frame;
}

// For example, designSize 16 at 144 DPI wants 24: both 16 and 24 qualify, so 24 is used. At 120
// DPI it wants 20, and only 16 qualifies. Below 96 DPI nothing qualifies, and the design size
// itself is kept.
int IconSizeForDpi(int designSize, UINT dpi) {
  const int wanted = ScaleForDpi(designSize, dpi);
  int size = designSize;
  for (const int available : IconSizes)
    if (available >= designSize && available <= wanted) size = available;
  return size;
}

}  // namespace kestrin::win32
