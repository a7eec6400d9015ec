// The Win32 window's keyboard access: the Tab order and the arrow-key
// groups of the dialog manager, the access keys of the captions, the tool
// bar commands' own keys (an accelerator table from the design), and the one
// path every message of the loop and of a run's pump takes through them.
#include "FormMain.h"

#include <iterator>

#include "FormAboutBox.h"
#include "resource.h"

namespace {

namespace Design = kestrin::MainWindowDesign;

WORD VirtualKey(Design::TShortcutKey key) {
  switch (key) {
    case Design::TShortcutKey::Insert: return VK_INSERT;
    case Design::TShortcutKey::Delete: return VK_DELETE;
    case Design::TShortcutKey::F5: return VK_F5;
    case Design::TShortcutKey::Escape: return VK_ESCAPE;
  }
  return 0;
}

WORD CommandOf(Design::TKeyCommand command) {
  switch (command) {
    case Design::TKeyCommand::AddFolder: return IDM_ADD_FOLDER;
    case Design::TKeyCommand::RemoveFolder: return IDM_REMOVE_FOLDER;
    case Design::TKeyCommand::Start: return IDC_START;
    case Design::TKeyCommand::Stop: return IDC_STOP;
  }
  return 0;
}

void AddStyle(HWND control, LONG_PTR bits) {
  SetWindowLongPtrW(control, GWL_STYLE, GetWindowLongPtrW(control, GWL_STYLE) | bits);
}

bool InWindow(HWND window, HWND target) { return window && (target == window || IsChild(window, target)); }

}  // namespace

HWND TFormMain::FocusStop(std::u16string_view name) const {
  const std::pair<std::u16string_view, HWND> stops[] = {
      {u"ToolBarCommandsFolder", ToolBarCommandsFolder}, {u"ToolBarCommandsOptions", ToolBarCommandsOptions},
      {u"Folders", Folders},                             {u"VirtualStringTreeLog", VirtualStringTreeLog},
      {u"ButtonProcess", ButtonProcess},                 {u"ButtonStop", ButtonStop},
      {u"ButtonClose", ButtonClose}};
  for (const auto &[stopName, control] : stops)
    if (stopName == name) return control;
  return nullptr;
}

void TFormMain::SetUpKeyboard() {
  // The dialog manager walks the children in z-order: each stop of the Tab
  // order goes just below the one before it. The group box stays at the
  // bottom, where it is painted first.
  HWND previous = nullptr;
  for (const std::u16string_view name : Design::TabOrder) {
    HWND control = FocusStop(name);
    AddStyle(control, WS_TABSTOP);
    if (previous)
      SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    previous = control;
  }
  // Every control starts a group of its own, but the three buttons form
  // one: the arrow keys move between them and stay out of the others.
  for (HWND child = GetWindow(Handle_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (child != ButtonStop && child != ButtonClose) AddStyle(child, WS_GROUP);

  ACCEL keys[std::size(Design::Shortcuts)] = {};
  for (size_t n = 0; n < std::size(Design::Shortcuts); ++n)
    keys[n] = {FVIRTKEY, VirtualKey(Design::Shortcuts[n].Key), CommandOf(Design::Shortcuts[n].Command)};
  Accelerators_ = CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys)));
  FocusBeforeDeactivation_ = Folders;
  // As a dialog starts: no underlines and no focus rectangle until the
  // keyboard is used (Alt shows the underlines, Tab the focus).
  SendMessageW(Handle_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEACCEL | UISF_HIDEFOCUS), 0);
}

bool TFormMain::TranslateKeys(MSG &message) {
  // The About box is a window of its own, with its own keys.
  if (AboutBox_ && InWindow(AboutBox_->Handle(), message.hwnd)) return AboutBox_->TranslateKeys(message);
  if (!InWindow(Handle_, message.hwnd)) return false;
  if (Accelerators_ && TranslateAcceleratorW(Handle_, Accelerators_, &message)) return true;
  if (message.message == WM_KEYDOWN && ToolBarKey(message.hwnd, message.wParam)) return true;
  // Tab, the arrow keys in the button group, and the access keys of the
  // buttons; Alt with a menu's letter goes on to the menu bar.
  const bool taken = IsDialogMessageW(Handle_, &message);
  // After a key, a tool bar with the focus shows its button in hand as hot
  // and the others show none (the mouse keeps its own hot button).
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return taken;
  for (HWND bar : {ToolBarCommandsFolder, ToolBarCommandsOptions}) {
    const int hot = static_cast<int>(SendMessageW(bar, TB_GETHOTITEM, 0, 0));
    if (GetFocus() != bar && hot >= 0) SendMessageW(bar, TB_SETHOTITEM, static_cast<WPARAM>(-1), 0);
    if (GetFocus() == bar && hot < 0) ToolBarKey(bar, VK_HOME);
  }
  return taken;
}

bool TFormMain::ToolBarKey(HWND bar, WPARAM key) {
  if (bar != ToolBarCommandsFolder && bar != ToolBarCommandsOptions) return false;
  const int count = static_cast<int>(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
  const auto button = [bar](int index, TBBUTTON &b) {
    return SendMessageW(bar, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b)) &&
           !(b.fsStyle & BTNS_SEP) && (b.fsState & TBSTATE_ENABLED);
  };
  int hot = static_cast<int>(SendMessageW(bar, TB_GETHOTITEM, 0, 0));
  TBBUTTON b{};
  switch (key) {
    case VK_HOME:
      hot = -1;
      [[fallthrough]];
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
      // The next button that can be pressed, round the bar.
      const int step = key == VK_LEFT || key == VK_UP ? -1 : 1;
      int next = hot >= 0 ? hot : step > 0 ? -1 : count;
      for (int i = 0; i < count; ++i) {
        next = (next + step + count) % count;
        if (button(next, b)) {
          SendMessageW(bar, TB_SETHOTITEM, static_cast<WPARAM>(next), 0);
          break;
        }
      }
      return true;
    }
    case VK_SPACE:
    case VK_RETURN:
      // Pressed as a click presses it: a check button changes its state.
      if (hot < 0 || !button(hot, b)) return true;
      if (b.fsStyle & BTNS_CHECK)
        SendMessageW(bar, TB_CHECKBUTTON, static_cast<WPARAM>(b.idCommand), !(b.fsState & TBSTATE_CHECKED));
      SendMessageW(Handle_, WM_COMMAND, MAKEWPARAM(b.idCommand, BN_CLICKED), reinterpret_cast<LPARAM>(bar));
      return true;
    default:
      return false;
  }
}

void TFormMain::DispatchWithKeys(MSG &message) {
  if (TranslateKeys(message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

bool TFormMain::KeyCommandEnabled(int command) const {
  // The keys of Start and Stop act as their buttons, and a disabled button
  // does nothing.
  if (command == IDC_START) return IsWindowEnabled(ButtonProcess);
  if (command == IDC_STOP) return IsWindowEnabled(ButtonStop);
  return true;
}
