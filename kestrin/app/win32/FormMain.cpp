/*
 * Runs the main window in plain Win32. Show registers the class and creates the window with this
 * as its create parameter. WM_CREATE then builds the controls, lays them out and sets up the
 * keyboard. Every size is a 96-DPI design value from MainWindowDesign passed through Scaled with
 * Dpi_. Layout spreads the window's growth beyond the design's group box over the controls, and
 * ApplyDpi swaps fonts, icon lists and column widths when the monitor's DPI changes. Both list
 * views are owner-data: they hold only a row count and ask for every cell through
 * LVN_GETDISPINFOW, which is answered from FolderList_ and Log_. Commands from menus, tool bars,
 * buttons and accelerators meet in OnCommand, and closing while a run is going is decided by
 * CloseDuringRun_.
 */
#include "FormMain.h"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <array>

#include "Dpi.h"
#include "FormAboutBox.h"
#include "LogLines.h"
#include "VersionTexts.h"
#include "data_folders.h"
#include "platform/win32_paths.h"
#include "resource.h"

namespace {

namespace Design = kestrin::MainWindowDesign;

constexpr wchar_t WindowClass[] = L"TFormMain";

// The design's places, in the window's client area.
constexpr RECT ClientRect(const kestrin::TDesignRect &rect, int left = 0, int top = 0) {
  // Offsets a design rectangle by a parent's top-left corner, so panel-relative places become
  // client places.
  return {left + rect.Left, top + rect.Top, left + rect.Right(), top + rect.Bottom()};
}
constexpr RECT CommandsDesign = ClientRect(Design::CommandsPanel);
// The status label and progress bar are designed relative to the commands panel, so its top-left
// corner is added here.
constexpr RECT StatusDesign = ClientRect(Design::StatusLabel, CommandsDesign.left, CommandsDesign.top);
constexpr RECT ProgressDesign = ClientRect(Design::ProgressBar, CommandsDesign.left, CommandsDesign.top);
constexpr RECT ViewsDesign = ClientRect(Design::ViewsPanel);

using kestrin::platform::Wide;
using kestrin::win32::ScaleForDpi;

// Scaled for the window's DPI in ScaleToolBar; at 144 DPI it becomes 12 pixels.
constexpr int ToolSeparatorWidth = 8;  // at 96 DPI

// The commands of the design's tool buttons, in the same order.
constexpr int FolderCommands[] = {IDM_ADD_FOLDER, IDM_REMOVE_FOLDER, IDM_CLEAR_LIST};
// Paired with the design's buttons by index, and the asserts below keep the counts equal. HintOf,
// MakeToolBar and the enum form of OptionDown all rely on this pairing.
constexpr int OptionCommands[] = {IDM_UTF8, IDM_RECOURSE, IDM_UNICODE, IDM_TEST_MODE};
static_assert(std::size(FolderCommands) == std::size(Design::FolderButtons));
static_assert(std::size(OptionCommands) == std::size(Design::OptionButtons));
constexpr int PushButtonIds[] = {IDC_START, IDC_STOP, IDC_EXIT};
static_assert(std::size(PushButtonIds) == std::size(Design::PushButtons));

// Relies on wchar_t being a 16-bit UTF-16 unit on Windows, as char16_t is.
const wchar_t *WideText(std::u16string_view text) { return reinterpret_cast<const wchar_t *>(text.data()); }

// Searches both tool bars' command ids. Any other id gives null, and OnNotify then leaves that
// tooltip's text alone.
const wchar_t *HintOf(int command) {
  for (size_t n = 0; n < std::size(FolderCommands); ++n)
    if (FolderCommands[n] == command) return WideText(Design::FolderButtons[n].Hint);
  for (size_t n = 0; n < std::size(OptionCommands); ++n)
    if (OptionCommands[n] == command) return WideText(Design::OptionButtons[n].Hint);
  return nullptr;
}

// The bar neither sizes nor aligns itself, so Layout places it. Each button gets one separator,
// after it for the folder bar and before it for the options bar.
template <size_t Count>
HWND MakeToolBar(HWND parent, int id, HIMAGELIST images, const std::array<Design::TToolButton, Count> &buttons,
                 const int (&commands)[Count], bool separatorFirst, bool checks) {
  HWND bar = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                             WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NORESIZE |
                                 CCS_NOPARENTALIGN | CCS_NODIVIDER,
                             0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             GetModuleHandleW(nullptr), nullptr);
  SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageW(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
  SendMessageW(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(Design::ToolIconSize, Design::ToolIconSize));
  std::vector<TBBUTTON> items;
  const auto separator = [&] {
    TBBUTTON s{};
    s.iBitmap = ToolSeparatorWidth;
    s.fsStyle = BTNS_SEP;
    items.push_back(s);
  };
  for (size_t i = 0; i < Count; ++i) {
    if (separatorFirst) separator();
    TBBUTTON b{};
    // A button whose image index lies past the list's end shows no image, which covers a list that
    // LoadIconList cut short at a missing icon.
    b.iBitmap = buttons[i].Image < ImageList_GetImageCount(images) ? buttons[i].Image : I_IMAGENONE;
    b.idCommand = commands[i];
    // A button marked Down in the design starts checked.
    b.fsState = TBSTATE_ENABLED | (buttons[i].Down ? TBSTATE_CHECKED : 0);
    // Check buttons toggle on each click, and OptionDown reads their state back.
    b.fsStyle = checks ? BTNS_CHECK : BTNS_BUTTON;
    items.push_back(b);
    if (!separatorFirst) separator();
  }
  SendMessageW(bar, TB_ADDBUTTONSW, items.size(), reinterpret_cast<LPARAM>(items.data()));
  SendMessageW(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(Design::ToolButtonWidth, Design::ToolButtonHeight));
  // The bar's own tooltips take the design's auto-hide delay.
  if (HWND tips = reinterpret_cast<HWND>(SendMessageW(bar, TB_GETTOOLTIPS, 0, 0)))
    SendMessageW(tips, TTM_SETDELAYTIME, TTDT_AUTOPOP, Design::HintHidePause);
  return bar;
}

// A tool bar's icons and buttons for the window's DPI: the icons of the
// given list (drawn at the size that fits), the buttons and separators the
// design's, scaled.
void ScaleToolBar(HWND bar, HIMAGELIST images, UINT dpi) {
  // The icon size is read back from the list, because the list may hold a DPI-picked size other
  // than the design's.
  int iconWidth = Design::ToolIconSize, iconHeight = Design::ToolIconSize;
  ImageList_GetIconSize(images, &iconWidth, &iconHeight);
  SendMessageW(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
  SendMessageW(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(iconWidth, iconHeight));
  const int count = static_cast<int>(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    TBBUTTON button{};
    SendMessageW(bar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button));
    if (!(button.fsStyle & BTNS_SEP)) continue;
    // A separator's width is its image index; some versions read its size.
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_BYINDEX | TBIF_IMAGE | TBIF_SIZE;
    // The same scaled width goes into iImage and cx, so either field a common-controls version
    // reads gives 12 pixels at 144 DPI.
    info.iImage = ScaleForDpi(ToolSeparatorWidth, dpi);
    info.cx = static_cast<WORD>(info.iImage);
    SendMessageW(bar, TB_SETBUTTONINFOW, i, reinterpret_cast<LPARAM>(&info));
  }
  // For example, a design button 23 pixels wide becomes 46 at 192 DPI.
  SendMessageW(bar, TB_SETBUTTONSIZE, 0,
               MAKELPARAM(ScaleForDpi(Design::ToolButtonWidth, dpi), ScaleForDpi(Design::ToolButtonHeight, dpi)));
}

HFONT MakeFont(int weight, UINT dpi) {
  // The negative height asks for the design's character height, scaled, in pixels.
  return CreateFontW(-ScaleForDpi(Design::FontPixels, dpi), 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                     Wide(Design::FontName).c_str());
}

// TB_GETMAXSIZE reports the total width and height of all buttons and separators; Layout uses it
// for the bar's width.
SIZE ToolBarSize(HWND bar) {
  SIZE size{};
  SendMessageW(bar, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&size));
  return size;
}

