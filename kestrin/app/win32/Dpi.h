// The window's DPI and its sizes. The window is designed at 96 DPI; on a
// screen of another DPI every size is the design's scaled by dpi / 96
// (MulDiv rounds to the nearest pixel). The calls that ask a window for its
// own DPI came with Windows 10; they are looked up at run time, so that the
// program still starts on older Windows, where the system's DPI holds for
// every window.
#pragma once

#include <windows.h>

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace kestrin::win32 {

inline constexpr UINT DesignDpi = 96;

// The DPI the window is shown at: its monitor's (per-monitor aware), or the
// system's where Windows knows only that one.
UINT WindowDpi(HWND window);
// The DPI of the primary screen, for a window not created yet.
UINT SystemDpi();

inline int ScaleForDpi(int designPixels, UINT dpi) { return MulDiv(designPixels, int(dpi), int(DesignDpi)); }
// Back to design pixels: what is kept in the settings file.
inline int UnscaleForDpi(int pixels, UINT dpi) { return MulDiv(pixels, int(DesignDpi), int(dpi)); }

// The outer frame around a client area of the given size, for the window's
// DPI (the caption, borders and menu bar grow with it too).
RECT FrameForClient(int clientWidth, int clientHeight, DWORD style, bool menu, UINT dpi);

// The icon size drawn for an icon designed at designSize: the largest size
// the icon resources hold (16, 24, 32, 48, 64) that is not larger than the
// design's size scaled, so an icon is never stretched or cut.
int IconSizeForDpi(int designSize, UINT dpi);

}  // namespace kestrin::win32