// Owner-data report view: it stores no items and asks OnNotify for every cell. LVS_SHAREIMAGELISTS
// keeps the view from destroying its image lists, which the form frees itself or which belong to
// the system.
HWND MakeListView(HWND parent, int id, HFONT font) {
  HWND view = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, nullptr,
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS |
                                  LVS_SHAREIMAGELISTS,
                              0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleW(nullptr), nullptr);
  SendMessageW(view, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  ListView_SetExtendedListViewStyle(view, LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_DOUBLEBUFFER);
  return view;
}

void AddColumn(HWND view, int index, const std::wstring &title, int width) {
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  column.pszText = const_cast<wchar_t *>(title.c_str());
  column.cx = width;
  column.iSubItem = index;
  // The column takes a copy of the title, so the caller's string may go right after.
  ListView_InsertColumn(view, index, &column);
}

HWND MakeButton(HWND parent, int id, const wchar_t *caption, HFONT font) {
  HWND button = CreateWindowExW(0, L"BUTTON", caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0,
                                Design::PushButtonWidth, Design::PushButtonHeight, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return button;
}

void AddHint(HWND tips, HWND owner, HWND control, const wchar_t *text) {
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = owner;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = const_cast<wchar_t *>(text);
  SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// Icons of the program's own resources, added in order until one is missing.
template <size_t Count>
HIMAGELIST LoadIconList(int size, const std::array<std::u16string_view, Count> &names) {
  // Capacity is reserved for every name, with no growth step, since no more icons are added.
  HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, int(Count), 0);
  for (const std::u16string_view name : names) {
    HICON icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), Wide(name).c_str(), IMAGE_ICON, size, size, 0));
    if (!icon) break;  // a missing icon ends the list
    ImageList_AddIcon(list, icon);
    // The image list keeps its own copy of the icon's image, so the loaded icon is freed at once.
    DestroyIcon(icon);
  }
  return list;
}

}  // namespace

// An empty settings path falls back to the default settings file. CloseDuringRun_ gets four
// callbacks in order: whether a run is going, asking the run to stop, FormClose, and ending the
// application the same way WM_DESTROY does.
TFormMain::TFormMain(TKestrinPaths paths)
    : TWindowRunHost(Engine_, FolderList_),
      Session_(paths.SettingsFile.empty() ? kestrin::DefaultSettingsFile(u"kestrin") : paths.SettingsFile),
      Engine_(paths.LogFolder),
      FolderList_([](std::u16string_view path) {
        // The icon index only, no icon handle; a path the shell cannot
        // describe gets whatever index it returns.
        SHFILEINFOW info{};
        return SHGetFileInfoW(Wide(path).c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON)
                   ? info.iIcon
                   : 0;
      }),
      CloseDuringRun_({[this] { return Running(); }, [this] { RequestStop(); }, [this] { FormClose(); },
                       [this] {
                         if (OnApplicationEnd) OnApplicationEnd();
                         else PostQuitMessage(0);
                       }}) {
  FolderList_.Observer = this;
  // The folder picker is configured from the design before it is first shown.
  VantrelDialog.DialogType = vdtFolderDialog;
  VantrelDialog.SetFilterIndex(Design::PickerFilterIndex);
  VantrelDialog.MaxFiles = Design::PickerMaxFiles;
  VantrelDialog.SetDialogGUID(Design::PickerGUID);
}

TFormMain::~TFormMain() {
  // The about box goes first, while its owner window still exists.
  AboutBox_.reset();
  if (Handle_) DestroyWindow(Handle_);
  // Only the context menus are freed here; the main menu bar is attached to the window and goes
  // with it.
  if (PopupMenuFolders) DestroyMenu(PopupMenuFolders);
  if (PopupMenuLog) DestroyMenu(PopupMenuLog);
  if (ImageListButtons_) ImageList_Destroy(ImageListButtons_);
  if (ImageListLog_) ImageList_Destroy(ImageListLog_);
  if (Accelerators_) DestroyAcceleratorTable(Accelerators_);
  if (FontBold_) DeleteObject(FontBold_);
  if (FontNormal_) DeleteObject(FontNormal_);
}

// Returns false when the class cannot be registered or the window cannot be created. The class
// registration runs once per process.
bool TFormMain::Show(int showCommand) {
  static const ATOM registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &TFormMain::WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_KESTRIN));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = WindowClass;
    return RegisterClassExW(&windowClass);
  }();
  if (!registered) return false;

  // The design's client area, with the frame and the menu around it.
  CreateMenus();
  // Not WS_CLIPCHILDREN: the group box paints only its frame, so the window
  // paints the box's inside, under the controls.
  const DWORD style = WS_OVERLAPPEDWINDOW;
  // The frame is sized for the screen's DPI first, and again for the DPI of
  // the monitor the window came out on.
  RECT frame = kestrin::win32::FrameForClient(ScaleForDpi(Design::ClientWidth, kestrin::win32::SystemDpi()),
                                              ScaleForDpi(Design::ClientHeight, kestrin::win32::SystemDpi()), style,
                                              true, kestrin::win32::SystemDpi());
  // WM_CREATE runs inside this call, so the controls exist and Dpi_ holds the window's own DPI
  // before it returns.
  Handle_ = CreateWindowExW(0, WindowClass, Wide(Design::Caption).c_str(), style, Design::Left, Design::Top,
                            frame.right - frame.left,
                            frame.bottom - frame.top, nullptr, MainMenuFolders, GetModuleHandleW(nullptr), this);
  if (!Handle_) return false;
  // Resized for the monitor's DPI. On a 96 DPI system with the window on a 144 DPI monitor, the
  // client grows to 1.5 times the design.
  frame = kestrin::win32::FrameForClient(Scaled(Design::ClientWidth), Scaled(Design::ClientHeight), style, true, Dpi_);
  SetWindowPos(Handle_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  FormShow();
  ShowWindow(Handle_, showCommand);
  UpdateWindow(Handle_);
  // The folder view takes the focus first.
  SetFocus(Folders);
  return true;
}

LRESULT CALLBACK TFormMain::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Binds the instance as the about box does; earlier messages go to the default procedure.
  if (message == WM_NCCREATE) {
    auto *form = static_cast<TFormMain *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
    form->Handle_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto *form = reinterpret_cast<TFormMain *>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!form) return DefWindowProcW(window, message, wParam, lParam);
  return form->HandleMessage(message, wParam, lParam);
}

// Builds the File and Help menu bar and the two context menus. Undo all starts grayed.
void TFormMain::CreateMenus() {
  MainMenuFolders = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, IDM_OPEN_RUN_LOG, Wide(Design::OpenRunLogCaption).c_str());
  AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(file, MF_STRING, IDM_EXIT, Wide(Design::ExitCaption).c_str());
  AppendMenuW(MainMenuFolders, MF_POPUP, reinterpret_cast<UINT_PTR>(file), Wide(Design::FileMenuCaption).c_str());
  HMENU help = CreatePopupMenu();
  AppendMenuW(help, MF_STRING, IDM_ABOUT, Wide(Design::AboutCaption).c_str());
  AppendMenuW(MainMenuFolders, MF_POPUP, reinterpret_cast<UINT_PTR>(help), Wide(Design::HelpMenuCaption).c_str());

  PopupMenuFolders = CreatePopupMenu();
  AppendMenuW(PopupMenuFolders, MF_STRING, IDM_REMOVE_FOLDER, Wide(Design::RemoveThisFolderMenuCaption).c_str());
  AppendMenuW(PopupMenuFolders, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(PopupMenuFolders, MF_STRING, IDM_CLEAR_LIST, Wide(Design::ClearTheListMenuCaption).c_str());
  PopupMenuLog = CreatePopupMenu();
  AppendMenuW(PopupMenuLog, MF_STRING, IDM_UNDO_RENAME, Wide(Design::UndoDoThisRenameMenuCaption).c_str());
  AppendMenuW(PopupMenuLog, MF_STRING | MF_GRAYED, IDM_UNDO_ALL, Wide(Design::UndoAllMenuCaption).c_str());
  AppendMenuW(PopupMenuLog, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(PopupMenuLog, MF_STRING, IDM_CLEAR_LOG, Wide(Design::ClearTheLogMenuCaption).c_str());
}

void TFormMain::CreateControls() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // Read from the window itself, which already exists because this runs during WM_CREATE.
  Dpi_ = kestrin::win32::WindowDpi(Handle_);
  FontBold_ = MakeFont(FW_BOLD, Dpi_);
  FontNormal_ = MakeFont(FW_NORMAL, Dpi_);

  GroupBoxContainer = CreateWindowExW(0, L"BUTTON", Wide(Design::GroupBoxCaption).c_str(),
                                      WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 0, 0, 0, Handle_,
                                      reinterpret_cast<HMENU>(IDC_GROUPBOX), instance, nullptr);
  SendMessageW(GroupBoxContainer, WM_SETFONT, reinterpret_cast<WPARAM>(FontBold_), FALSE);

  // Icons are loaded at the size that fits the DPI. ScaleToolBar then sets the bars' bitmap size
  // to the list's real size.
  ImageListButtons_ =
      LoadIconList(kestrin::win32::IconSizeForDpi(Design::ToolIconSize, Dpi_), Design::ToolButtonIcons);
  ToolBarCommandsFolder = MakeToolBar(Handle_, IDC_FOLDER_TOOLBAR, ImageListButtons_, Design::FolderButtons,
                                      FolderCommands, false, false);
  ToolBarCommandsOptions = MakeToolBar(Handle_, IDC_OPTIONS_TOOLBAR, ImageListButtons_, Design::OptionButtons,
                                       OptionCommands, true, true);
  // MakeToolBar used design sizes; both bars are rescaled for Dpi_ right away.
  for (HWND bar : {ToolBarCommandsFolder, ToolBarCommandsOptions}) ScaleToolBar(bar, ImageListButtons_, Dpi_);

  LabelStatus = CreateWindowExW(0, L"STATIC", Wide(Design::StatusReady).c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX |
                                                              SS_ENDELLIPSIS,
                                0, 0, 0, 0, Handle_, reinterpret_cast<HMENU>(IDC_STATUS_LABEL), instance, nullptr);
  SendMessageW(LabelStatus, WM_SETFONT, reinterpret_cast<WPARAM>(FontNormal_), FALSE);
  ProgressBar = CreateWindowExW(0, PROGRESS_CLASSW, nullptr, WS_CHILD | WS_VISIBLE | PBS_SMOOTH, 0, 0, 0, 0, Handle_,
                                reinterpret_cast<HMENU>(IDC_PROGRESS), instance, nullptr);

  Folders = MakeListView(Handle_, IDC_FOLDERS, FontNormal_);
  AddColumn(Folders, 0, Wide(kestrin::FolderColumnTitle), Scaled(Design::FolderColumnWidth));
  VirtualStringTreeLog = MakeListView(Handle_, IDC_LOG, FontNormal_);
  // A failed line tells why in its tooltip.
  ListView_SetExtendedListViewStyleEx(VirtualStringTreeLog, LVS_EX_INFOTIP, LVS_EX_INFOTIP);
  // The log has three columns, each with its design width scaled.
  for (int column = 0; column < 3; ++column)
    AddColumn(VirtualStringTreeLog, column, Wide(kestrin::LogColumnTitles[column]),
              Scaled(kestrin::LogColumnWidths[column]));

  Hints = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0,
                          0, Handle_, nullptr, instance, nullptr);
  SendMessageW(Hints, TTM_SETDELAYTIME, TTDT_AUTOPOP, Design::HintHidePause);
  HWND pushButtons[std::size(Design::PushButtons)] = {};
  for (size_t n = 0; n < std::size(Design::PushButtons); ++n) {
    pushButtons[n] = MakeButton(Handle_, PushButtonIds[n], WideText(Design::PushButtons[n].Caption), FontNormal_);
    AddHint(Hints, Handle_, pushButtons[n], WideText(Design::PushButtons[n].Hint));
  }
  // The design's button enum picks each push button out of the array.
  ButtonProcess = pushButtons[Design::pbProcess];
  ButtonStop = pushButtons[Design::pbStop];
  ButtonClose = pushButtons[Design::pbClose];
  // Stop starts disabled.
  EnableWindow(ButtonStop, FALSE);

  // The group box lies under every other control.
  SetWindowPos(GroupBoxContainer, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // CCS_NORESIZE and CCS_NOPARENTALIGN keep the status bar from docking itself, so Layout places
  // it.
  StatusBar = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | CCS_NORESIZE | CCS_NOPARENTALIGN,
                              0, 0, 0, 0, Handle_, reinterpret_cast<HMENU>(IDC_STATUSBAR), instance, nullptr);
  SendMessageW(StatusBar, WM_SETFONT, reinterpret_cast<WPARAM>(FontNormal_), FALSE);
  // The folder picker opens owned by the main window.
  VantrelDialog.Owner = Handle_;
}

void TFormMain::FormCreate() {
  CreateControls();
  // The log view's icons: renamed, found, failed.
  ImageListLog_ = LoadIconList(kestrin::win32::IconSizeForDpi(16, Dpi_), Design::LogIcons);
  ListView_SetImageList(VirtualStringTreeLog, ImageListLog_, LVSIL_SMALL);
  // The folder view shows the shell's own small icons; the list is the
  // system's, shared, never destroyed here.
  SHFILEINFOW info{};
  // With SHGFI_SYSICONINDEX, SHGetFileInfoW returns the system's small image list handle, and the
  // folder rows' IconIndex values index into it.
  const auto system = reinterpret_cast<HIMAGELIST>(
      SHGetFileInfoW(L"", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
  if (system) ListView_SetImageList(Folders, system, LVSIL_SMALL);
  const std::wstring text = Wide(kestrin::DescriptionAndVersion(kestrin::ProgramFileName()));
  SendMessageW(StatusBar, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // The progress bar starts at zero.
  SendMessageW(ProgressBar, PBM_SETPOS, 0, 0);
}

// The splitter is the band from the folder view's bottom, in client coordinates, one scaled
// splitter height tall. MapWindowPoints converts both corners from screen to client coordinates.
RECT TFormMain::SplitterRect() const {
  RECT folders{};
  GetWindowRect(Folders, &folders);
  MapWindowPoints(nullptr, Handle_, reinterpret_cast<POINT *>(&folders), 2);
  return {folders.left, folders.bottom, folders.right, folders.bottom + Scaled(Design::SplitterHeight)};
}

int TFormMain::Scaled(int designPixels) const { return ScaleForDpi(designPixels, Dpi_); }

// Each control is placed at its design rectangle, scaled, and moved or grown by dw and dh, the
// amount the client exceeds the design's group box. For example, a client 100 pixels wider gives
// dw = 100: the options bar and views shift or widen by 100, and the progress bar moves by 50.
void TFormMain::Layout() {
  RECT client{};
  GetClientRect(Handle_, &client);
  const int width = client.right, height = client.bottom;
  const auto scaled = [this](const RECT &design) {
    return RECT{Scaled(design.left), Scaled(design.top), Scaled(design.right), Scaled(design.bottom)};
  };
  const RECT commands = scaled(CommandsDesign), status = scaled(StatusDesign), progress = scaled(ProgressDesign),
             views = scaled(ViewsDesign);
  const int statusBarHeight = Scaled(Design::StatusBarHeight);
  const int dw = width - Scaled(Design::GroupBoxWidth), dh = height - statusBarHeight - Scaled(Design::GroupBoxHeight);
  // The count is only a hint; DeferWindowPos grows the batch as needed, and all moves land
  // together at EndDeferWindowPos.
  HDWP moves = BeginDeferWindowPos(16);
  const auto place = [&](HWND control, int x, int y, int w, int h) {
    // When the window is smaller than the design, negative sizes are clamped to zero.
    moves = DeferWindowPos(moves, control, nullptr, x, y, std::max(w, 0), std::max(h, 0),
                           SWP_NOZORDER | SWP_NOACTIVATE);
  };
  place(StatusBar, 0, height - statusBarHeight, width, statusBarHeight);
  place(GroupBoxContainer, 0, 0, width, height - statusBarHeight);

  const SIZE folderBar = ToolBarSize(ToolBarCommandsFolder), optionsBar = ToolBarSize(ToolBarCommandsOptions);
  const int toolBarHeight = Scaled(Design::ToolBarHeight);
  const int commandsRight = commands.right + dw;
  // The options bar stays right-aligned to the commands panel's right edge, which moves with dw.
  const int optionsLeft = commandsRight - optionsBar.cx;
  place(ToolBarCommandsFolder, commands.left, commands.top, folderBar.cx, toolBarHeight);
  place(ToolBarCommandsOptions, optionsLeft, commands.top, optionsBar.cx, toolBarHeight);
  // The label's text ends where the options bar starts; the progress bar
  // moves by half the width's change and ends before the options bar.
  const int statusRight = std::min<int>(status.right + dw, optionsLeft - Scaled(4));
  // The label ends at the design's right edge plus dw, but never closer than 4 pixels to the
  // options bar.
  place(LabelStatus, status.left, status.top, statusRight - status.left, status.bottom - status.top);
  const int progressLeft = progress.left + dw / 2;
  // The progress bar keeps its design width but is cut 5 pixels before the options bar.
  const int progressRight = std::min<int>(progressLeft + (progress.right - progress.left), optionsLeft - Scaled(5));
  place(ProgressBar, progressLeft, progress.top, progressRight - progressLeft, progress.bottom - progress.top);

  // The folder view's height is kept in design pixels.
  const int viewsWidth = views.right - views.left + dw;
  const int viewsHeight = views.bottom - views.top + dh;
  const int folderMinimum = Scaled(Design::FolderViewMinimumHeight), splitter = Scaled(Design::SplitterHeight),
            logMinimum = Scaled(Design::LogViewMinimumHeight);
  const int folderWanted = Scaled(FolderHeight_);
  // The upper bound is raised to the folder minimum when space is short, so std::clamp always gets
  // low <= high. For example, at 96 DPI with viewsHeight 300, splitter 4, log minimum 100 and a
  // wanted height of 250, the folder view gets 196.
  const int folderHeight =
      std::clamp(folderWanted, folderMinimum, std::max(folderMinimum, viewsHeight - splitter - logMinimum));
  // Written back only when clamped, and in design pixels, so later layouts start from the limited
  // value.
  if (folderHeight != folderWanted) FolderHeight_ = kestrin::win32::UnscaleForDpi(folderHeight, Dpi_);
  place(Folders, views.left, views.top, viewsWidth, folderHeight);
  const int logTop = views.top + folderHeight + splitter;
  // The log fills what is left below the splitter, but never less than its minimum, even if that
  // reaches past the views' bottom.
  place(VirtualStringTreeLog, views.left, logTop, viewsWidth,
        std::max<int>(logMinimum, views.top + viewsHeight - logTop));

  // The push buttons move with both dw and dh, so they keep their place at the lower right.
  HWND buttons[3] = {ButtonProcess, ButtonStop, ButtonClose};
  for (int i = 0; i < 3; ++i)
    place(buttons[i], Scaled(Design::PushButtons[size_t(i)].Left) + dw, Scaled(Design::PushButtonTop) + dh,
          Scaled(Design::PushButtonWidth), Scaled(Design::PushButtonHeight));
  EndDeferWindowPos(moves);

  // The folder column follows the view's width; the log's first column takes
  // up every change of it.
  RECT folders{};
  GetClientRect(Folders, &folders);
  // The single folder column always spans the view's client width.
  ListView_SetColumnWidth(Folders, 0, folders.right);
  RECT log{};
  GetClientRect(VirtualStringTreeLog, &log);
  // LogFirstColumnWidthFrom_ holds the log's client width at the last layout. A value of -1 skips
  // the adjustment once and only records the width. For example, with a first column of 200 and a
  // width change from 500 to 560, the first column becomes 260, never less than a scaled 20.
  if (LogFirstColumnWidthFrom_ >= 0 && log.right != LogFirstColumnWidthFrom_) {
    const int first = ListView_GetColumnWidth(VirtualStringTreeLog, 0);
    ListView_SetColumnWidth(VirtualStringTreeLog, 0,
                            std::max(Scaled(20), first + int(log.right) - LogFirstColumnWidthFrom_));
  }
  LogFirstColumnWidthFrom_ = log.right;
  FormResize();
}

// Splits the status bar into two parts. The first ends StatusPanelShortfall scaled pixels before
// the right edge, and the -1 makes the second reach the edge.
void TFormMain::FormResize() {
  RECT bar{};
  GetClientRect(StatusBar, &bar);
  int parts[2] = {std::max(0, int(bar.right) - Scaled(Design::StatusPanelShortfall)), -1};
  SendMessageW(StatusBar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
}

// New fonts and image lists are handed to the controls before the old ones are freed, so no
// control is left holding a deleted object. Column widths scale by the ratio of new to previous
// DPI, so 200 at 96 becomes 300 at 144. This needs a nonzero previous DPI, which CreateControls
// sets.
void TFormMain::ApplyDpi(UINT dpi) {
  const UINT previous = Dpi_;
  Dpi_ = dpi;
  // The fonts and icons drawn for the new DPI; the old ones go once no
  // control uses them.
  const HFONT oldBold = FontBold_, oldNormal = FontNormal_;
  FontBold_ = MakeFont(FW_BOLD, Dpi_);
  FontNormal_ = MakeFont(FW_NORMAL, Dpi_);
  SendMessageW(GroupBoxContainer, WM_SETFONT, reinterpret_cast<WPARAM>(FontBold_), TRUE);
  for (HWND control : {LabelStatus, Folders, VirtualStringTreeLog, ButtonProcess, ButtonStop, ButtonClose, StatusBar})
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontNormal_), TRUE);
  DeleteObject(oldBold);
  DeleteObject(oldNormal);

  const HIMAGELIST oldButtons = ImageListButtons_, oldLog = ImageListLog_;
  ImageListButtons_ =
      LoadIconList(kestrin::win32::IconSizeForDpi(Design::ToolIconSize, Dpi_), Design::ToolButtonIcons);
  for (HWND bar : {ToolBarCommandsFolder, ToolBarCommandsOptions}) ScaleToolBar(bar, ImageListButtons_, Dpi_);
  ImageListLog_ = LoadIconList(kestrin::win32::IconSizeForDpi(16, Dpi_), Design::LogIcons);
  ListView_SetImageList(VirtualStringTreeLog, ImageListLog_, LVSIL_SMALL);
  ImageList_Destroy(oldButtons);
  ImageList_Destroy(oldLog);

  // The log's columns keep their widths, in the new DPI's pixels.
  for (int column = 0; column < 3; ++column)
    ListView_SetColumnWidth(VirtualStringTreeLog, column,
                            MulDiv(ListView_GetColumnWidth(VirtualStringTreeLog, column), int(Dpi_), int(previous)));
  // Makes the next Layout only record the log's new width, so the DPI's own change of width is not
  // added to the first column.
  LogFirstColumnWidthFrom_ = -1;
}

// A zero or unchanged DPI skips ApplyDpi, but the window still moves to the suggested rectangle
// and is laid out again.
void TFormMain::DpiChanged(UINT dpi, const RECT &suggested) {
  if (dpi && dpi != Dpi_) ApplyDpi(dpi);
  SetWindowPos(Handle_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  Layout();
  InvalidateRect(Handle_, nullptr, TRUE);
}

LRESULT TFormMain::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Controls first, then their places, then the keyboard, which needs the controls to exist.
    case WM_CREATE:
      FormCreate();
      Layout();
      SetUpKeyboard();
      return 0;
    case WM_ACTIVATE:
      // The control in hand gets the focus back when the window does.
      if (LOWORD(wParam) == WA_INACTIVE)
        if (HWND focus = GetFocus(); focus && IsChild(Handle_, focus)) FocusBeforeDeactivation_ = focus;
      break;
    // A nonzero LOWORD(lParam) means wParam is the control's handle. Otherwise a nonzero wParam
    // moves to the previous tab stop and zero moves to the next one.
    case WM_NEXTDLGCTL:
      // The dialog manager's move to another control (the arrow keys in a
      // group), which only a dialog's own procedure would carry out.
      SetFocus(LOWORD(lParam) ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(Handle_, GetFocus(), wParam != 0));
      return 0;
    case WM_SETFOCUS:
      // Folders is null until WM_CREATE has built the controls, which guards messages that arrive
      // earlier. A remembered control that has since been disabled falls back to the folder view.
      if (Folders)
        SetFocus(FocusBeforeDeactivation_ && IsWindowEnabled(FocusBeforeDeactivation_) ? FocusBeforeDeactivation_
                                                                                     : Folders);
      return 0;
    case WM_SIZE:
      if (Folders) Layout();
      return 0;
    case WM_GETMINMAXINFO: {
      auto *limits = reinterpret_cast<MINMAXINFO *>(lParam);
      // The smallest tracking size is the design minimum, scaled.
      limits->ptMinTrackSize = {Scaled(Design::MinimumWidth), Scaled(Design::MinimumHeight)};
      return 0;
    }
    case WM_DPICHANGED:
      // Moved to a monitor of another DPI (or its scale changed): the place
      // Windows suggests, and every size for the new DPI.
      DpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT *>(lParam));
      return 0;
    case WM_COMMAND:
      // A high word of 1 marks an accelerator. Key commands that KeyCommandEnabled rejects are
      // dropped before OnCommand.
      if (HIWORD(wParam) == 1 && !KeyCommandEnabled(LOWORD(wParam))) return 0;  // an accelerator
      OnCommand(LOWORD(wParam));
      return 0;
    case WM_NOTIFY:
      return OnNotify(reinterpret_cast<NMHDR *>(lParam));
    case WM_CONTEXTMENU: {
      const HWND from = reinterpret_cast<HWND>(wParam);
      // Only the two views have context menus; any other window gets the default handling.
      HMENU menu = from == Folders ? PopupMenuFolders : from == VirtualStringTreeLog ? PopupMenuLog : nullptr;
      if (!menu) break;
      POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // A context menu opened from the keyboard reports (-1,-1), so the menu opens 8 pixels inside
      // the view's top-left corner.
      if (at.x == -1 && at.y == -1) {  // from the keyboard: at the view's corner
        RECT r{};
        GetWindowRect(from, &r);
        at = {r.left + 8, r.top + 8};
      }
      // Without TPM_RETURNCMD, the chosen item arrives as WM_COMMAND at this window and goes
      // through OnCommand.
      TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, Handle_, nullptr);
      return 0;
    }
    case WM_SETCURSOR:
      // While Busy_ is set, the working cursor wins over the splitter cursor anywhere in the
      // client area.
      if (Busy_ && LOWORD(lParam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
        return TRUE;
      }
      // wParam is the window under the cursor. Only the main window's own client area, the gap
      // between the views, can show the splitter cursor.
      if (reinterpret_cast<HWND>(wParam) == Handle_ && LOWORD(lParam) == HTCLIENT) {
        POINT at{};
        GetCursorPos(&at);
        ScreenToClient(Handle_, &at);
        const RECT splitter = SplitterRect();
        if (PtInRect(&splitter, at)) {
          SetCursor(LoadCursorW(nullptr, IDC_SIZENS));
          return TRUE;
        }
      }
      break;
    case WM_LBUTTONDOWN: {
      const POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const RECT splitter = SplitterRect();
      if (PtInRect(&splitter, at)) {
        DraggingSplitter_ = true;
        // The grab offset inside the splitter is kept, so the bar does not jump to the mouse.
        DragOffset_ = at.y - splitter.top;
        SetCapture(Handle_);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      // The new folder height is the mouse's y minus the grab offset minus the views' scaled top,
      // kept in design pixels. Layout then clamps it. For example, at 96 DPI with a views top of
      // 60, an offset of 2 and the mouse at 262, the height is 200.
      if (DraggingSplitter_) {
        // The splitter resizes the folder view live, within its limits.
        FolderHeight_ = kestrin::win32::UnscaleForDpi(GET_Y_LPARAM(lParam) - DragOffset_ - Scaled(ViewsDesign.top),
                                                      Dpi_);
        Layout();
      }
      return 0;
    case WM_LBUTTONUP:
    // Losing the capture to another window also ends the drag. ReleaseCapture is called only on
    // button up, because on WM_CAPTURECHANGED the capture is already gone.
    case WM_CAPTURECHANGED:
      if (DraggingSplitter_) {
        DraggingSplitter_ = false;
        if (message == WM_LBUTTONUP) ReleaseCapture();
      }
      return 0;
    case WM_CLOSE:
      // SettingsDue decides whether FormClose runs now, before the run question below is asked.
      if (CloseDuringRun_.SettingsDue()) FormClose();
      // During a run the run goes on to its end, its log file included; the
      // window closes after it (ButtonProcessClick).
      if (CloseDuringRun_.CloseRequested(Running())) DestroyWindow(Handle_);
      return 0;
    case WM_DESTROY:
      // Nulled so that the destructor does not destroy the window a second time.
      Handle_ = nullptr;
      // A set OnApplicationEnd takes the place of posting the quit message.
      if (OnApplicationEnd) OnApplicationEnd();
      else PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(Handle_, message, wParam, lParam);
}

void TFormMain::OnCommand(int command) {
  switch (command) {
    case IDM_ADD_FOLDER: ButtonAddDirClick(); break;
    case IDM_REMOVE_FOLDER: ButtonRemoveFolderClick(); break;
    case IDM_CLEAR_LIST: CleartheList1Click(); break;
    case IDM_UNDO_RENAME: Undothisrename1Click(); break;
    case IDM_CLEAR_LOG: ClearClick(); break;
    case IDM_UNDO_ALL: UndoAll1Click(); break;
    case IDM_EXIT:
    case IDC_EXIT: ButtonCloseClick(); break;
    case IDM_ABOUT: About1Click(); break;
    case IDM_OPEN_RUN_LOG: OpenRunLog1Click(); break;
    case IDC_START: ButtonProcessClick(); break;
    case IDC_STOP: ButtonStopClick(); break;
    default: break;  // the option buttons keep their own state
  }
}

LRESULT TFormMain::OnNotify(NMHDR *header) {
  // For tool bar tips, idFrom is the button's command id. Setting a maximum width lets long hints
  // wrap onto several lines.
  if (header->code == TTN_GETDISPINFOW) {
    auto *info = reinterpret_cast<NMTTDISPINFOW *>(header);
    if (const wchar_t *hint = HintOf(static_cast<int>(header->idFrom))) {
      info->lpszText = const_cast<wchar_t *>(hint);
      SendMessageW(header->hwndFrom, TTM_SETMAXTIPWIDTH, 0, 400);
    }
    return 0;
  }
  if (header->hwndFrom == Folders || header->hwndFrom == VirtualStringTreeLog) {
    if (header->code == LVN_GETDISPINFOW) {
      auto *item = &reinterpret_cast<NMLVDISPINFOW *>(header)->item;
      const bool folders = header->hwndFrom == Folders;
      const size_t row = static_cast<size_t>(item->iItem);
      // Rows past the data are ignored, in case the view's count is behind the lists.
      if (folders ? row >= FolderList_.Count() : row >= Log_.size()) return 0;
      if (item->mask & LVIF_TEXT) {
        // The text is kept in CellText_ and copied into the view's buffer. lstrcpynW truncates it
        // to cchTextMax, terminator included.
        CellText_ = folders ? Wide(FolderList_.Record(row).Path) : Wide(kestrin::LogColumnText(Log_[row], item->iSubItem));
        lstrcpynW(item->pszText, CellText_.c_str(), item->cchTextMax);
      }
      // Folder rows show their shell icon only in the first column and -1 elsewhere; log rows get
      // their icon from LogColumnImage.
      if (item->mask & LVIF_IMAGE)
        item->iImage = folders ? (item->iSubItem == 0 ? FolderList_.Record(row).IconIndex : -1)
                               : kestrin::LogColumnImage(Log_[row], item->iSubItem);
      return 0;
    }
    if (header->code == LVN_GETINFOTIPW && header->hwndFrom == VirtualStringTreeLog) {
      auto *tip = reinterpret_cast<NMLVGETINFOTIPW *>(header);
      const size_t row = static_cast<size_t>(tip->iItem);
      // An empty buffer or a row past the log gets no tip; an empty tip text leaves the buffer
      // untouched.
      if (row >= Log_.size() || tip->cchTextMax <= 0) return 0;
      const std::wstring hint = Wide(kestrin::LogLineTip(Log_[row]));
      if (!hint.empty()) lstrcpynW(tip->pszText, hint.c_str(), tip->cchTextMax);
      return 0;
    }
    // Delete in the folder view removes the selected folders.
    if (header->code == LVN_KEYDOWN && header->hwndFrom == Folders) {
      FoldersKeyDown(reinterpret_cast<NMLVKEYDOWN *>(header)->wVKey);
      return 0;
    }
  }
  return 0;
}

bool TFormMain::OptionDown(int command) const {
  // The option's checked state lives in the tool bar button itself, looked up by command id.
  return SendMessageW(ToolBarCommandsOptions, TB_ISBUTTONCHECKED, command, 0) != 0;
}

// The design's option index is mapped to its command through OptionCommands.
bool TFormMain::OptionDown(kestrin::MainWindowDesign::TOptionButton button) const {
  return OptionDown(OptionCommands[button]);
}

void TFormMain::SetOptionDown(int command, bool down) {
  SendMessageW(ToolBarCommandsOptions, TB_CHECKBUTTON, command, down ? TRUE : FALSE);
}

// --- Folder list ---------------------------------------------------------

bool TFormMain::AddFolder(const std::u16string &path) { return FolderList_.Add(path); }

// The owner-data view only learns the new row count; LVSICF_NOSCROLL keeps its scroll position.
void TFormMain::EndInsert() { ListView_SetItemCountEx(Folders, FolderList_.Count(), LVSICF_NOSCROLL); }

void TFormMain::FolderViewEmptied() {
  // Clears selection and focus on every row (-1) before the count drops, so no stale index points
  // past the data.
  ListView_SetItemState(Folders, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_SetItemCountEx(Folders, FolderList_.Count(), 0);
  InvalidateRect(Folders, nullptr, TRUE);
}

// Rows come in ascending display order, starting after -1.
std::vector<int> TFormMain::SelectedRows(HWND view) const {
  std::vector<int> rows;
  for (int row = ListView_GetNextItem(view, -1, LVNI_SELECTED); row >= 0;
       row = ListView_GetNextItem(view, row, LVNI_SELECTED))
    rows.push_back(row);
  return rows;
}

// A cancelled picker does nothing. JudgePickedFolder's Add verdict adds the folder, Refuse shows
// its message, and any other verdict does nothing.
void TFormMain::ButtonAddDirClick() {
  if (!VantrelDialog.Execute()) return;
  const std::u16string path = kestrin::platform::FromWide(VantrelDialog.Path());
  const kestrin::TPickedFolder picked =
      kestrin::JudgePickedFolder(path, kestrin::platform::FromWide(VantrelDialog.FileName));
  if (picked.Verdict == kestrin::TPickedFolder::Add) FolderList_.Add(path);
  else if (picked.Verdict == kestrin::TPickedFolder::Refuse) ShowStandardError(Wide(picked.Message));
}

// Owner-data rows share their indices with FolderList_, so the selected rows are also the records
// to remove.
void TFormMain::ButtonRemoveFolderClick() { FolderList_.Remove(SelectedRows(Folders)); }

void TFormMain::CleartheList1Click() { FolderList_.Clear(); }

bool TFormMain::FoldersKeyDown(WORD key) {
  if (key != VK_DELETE) return false;
  ButtonRemoveFolderClick();
  return true;
}

// --- Log view -------------------------------------------------------------

void TFormMain::Undothisrename1Click() {
  const std::vector<int> rows = SelectedRows(VirtualStringTreeLog);
  if (rows.empty()) return;
  // The working cursor shows during the undo, and the previous cursor comes back afterwards.
  const HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
  const int row = rows.front();  // the first selected line in display order
  const kestrin::TLogCommandOutcome outcome = kestrin::UndoDoThisRename(Engine_, Log_[static_cast<size_t>(row)]);
  // Only that row is redrawn, since its log line may have changed.
  ListView_RedrawItems(VirtualStringTreeLog, row, row);
  SetCursor(previous);
  // A duplicate name gets an "Error" box; any other failure gets the standard error box.
  if (outcome.DuplicateName) {
    const std::wstring text = Wide(*outcome.DuplicateName);
    if (OnMessageBox) OnMessageBox(Handle_, text, L"Error", MB_ICONERROR | MB_OK);
    else MessageBoxW(Handle_, text.c_str(), L"Error", MB_ICONERROR | MB_OK);
  } else if (outcome.StandardError) {
    ShowStandardError(Wide(*outcome.StandardError));
  }
}

void TFormMain::ClearClick() {
  // Lines a running walk found before the click go too.
  DiscardPendingLog();
  Log_.clear();
  ListView_SetItemState(VirtualStringTreeLog, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_SetItemCountEx(VirtualStringTreeLog, 0, 0);
  InvalidateRect(VirtualStringTreeLog, nullptr, TRUE);
  // The loaded run goes with its lines.
  LoadedRun_.Forget();
  // Undo all is grayed again, since no run is loaded now.
  EnableMenuItem(PopupMenuLog, IDM_UNDO_ALL, MF_BYCOMMAND | MF_GRAYED);
}

void TFormMain::UndoAll1Click() {
  // Does nothing while no run is loaded or while a run is going.
  if (!LoadedRun_.HasRun() || Running()) return;
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  // The plan is built first, and an error stops everything before the question is asked.
  const kestrin::TUndoAllPlan plan = LoadedRun_.Plan();
  SetCursor(previous);
  if (plan.Error) {
    ShowStandardError(Wide(*plan.Error));
    return;
  }
  const std::wstring text = Wide(plan.Text);
  // MB_DEFBUTTON2 makes "No" the default, so Enter alone never undoes a whole run.
  const UINT type = MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2;
  const std::wstring caption = Wide(kestrin::UndoAllCaption);
  const int answer = OnMessageBox ? OnMessageBox(Handle_, text, caption, type)
                                  : MessageBoxW(Handle_, text.c_str(), caption.c_str(), type);
  if (answer != IDYES) return;
  previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  // Carries out the plan against the engine's log folder, then adds the resulting lines and shows
  // the status. Any error appears last.
  kestrin::TUndoAllOutcome outcome = LoadedRun_.CarryOut(Engine_.LogFolder());
  AddLogLines(outcome.Lines);
  ShowStatus(outcome.Status);
  SetCursor(previous);
  if (outcome.Error) ShowStandardError(Wide(*outcome.Error));
}

// --- Commands -------------------------------------------------------------

void TFormMain::ButtonCloseClick() { PostMessageW(Handle_, WM_CLOSE, 0, 0); }

void TFormMain::About1Click() {
  // The about box is created once and kept; its Decline goes to CloseDuringRun_.
  if (!AboutBox_) {
    AboutBox_ = std::make_unique<TFormAboutBox>(Handle_, kestrin::KestrinAboutTexts());
    AboutBox_->OnDecline = [this] { FormAboutDecline(); };
  }
  // Always the full variant, with the licence when there is one.
  AboutBox_->ShowAbout(false);
}

void TFormMain::FormAboutDecline() { CloseDuringRun_.Decline(); }

// Errors use the stop icon and the "Kestrin" caption. A set OnMessageBox replaces the real dialog.
void TFormMain::ShowStandardError(const std::wstring &text) {
  if (OnMessageBox) OnMessageBox(Handle_, text, L"Kestrin", MB_ICONSTOP | MB_OK);
  else MessageBoxW(Handle_, text.c_str(), L"Kestrin", MB_ICONSTOP | MB_OK);
}
