// The Win32 window in-process: the real window, driven by messages sent to
// its controls, over real files in a temporary folder.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "Dpi.h"
#include "FormAboutBox.h"
#include "dialog_answerer.h"
#include "FormMain.h"
#include "KeyboardHelp.h"
#include "VersionTexts.h"
#include "rename_rules.h"
#include "resource.h"
#include "testing/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::wstring TextOf(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return text;
}

// A caption as shown: the access key's mark is an underline.
std::wstring Shown(const std::wstring &text) {
  const std::u16string shown = kestrin::WithoutAccessKey(std::u16string(text.begin(), text.end()));
  return std::wstring(shown.begin(), shown.end());
}
std::wstring Shown(HWND window) { return Shown(TextOf(window)); }

std::u16string U16(const fs::path &path) {
  const std::wstring wide = path.wstring();
  return std::u16string(wide.begin(), wide.end());
}

// A letter typed into the menu that a key opens, once it is open (the menu
// runs its own loop, which calls the timer).
wchar_t MenuLetter = 0;
int MenuWaits = 0;
void CALLBACK TypeWhenTheMenuIsOpen(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND menu = FindWindowW(L"#32768", nullptr);
  if (menu && IsWindowVisible(menu)) {
    PostMessageW(menu, WM_KEYDOWN, VkKeyScanW(MenuLetter) & 0xFF, 1);
    PostMessageW(menu, WM_CHAR, MenuLetter, 1);
    MenuLetter = 0;
  } else if (++MenuWaits < 100) {
    return;
  } else {
    EndMenu();  // never opened: the test fails, it does not hang
  }
  KillTimer(nullptr, timer);
}
void TypeInOpenMenu(wchar_t letter) {
  MenuLetter = letter;
  MenuWaits = 0;
  SetTimer(nullptr, 0, 20, TypeWhenTheMenuIsOpen);
}

SIZE SizeOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return {r.right - r.left, r.bottom - r.top};
}

class FormMainWin32Test : public ::testing::Test {
 protected:
  void TearDown() override { Form.reset(); }
  TFormMain &Open() {
    Form = std::make_unique<TFormMain>(TKestrinPaths{U16(Dir / "kestrin.ini"), U16(Dir / "Logs\\")});
    Form->OnMessageBox = [this](HWND, const std::wstring &text, const std::wstring &caption, UINT type) {
      Boxes.push_back({text, caption, type});
      return (type & MB_TYPEMASK) == MB_YESNO ? YesNoAnswer : IDOK;
    };
    Form->OnApplicationEnd = [this] { ++Ends; };
    EXPECT_TRUE(Form->Show(SW_SHOWNORMAL));
    return *Form;
  }
  void Close() {
    SendMessageW(Form->Handle(), WM_CLOSE, 0, 0);
  }
  std::string Settings() const {
    std::ifstream in(Dir / "kestrin.ini", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Select(HWND view, std::initializer_list<int> rows) {
    ListView_SetItemState(view, -1, 0, LVIS_SELECTED);
    for (int row : rows) ListView_SetItemState(view, row, LVIS_SELECTED, LVIS_SELECTED);
  }
  struct TBox {
    std::wstring Text, Caption;
    UINT Type;
  };
  kestrin::testing::TempFolder Temp;
  const fs::path &Dir = Temp.path();
  std::unique_ptr<TFormMain> Form;
  std::vector<TBox> Boxes;
  int YesNoAnswer = IDYES;  // the answer to a question with Yes and No
  int Ends = 0;

  // A key goes the way a real key press goes: to the control with the
  // focus, through the program's loop step (DispatchWithKeys: the
  // accelerators, the dialog keys, the translation into characters), with
  // the modifiers held in the thread's key state.
  void Press(UINT key, bool shift = false, bool alt = false) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_SHIFT] = shift ? 0x80 : 0;
    state[VK_MENU] = alt ? 0x80 : 0;
    SetKeyboardState(state);
    HWND target = GetFocus() ? GetFocus() : Form->Handle();
    const LPARAM repeat = 1 | (alt ? (1 << 29) : 0);
    PostMessageW(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, repeat);
    PostMessageW(target, alt ? WM_SYSKEYUP : WM_KEYUP, key, repeat | (1u << 30) | (1u << 31));
    Pump();
    state[VK_SHIFT] = state[VK_MENU] = 0;
    SetKeyboardState(state);
  }
  // What the program's loop does with the messages waiting.
  void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) Form->DispatchWithKeys(message);
  }
  std::u16string FocusName() const {
    for (const std::u16string_view name : kestrin::MainWindowDesign::TabOrder)
      if (Form->FocusStop(name) == GetFocus()) return std::u16string(name);
    return u"(none)";
  }
};

TEST_F(FormMainWin32Test, FirstStartShowsTheDesign) {
  TFormMain &form = Open();
  RECT client{};
  GetClientRect(form.Handle(), &client);
  EXPECT_EQ(client.right, 742);
  EXPECT_EQ(client.bottom, 470);
  EXPECT_EQ(TextOf(form.Handle()), L"Kestrin");
  EXPECT_EQ(TextOf(form.LabelStatus), L"Ready.");
  // The captions as shown; the access keys' marks are underlines.
  EXPECT_EQ(Shown(form.ButtonProcess), L"Start");
  EXPECT_EQ(Shown(form.ButtonStop), L"Stop");
  EXPECT_EQ(Shown(form.ButtonClose), L"Exit");
  EXPECT_FALSE(IsWindowEnabled(form.ButtonStop));
  for (HWND button : {form.ButtonProcess, form.ButtonStop, form.ButtonClose}) {
    EXPECT_EQ(SizeOf(button).cx, 75);
    EXPECT_EQ(SizeOf(button).cy, 25);
  }
  EXPECT_EQ(SizeOf(form.Folders).cy, 120);
  EXPECT_TRUE(form.OptionDown(IDM_RECOURSE));
  EXPECT_FALSE(form.OptionDown(IDM_UNICODE));
  EXPECT_FALSE(form.OptionDown(IDM_TEST_MODE));
  EXPECT_FALSE(form.OptionDown(IDM_UTF8));
  wchar_t panel[256] = {};
  SendMessageW(form.StatusBar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(panel));
  EXPECT_EQ(std::wstring(panel), L"Kestrin " KESTRIN_PROJECT_VERSION_W);
  int parts[2] = {};
  SendMessageW(form.StatusBar, SB_GETPARTS, 2, reinterpret_cast<LPARAM>(parts));
  EXPECT_EQ(parts[0], 742 - 250);

  MINMAXINFO limits{};
  SendMessageW(form.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMinTrackSize.x, 566);
  EXPECT_EQ(limits.ptMinTrackSize.y, 350);
  // Growing the window: the log view takes the height, the buttons keep
  // their distance to the lower right corner.
  RECT frame{};
  GetWindowRect(form.Handle(), &frame);
  SetWindowPos(form.Handle(), nullptr, 0, 0, frame.right - frame.left + 100, frame.bottom - frame.top + 100,
               SWP_NOMOVE | SWP_NOZORDER);
  GetClientRect(form.Handle(), &client);
  RECT exit{};
  GetWindowRect(form.ButtonClose, &exit);
  MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT *>(&exit), 2);
  EXPECT_EQ(client.right - exit.right, 742 - 733);
  EXPECT_EQ(SizeOf(form.Folders).cy, 120);
  SendMessageW(form.StatusBar, SB_GETPARTS, 2, reinterpret_cast<LPARAM>(parts));
  EXPECT_EQ(parts[0], 842 - 250);
}

TEST_F(FormMainWin32Test, VersionTextsComeFromTheVersionResource) {
  const std::u16string program = kestrin::ProgramFileName();
  EXPECT_EQ(kestrin::GetFileVersionString(program), u"" KESTRIN_PROJECT_VERSION_U);
  EXPECT_EQ(kestrin::GetFileDescription(program), u"Kestrin");
  std::ofstream(Dir / "plain.txt") << "x";
  EXPECT_EQ(kestrin::GetFileVersionString(U16(Dir / "plain.txt")), u"unknown version");
  EXPECT_EQ(kestrin::GetFileDescription(U16(Dir / "plain.txt")), u"plain.txt");
}

TEST_F(FormMainWin32Test, FoldersAreAddedRemovedAndCleared) {
  TFormMain &form = Open();
  for (const char *name : {"a", "b", "c", "d"}) fs::create_directories(Dir / name);
  for (const char *name : {"a", "b", "c", "d"}) EXPECT_TRUE(form.AddFolder(U16(Dir / name) + u"\\"));
  EXPECT_TRUE(form.AddFolder(U16(Dir / "a") + u"\\"));  // listed already: nothing changes
  EXPECT_FALSE(form.AddFolder(u"relative\\"));
  EXPECT_FALSE(form.AddFolder(U16(Dir) + u"\\tab\there\\"));
  ASSERT_EQ(form.FolderList().size(), 4u);
  EXPECT_EQ(ListView_GetItemCount(form.Folders), 4);

  Select(form.Folders, {0, 2});
  SendMessageW(form.Handle(), WM_COMMAND, IDM_REMOVE_FOLDER, 0);  // tool button and menu entry
  ASSERT_EQ(form.FolderList().size(), 2u);
  EXPECT_EQ(form.FolderList()[0].Path, U16(Dir / "b") + u"\\");
  Select(form.Folders, {1});
  SendMessageW(form.Folders, WM_KEYDOWN, VK_DELETE, 0);  // the Delete key
  ASSERT_EQ(form.FolderList().size(), 1u);
  EXPECT_EQ(form.FolderList()[0].Path, U16(Dir / "b") + u"\\");
  SendMessageW(form.Handle(), WM_COMMAND, IDM_CLEAR_LIST, 0);
  EXPECT_TRUE(form.FolderList().empty());
  EXPECT_EQ(ListView_GetItemCount(form.Folders), 0);
}

// Tab walks the design's order, Shift+Tab walks it back; the disabled Stop
// is passed over, and the walk wraps around.
TEST_F(FormMainWin32Test, TabAndShiftTabMoveTheFocusInTheDesignOrder) {
  Open();
  EXPECT_EQ(FocusName(), u"Folders");  // where a keyboard user starts
  std::vector<std::u16string> stops;
  for (const std::u16string_view name : kestrin::MainWindowDesign::TabOrder)
    if (name != u"ButtonStop") stops.emplace_back(name);
  SetFocus(Form->ToolBarCommandsFolder);
  for (size_t n = 1; n <= stops.size(); ++n) {
    Press(VK_TAB);
    EXPECT_EQ(FocusName(), stops[n % stops.size()]) << "Tab " << n;
  }
  for (size_t n = 1; n <= stops.size(); ++n) {
    Press(VK_TAB, true);
    EXPECT_EQ(FocusName(), stops[(stops.size() - n) % stops.size()]) << "Shift+Tab " << n;
  }
  // The arrow keys stay inside the group of the buttons.
  SetFocus(Form->ButtonClose);
  Press(VK_RIGHT);
  EXPECT_EQ(FocusName(), u"ButtonProcess");
}

// In a tool bar the arrow keys choose a button and Space presses it.
TEST_F(FormMainWin32Test, ToolBarButtonsArePressedFromTheKeyboard) {
  TFormMain &form = Open();
  SetFocus(form.ToolBarCommandsOptions);
  ASSERT_EQ(FocusName(), u"ToolBarCommandsOptions");
  const bool before = form.OptionDown(IDM_TEST_MODE);
  for (int i = 0; i < 4; ++i) Press(VK_RIGHT);
  Press(VK_SPACE);
  EXPECT_NE(form.OptionDown(IDM_TEST_MODE), before);
}

// The access keys of the buttons and the menus, pressed as Alt with the
// letter; the letter alone chooses the item of an open menu.
TEST_F(FormMainWin32Test, AccessKeysPressButtonsAndOpenMenus) {
  fs::create_directories(Dir / "tree");
  std::ofstream(Dir / "tree" / "a%20b.txt") << "x";
  TFormMain &form = Open();
  form.AddFolder(U16(Dir / "tree") + u"\\");
  form.SetOptionDown(IDM_TEST_MODE, true);

  Press('S', false, true);  // Alt+S: Start
  EXPECT_EQ(form.Log().size(), 1u);
  EXPECT_EQ(TextOf(form.LabelStatus), L"Found: 1 files.");

  // Alt+H opens "Help", A chooses "About...".
  TypeInOpenMenu('a');
  Press('H', false, true);
  EXPECT_EQ(MenuLetter, 0) << "no menu opened";
  ASSERT_NE(form.AboutBox(), nullptr);
  EXPECT_TRUE(IsWindowVisible(form.AboutBox()->Handle()));
  form.AboutBox()->AlphaBlendedClose = false;
  SendMessageW(form.AboutBox()->ButtonOK, BM_CLICK, 0, 0);
  SetFocus(form.Folders);

  // Alt+F opens "File", X chooses "Exit": the window closes.
  TypeInOpenMenu('x');
  Press('F', false, true);
  EXPECT_EQ(MenuLetter, 0) << "no menu opened";
  Pump();
  EXPECT_EQ(Ends, 1);
  EXPECT_EQ(form.Handle(), nullptr);
}

TEST_F(FormMainWin32Test, ExitButtonsAccessKeyClosesTheWindow) {
  TFormMain &form = Open();
  Press('X', false, true);
  Pump();
  EXPECT_EQ(Ends, 1);
  EXPECT_EQ(form.Handle(), nullptr);
}

// The tool bar commands' own keys, wherever the focus is in the window.
TEST_F(FormMainWin32Test, InsertDeleteAndF5CarryOutTheirCommands) {
  fs::create_directories(Dir / "tree");
  std::ofstream(Dir / "tree" / "a%20b.txt") << "x";
  fs::create_directories(Dir / "other");
  TFormMain &form = Open();
  form.AddFolder(U16(Dir / "other") + u"\\");
  form.AddFolder(U16(Dir / "tree") + u"\\");
  form.SetOptionDown(IDM_TEST_MODE, true);

  SetFocus(form.VirtualStringTreeLog);
  Select(form.Folders, {0});
  Press(VK_DELETE);
  ASSERT_EQ(form.FolderList().size(), 1u);
  EXPECT_EQ(form.FolderList()[0].Path, U16(Dir / "tree") + u"\\");

  SetFocus(form.ButtonClose);
  Press(VK_F5);
  EXPECT_EQ(form.Log().size(), 1u);
  EXPECT_FALSE(form.Running());

#ifdef KESTRIN_TEST_VANTREL
  fs::create_directories(Dir / "Music");
  SetEnvironmentVariableW(L"KESTRIN_TEST_VANTREL_FOLDER", (Dir / "Music").wstring().c_str());
  SetFocus(form.ToolBarCommandsOptions);
  Press(VK_INSERT);
  SetEnvironmentVariableW(L"KESTRIN_TEST_VANTREL_FOLDER", nullptr);
  ASSERT_EQ(form.FolderList().size(), 2u);
  EXPECT_EQ(form.FolderList()[1].Path, U16(Dir / "Music") + u"\\");
#endif
}

// Escape and Alt+T stop a run; a disabled button's key does nothing (Escape
// while idle, F5 during a run).
TEST_F(FormMainWin32Test, EscapeAndAltTStopARunAndDisabledButtonsKeysDoNothing) {
  fs::create_directories(Dir / "tree");
  for (int i = 0; i < 300; ++i) std::ofstream(Dir / "tree" / ("f%20" + std::to_string(i))) << "x";
  TFormMain &form = Open();
  form.AddFolder(U16(Dir / "tree") + u"\\");
  form.SetOptionDown(IDM_TEST_MODE, true);
  for (const auto &[key, alt] : {std::pair{UINT(VK_ESCAPE), false}, std::pair{UINT('T'), true}}) {
    SCOPED_TRACE(key);
    // Waiting when the run pumps its first messages, F5 before the stop.
    SetFocus(form.Folders);
    PostMessageW(form.Folders, WM_KEYDOWN, VK_F5, 1);
    // Alt+T as its translation gives it, Escape as the key.
    if (alt) PostMessageW(form.Folders, WM_SYSCHAR, 't', 1 | (1 << 29));
    else PostMessageW(form.Folders, WM_KEYDOWN, key, 1);
    Press(VK_F5);
    EXPECT_TRUE(form.StopRequested());
    EXPECT_LT(form.Log().size(), 300u);
    EXPECT_FALSE(form.Running());
    EXPECT_TRUE(TextOf(form.LabelStatus).starts_with(L"Found: "));
    SendMessageW(form.Handle(), WM_COMMAND, IDM_CLEAR_LOG, 0);
  }
  // Idle: Escape neither stops nor starts anything.
  Press(VK_ESCAPE);
  EXPECT_TRUE(form.Log().empty());
  EXPECT_FALSE(IsWindowEnabled(form.ButtonStop));
}

// The About box: Enter is OK, Escape closes it without declining, Alt+F4
// closes it and it opens again; OK and Decline have their hints.
TEST_F(FormMainWin32Test, AboutBoxKeysAndItOpensAgainAfterAltF4) {
  TFormMain &form = Open();
  const auto openAbout = [&] {
    SendMessageW(form.Handle(), WM_COMMAND, IDM_ABOUT, 0);
    TFormAboutBox *box = form.AboutBox();
    EXPECT_TRUE(box && IsWindowVisible(box->Handle()));
    box->AlphaBlendedClose = false;
    return box;
  };
  TFormAboutBox *box = openAbout();
  int oks = 0;
  box->OnOKClick = [&] { ++oks; };
  EXPECT_EQ(GetFocus(), box->ButtonOK);
  Press(VK_RETURN);
  EXPECT_FALSE(IsWindowVisible(box->Handle()));
  EXPECT_EQ(oks, 1);

  box = openAbout();
  Press(VK_ESCAPE);
  EXPECT_FALSE(IsWindowVisible(box->Handle()));
  EXPECT_EQ(oks, 1);
  EXPECT_EQ(Ends, 0);  // not declined
  EXPECT_TRUE(IsWindow(form.Handle()));

  box = openAbout();
  SetFocus(box->ButtonDecline);
  Press(VK_F4, false, true);  // Alt+F4: the window's own close
  EXPECT_FALSE(IsWindowVisible(box->Handle()));
  EXPECT_EQ(Ends, 0);
  box = openAbout();
  EXPECT_TRUE(IsWindowVisible(box->Handle()));
  EXPECT_EQ(GetFocus(), box->ButtonOK);
  SendMessageW(box->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindowVisible(box->Handle()));
  openAbout();

  // The hints of the two buttons.
  std::map<HWND, std::wstring> hints;
  const int tools = static_cast<int>(SendMessageW(box->Hints, TTM_GETTOOLCOUNT, 0, 0));
  for (int n = 0; n < tools; ++n) {
    wchar_t text[80] = {};
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.lpszText = text;
    SendMessageW(box->Hints, TTM_ENUMTOOLSW, n, reinterpret_cast<LPARAM>(&tool));
    hints[reinterpret_cast<HWND>(tool.uId)] = text;
  }
  EXPECT_EQ(hints[box->ButtonOK], L"Accept");
  EXPECT_EQ(hints[box->ButtonDecline], L"Decline license");
}

#ifdef KESTRIN_TEST_VANTREL
TEST_F(FormMainWin32Test, AddButtonAddsTheFolderTheDialogLibraryChose) {
  TFormMain &form = Open();
  ASSERT_TRUE(form.VantrelDialog.LibraryBound());
  fs::create_directories(Dir / "Music");
  SetEnvironmentVariableW(L"KESTRIN_TEST_VANTREL_FOLDER", (Dir / "Music").wstring().c_str());
  SendMessageW(form.Handle(), WM_COMMAND, IDM_ADD_FOLDER, 0);
  SetEnvironmentVariableW(L"KESTRIN_TEST_VANTREL_FOLDER", nullptr);
  ASSERT_EQ(form.FolderList().size(), 1u);
  EXPECT_EQ(form.FolderList()[0].Path, U16(Dir / "Music") + u"\\");
}
#else
TEST_F(FormMainWin32Test, WithoutTheDialogLibraryThePickerFallsBackToTheSystemChooser) {
  TFormMain &form = Open();
  EXPECT_FALSE(form.VantrelDialog.LibraryBound());
  EXPECT_FALSE(form.VantrelDialog.LoadDialogLibrary());  // tried again, silently
  fs::create_directories(Dir / "Music");
  {
    TDialogAnswerer answerer(IDOK, (Dir / "Music").wstring(), form.Handle());
    SendMessageW(form.Handle(), WM_COMMAND, IDM_ADD_FOLDER, 0);
    answerer.Join();
    EXPECT_FALSE(answerer.Caption().empty()) << "no chooser appeared";
    EXPECT_TRUE(answerer.ClosedByCommand());
  }
  ASSERT_EQ(form.FolderList().size(), 1u);
  EXPECT_EQ(form.FolderList()[0].Path, U16(Dir / "Music") + u"\\");
}
#endif

TEST_F(FormMainWin32Test, TestModeThenRealRunThenUndoAndRedoFromTheLogMenu) {
  fs::create_directories(Dir / "tree" / "sub%20dir");
  for (const char *name : {"My%20Song.mp3", "plain.txt", "half%2Fhalf.txt", "sub%20dir/in%21.txt"})
    std::ofstream(Dir / "tree" / name) << "x";
  TFormMain &form = Open();
  form.AddFolder(U16(Dir / "tree") + u"\\");
  form.SetOptionDown(IDM_TEST_MODE, true);
  SendMessageW(form.ButtonProcess, BM_CLICK, 0, 0);
  EXPECT_EQ(TextOf(form.LabelStatus), L"Found: 4 files.");
  EXPECT_TRUE(fs::exists(Dir / "tree" / "My%20Song.mp3"));
  ASSERT_EQ(form.Log().size(), 4u);
  EXPECT_EQ(ListView_GetItemCount(form.VirtualStringTreeLog), 4);
  // Test mode fails the name the real run refuses, as the real run will.
  for (const auto &line : form.Log())
    EXPECT_EQ(line.ImageIndex, line.OriginalName == u"half%2Fhalf.txt" ? kestrin::kImageFailed : kestrin::kImageFound);

  SendMessageW(form.Handle(), WM_COMMAND, IDM_CLEAR_LOG, 0);
  form.SetOptionDown(IDM_TEST_MODE, false);
  SendMessageW(form.ButtonProcess, BM_CLICK, 0, 0);
  EXPECT_EQ(TextOf(form.LabelStatus), L"Found: 4 files.");
  EXPECT_TRUE(fs::exists(Dir / "tree" / "My Song.mp3"));
  EXPECT_TRUE(fs::exists(Dir / "tree" / "sub dir" / "in!.txt"));
  EXPECT_TRUE(fs::exists(Dir / "tree" / "half%2Fhalf.txt"));  // refused, stays
  EXPECT_TRUE(IsWindowEnabled(form.ButtonProcess));
  EXPECT_FALSE(IsWindowEnabled(form.ButtonStop));

  int song = -1;
  for (size_t i = 0; i < form.Log().size(); ++i)
    if (form.Log()[i].OriginalName == u"My%20Song.mp3") song = static_cast<int>(i);
  ASSERT_GE(song, 0);
  Select(form.VirtualStringTreeLog, {song});
  SendMessageW(form.Handle(), WM_COMMAND, IDM_UNDO_RENAME, 0);
  EXPECT_TRUE(fs::exists(Dir / "tree" / "My%20Song.mp3"));
  SendMessageW(form.Handle(), WM_COMMAND, IDM_UNDO_RENAME, 0);
  EXPECT_TRUE(fs::exists(Dir / "tree" / "My Song.mp3"));
  EXPECT_EQ(form.Log()[static_cast<size_t>(song)].OriginalName, u"My%20Song.mp3");
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(FormMainWin32Test, OpenRunLogLoadsEarlierRenamesThatCanBeUndone) {
  fs::create_directories(Dir / "tree");
  std::ofstream(Dir / "tree" / "x%20y.txt") << "first";
  Open().AddFolder(U16(Dir / "tree") + u"\\");
  SendMessageW(Form->ButtonProcess, BM_CLICK, 0, 0);
  const std::u16string log = Form->Engine().LogFileName();
  Form.reset();

  TFormMain &form = Open();  // a new window, knowing nothing of that run
  ASSERT_TRUE(form.Log().empty());
  wchar_t item[64] = {};
  GetMenuStringW(GetSubMenu(GetMenu(form.Handle()), 0), IDM_OPEN_RUN_LOG, item, 64, MF_BYCOMMAND);
  EXPECT_EQ(Shown(item), L"Open Run Log...");
  std::wstring askedIn;
  form.OnChooseRunLog = [&](HWND, const std::wstring &folder) {
    askedIn = folder;
    return std::optional<std::wstring>(std::wstring(log.begin(), log.end()));
  };
  SendMessageW(form.Handle(), WM_COMMAND, IDM_OPEN_RUN_LOG, 0);
  EXPECT_EQ(askedIn, (Dir / "Logs\\").wstring());
  EXPECT_TRUE(Boxes.empty());
  ASSERT_EQ(form.Log().size(), 1u);
  EXPECT_EQ(form.Log()[0].Folder, U16(Dir / "tree") + u"\\");
  EXPECT_EQ(form.Log()[0].OriginalName, u"x%20y.txt");
  EXPECT_EQ(form.Log()[0].NewName, u"x y.txt");
  EXPECT_EQ(ListView_GetItemCount(form.VirtualStringTreeLog), 1);

  Select(form.VirtualStringTreeLog, {0});
  SendMessageW(form.Handle(), WM_COMMAND, IDM_UNDO_RENAME, 0);
  EXPECT_TRUE(fs::exists(Dir / "tree" / "x%20y.txt"));
  SendMessageW(form.Handle(), WM_COMMAND, IDM_UNDO_RENAME, 0);
  EXPECT_TRUE(fs::exists(Dir / "tree" / "x y.txt"));

  // A file that cannot be read is said in the error box; a cancelled choice
  // does nothing.
  form.OnChooseRunLog = [&](HWND, const std::wstring &) {
    return std::optional<std::wstring>((Dir / "missing.log").wstring());
  };
  SendMessageW(form.Handle(), WM_COMMAND, IDM_OPEN_RUN_LOG, 0);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_TRUE(Boxes[0].Text.starts_with(L"Cannot open file")) << Boxes[0].Text;
  EXPECT_EQ(Boxes[0].Caption, L"Kestrin");
  form.OnChooseRunLog = [](HWND, const std::wstring &) { return std::optional<std::wstring>(); };
  SendMessageW(form.Handle(), WM_COMMAND, IDM_OPEN_RUN_LOG, 0);
  EXPECT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(form.Log().size(), 1u);
}

// "Undo All" in the log menu takes a loaded run back whole, folder and the
// file inside it, once its plan is answered Yes; it is there only while a
// run log is loaded.
TEST_F(FormMainWin32Test, UndoAllTakesALoadedRunBackAfterItsPlan) {
  fs::create_directories(Dir / "tree" / "x%20y");
  std::ofstream(Dir / "tree" / "x%20y" / "a%20b.txt") << "inside";
  Open().AddFolder(U16(Dir / "tree") + u"\\");
  SendMessageW(Form->ButtonProcess, BM_CLICK, 0, 0);
  ASSERT_TRUE(fs::exists(Dir / "tree" / "x y" / "a b.txt"));
  const std::u16string log = Form->Engine().LogFileName();
  Form.reset();

  TFormMain &form = Open();
  wchar_t item[64] = {};
  GetMenuStringW(form.PopupMenuLog, IDM_UNDO_ALL, item, 64, MF_BYCOMMAND);
  EXPECT_EQ(Shown(item), L"Undo All");
  EXPECT_TRUE(GetMenuState(form.PopupMenuLog, IDM_UNDO_ALL, MF_BYCOMMAND) & MF_GRAYED);
  form.OnChooseRunLog = [&](HWND, const std::wstring &) {
    return std::optional<std::wstring>(std::wstring(log.begin(), log.end()));
  };
  SendMessageW(form.Handle(), WM_COMMAND, IDM_OPEN_RUN_LOG, 0);
  EXPECT_FALSE(GetMenuState(form.PopupMenuLog, IDM_UNDO_ALL, MF_BYCOMMAND) & MF_GRAYED);
  const size_t loaded = form.Log().size();

  // No: nothing is renamed.
  YesNoAnswer = IDNO;
  SendMessageW(form.Handle(), WM_COMMAND, IDM_UNDO_ALL, 0);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].Text, L"Undo of 2 renames from " + std::wstring(log.begin(), log.end()) +
                               L", newest first.\nNothing stands in the way.\n\nUndo them?");
  EXPECT_EQ(Boxes[0].Caption, L"Undo All");
  EXPECT_TRUE(fs::exists(Dir / "tree" / "x y" / "a b.txt"));
  EXPECT_EQ(form.Log().size(), loaded);

  YesNoAnswer = IDYES;
  SendMessageW(form.Handle(), WM_COMMAND, IDM_UNDO_ALL, 0);
  EXPECT_EQ(Boxes.size(), 2u);
  EXPECT_TRUE(fs::exists(Dir / "tree" / "x%20y" / "a%20b.txt"));
  EXPECT_FALSE(fs::exists(Dir / "tree" / "x y"));
  EXPECT_EQ(form.Log().size(), loaded + 2);
  wchar_t status[128] = {};
  GetWindowTextW(form.LabelStatus, status, 128);
  EXPECT_STREQ(status, L"Undone: 2 of 2 renames.");

  SendMessageW(form.Handle(), WM_COMMAND, IDM_CLEAR_LOG, 0);
  EXPECT_TRUE(GetMenuState(form.PopupMenuLog, IDM_UNDO_ALL, MF_BYCOMMAND) & MF_GRAYED);
}

// The platform's chooser itself, answered as a user would: it opens in the
// run log folder, where the log's bare name is typed.
TEST_F(FormMainWin32Test, OpenRunLogShowsThePlatformsChooserInTheLogFolder) {
  fs::create_directories(Dir / "tree");
  std::ofstream(Dir / "tree" / "x%20y.txt") << "x";
  TFormMain &form = Open();
  form.AddFolder(U16(Dir / "tree") + u"\\");
  SendMessageW(form.ButtonProcess, BM_CLICK, 0, 0);
  const fs::path log(std::wstring(form.Engine().LogFileName().begin(), form.Engine().LogFileName().end()));
  SendMessageW(form.Handle(), WM_COMMAND, IDM_CLEAR_LOG, 0);
  ASSERT_TRUE(form.Log().empty());
  {
    TDialogAnswerer answerer(IDOK, log.filename().wstring(), form.Handle());
    SendMessageW(form.Handle(), WM_COMMAND, IDM_OPEN_RUN_LOG, 0);
    answerer.Join();
    EXPECT_EQ(answerer.Caption(), L"Open Run Log");
    EXPECT_TRUE(answerer.ClosedByCommand());
  }
  EXPECT_TRUE(Boxes.empty());
  ASSERT_EQ(form.Log().size(), 1u);
  EXPECT_EQ(form.Log()[0].NewName, u"x y.txt");
}

TEST_F(FormMainWin32Test, LogsFolderThatCannotBeCreatedIsNamedInAnErrorBox) {
  fs::create_directories(Dir / "tree");
  std::ofstream(Dir / "tree" / "x%20y.txt") << "x";
  std::ofstream(Dir / "Logs") << "a file where the folder would go";
  TFormMain &form = Open();
  form.AddFolder(U16(Dir / "tree") + u"\\");
  SendMessageW(form.ButtonProcess, BM_CLICK, 0, 0);
  EXPECT_TRUE(fs::exists(Dir / "tree" / "x y.txt"));
  EXPECT_EQ(form.Log().size(), 1u);  // the rename can still be undone from the view
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_TRUE(Boxes[0].Text.starts_with(L"Cannot create folder \"" + (Dir / "Logs\\").wstring() + L"\". "))
      << Boxes[0].Text;
  EXPECT_EQ(Boxes[0].Caption, L"Kestrin");
  EXPECT_EQ(Boxes[0].Type, MB_ICONSTOP | MB_OK);
  EXPECT_TRUE(IsWindowEnabled(form.ButtonProcess));
}

TEST_F(FormMainWin32Test, StopDuringARunEndsTheWalk) {
  fs::create_directories(Dir / "tree");
  for (int i = 0; i < 300; ++i) std::ofstream(Dir / "tree" / ("f%20" + std::to_string(i))) << "x";
  TFormMain &form = Open();
  form.AddFolder(U16(Dir / "tree") + u"\\");
  // Pressed as soon as the run pumps its first messages.
  PostMessageW(form.Handle(), WM_COMMAND, IDC_STOP, 0);
  SendMessageW(form.ButtonProcess, BM_CLICK, 0, 0);
  EXPECT_TRUE(form.StopRequested());
  EXPECT_LT(form.Log().size(), 300u);
  EXPECT_TRUE(TextOf(form.LabelStatus).starts_with(L"Found: "));
}

TEST_F(FormMainWin32Test, SettingsRoundTripAndAFileWrittenByTheLinuxWindow) {
  fs::create_directories(Dir / "one");
  const std::string one = (Dir / "one").string() + "\\";
  // As the Linux window writes it: CR LF, UTF-8, its keys in its order.
  std::ofstream(Dir / "kestrin.ini", std::ios::binary)
      << "[Window]\r\nTop=50\r\nLeft=40\r\nWidth=800\r\nHeight=600\r\nFolder list height=200\r\n"
         "[Settings]\r\nRecourse subfolders=0\r\nUse unicode characters=1\r\nTest mode only=1\r\n"
         "Decode UTF-8 sequences=1\r\n[Folder list]\r\nFolder name 0="
      << one << "\r\nFolder name 1=/home/someone/Music/\r\nFolder name 3=" << one << "gap\\\r\n";
  {
    TFormMain &form = Open();
    RECT frame{};
    GetWindowRect(form.Handle(), &frame);
    EXPECT_EQ(frame.left, 40);
    EXPECT_EQ(frame.top, 50);
    EXPECT_EQ(frame.right - frame.left, 800);
    EXPECT_EQ(form.FolderListHeight(), 200);
    EXPECT_FALSE(form.OptionDown(IDM_RECOURSE));
    EXPECT_TRUE(form.OptionDown(IDM_UNICODE));
    EXPECT_TRUE(form.OptionDown(IDM_TEST_MODE));
    EXPECT_TRUE(form.OptionDown(IDM_UTF8));
    // A Linux path is not a full path here: said, and kept in the file; the
    // gap ends the list.
    ASSERT_EQ(form.FolderList().size(), 1u);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, L"The folder \"/home/someone/Music/\" cannot be added: it is not a full path.");
    Boxes.clear();
    form.SetOptionDown(IDM_UTF8, false);
    Close();
  }
  const std::string text = Settings();
  EXPECT_NE(text.find("Top=50"), std::string::npos) << text;
  EXPECT_NE(text.find("Folder list height=200"), std::string::npos) << text;
  EXPECT_NE(text.find("Decode UTF-8 sequences=0"), std::string::npos) << text;
  EXPECT_NE(text.find("Folder name 0=" + one), std::string::npos) << text;
  EXPECT_NE(text.find("Folder name 1=/home/someone/Music/"), std::string::npos) << text;
  EXPECT_EQ(text.find("gap"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(Dir / "kestrin.ini.new"));
  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(Ends, 1);
}

// A place saved on another monitor, or far off every screen, brings the
// window onto the work area of the nearest monitor.
TEST_F(FormMainWin32Test, SavedPlaceOffTheScreenIsBroughtOntoTheNearestWorkArea) {
  for (const char *window : {"Top=1100\r\nLeft=2600\r\nWidth=700\r\nHeight=500\r\n",
                             "Top=99999\r\nLeft=99999\r\nWidth=99999\r\nHeight=99999\r\n"}) {
    std::ofstream(Dir / "kestrin.ini", std::ios::binary) << "[Window]\r\n" << window;
    TFormMain &form = Open();
    RECT frame{};
    GetWindowRect(form.Handle(), &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromRect(&frame, MONITOR_DEFAULTTONEAREST), &monitor));
    const RECT &work = monitor.rcWork;
    EXPECT_TRUE(frame.left >= work.left && frame.top >= work.top && frame.right <= work.right &&
                frame.bottom <= work.bottom)
        << window << frame.left << "," << frame.top << " " << frame.right << "," << frame.bottom;
    Close();
  }
}

// Read-only, or held open by another program without sharing: the error box
// names the file, the file stays as it was, and the window still closes.
TEST_F(FormMainWin32Test, SettingsFileThatCannotBeWrittenIsReportedAndLeftWhole) {
  const std::wstring file = (Dir / "kestrin.ini").wstring();
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "held open" : "read-only");
    Boxes.clear();
    Ends = 0;
    std::ofstream(Dir / "kestrin.ini", std::ios::binary) << "[Window]\r\nTop=50\r\n";
    if (!locked) SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
    Open();
    const HANDLE lock = locked ? CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                               : INVALID_HANDLE_VALUE;
    Close();
    if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, L"Unable to write to " + file);
    EXPECT_EQ(Boxes[0].Caption, L"Kestrin");
    EXPECT_EQ(Settings(), "[Window]\r\nTop=50\r\n");
    EXPECT_FALSE(fs::exists(Dir / "kestrin.ini.new"));
    EXPECT_EQ(Ends, 1);
    Form.reset();
  }
}

TEST_F(FormMainWin32Test, AboutBoxFadesInAndDeclineEndsTheProgram) {
  TFormMain &form = Open();
  SendMessageW(form.Handle(), WM_COMMAND, IDM_ABOUT, 0);
  TFormAboutBox *box = form.AboutBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(IsWindowVisible(box->Handle()));
  const LONG_PTR exStyle = GetWindowLongPtrW(box->Handle(), GWL_EXSTYLE);
  EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
  EXPECT_TRUE(exStyle & WS_EX_LAYERED);
  EXPECT_FALSE(GetWindowLongPtrW(box->Handle(), GWL_STYLE) & WS_DLGFRAME);  // no caption bar
  RECT client{};
  GetClientRect(box->Handle(), &client);
  EXPECT_EQ(client.right, 404);
  EXPECT_EQ(client.bottom, 472);
  for (int i = 0; i < 4; ++i) box->FaderTimer();
  EXPECT_EQ(box->Fader().Color(kestrin::LineCopyright), 4 * 0x1A1A1Au);
  EXPECT_EQ(box->Fader().Color(kestrin::LineHomePage), 0x1A1A1Au);
  EXPECT_EQ(box->Fader().Color(kestrin::LineEmail), 0u);

  std::vector<std::wstring> opened;
  box->OpenURL = [&](const std::wstring &url) { opened.push_back(url); };
  box->ClickLine(kestrin::LineHomePage);
  box->ClickLine(kestrin::LineEmail);
  box->ClickLine(kestrin::LineCopyright);  // no link
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], L"https://kestrin.example.org/");
  EXPECT_EQ(opened[1], L"mailto:kestrin@example.org?subject=Kestrin " KESTRIN_PROJECT_VERSION_W L"&body=");

  SendMessageW(box->ButtonDecline, BM_CLICK, 0, 0);
  EXPECT_EQ(Ends, 1);
  EXPECT_TRUE(IsWindowVisible(box->Handle()));  // Decline does not close the box itself

  SendMessageW(box->ButtonOK, BM_CLICK, 0, 0);
  EXPECT_TRUE(box->FadingOut());
  int steps = 0;
  while (box->FadingOut() && steps < 100) {
    box->FadeOutStep();
    ++steps;
  }
  EXPECT_EQ(steps, 16);
  EXPECT_FALSE(IsWindowVisible(box->Handle()));
  EXPECT_FALSE(box->FaderRunning());
}

// A failed line tells why in its tooltip; other lines have none.
TEST_F(FormMainWin32Test, FailedLineShowsItsReasonInItsTooltip) {
  fs::create_directories(Dir / "tree");
  for (const char *name : {"x%41.txt", "xA.txt", "a%3Fb.txt", "c%20d.txt"}) std::ofstream(Dir / "tree" / name) << "x";
  TFormMain &form = Open();
  form.AddFolder(U16(Dir / "tree") + u"\\");
  SendMessageW(form.ButtonProcess, BM_CLICK, 0, 0);
  auto tip = [&](const std::u16string &original) {
    for (size_t row = 0; row < form.Log().size(); ++row) {
      if (form.Log()[row].OriginalName != original) continue;
      wchar_t text[INFOTIPSIZE] = L"untouched";
      NMLVGETINFOTIPW info{};
      info.hdr.hwndFrom = form.VirtualStringTreeLog;
      info.hdr.idFrom = GetDlgCtrlID(form.VirtualStringTreeLog);
      info.hdr.code = LVN_GETINFOTIPW;
      info.pszText = text;
      info.cchTextMax = INFOTIPSIZE;
      info.iItem = static_cast<int>(row);
      SendMessageW(form.Handle(), WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
      return std::wstring(text);
    }
    return std::wstring(L"no such line");
  };
  const std::u16string refused = u"Not renamed: " + kestrin::RefusedTargetNameReason(u"a?b.txt");
  EXPECT_EQ(tip(u"a%3Fb.txt"), std::wstring(refused.begin(), refused.end()));
  const std::wstring exists = tip(u"x%41.txt");
  EXPECT_TRUE(exists.starts_with(L"Not renamed: ")) << exists;
  EXPECT_GT(exists.size(), std::wstring(L"Not renamed: ").size()) << exists;
  EXPECT_EQ(tip(u"c%20d.txt"), L"untouched");  // a renamed line keeps the view's own tip
}

// Presses Decline in the About box from a timer, once the run's progress
// bar shows the walk under way.
struct TDeclineProbe {
  TFormMain *Form;
  int Files;
  const int *Ends;
  int EndsWhenDeclined = -1;  // the program's ends counted at the press
};
TDeclineProbe *Probe = nullptr;

void CALLBACK DeclineOnceTheWalkMoves(HWND, UINT, UINT_PTR, DWORD) {
  if (!Probe || Probe->EndsWhenDeclined >= 0) return;
  const int maximum = static_cast<int>(SendMessageW(Probe->Form->ProgressBar, PBM_GETRANGE, FALSE, 0));
  const int position = static_cast<int>(SendMessageW(Probe->Form->ProgressBar, PBM_GETPOS, 0, 0));
  if (maximum != Probe->Files || position <= 0) return;
  Probe->EndsWhenDeclined = *Probe->Ends;
  SendMessageW(Probe->Form->AboutBox()->ButtonDecline, BM_CLICK, 0, 0);
}

// Decline in the About box during a run: the run stops at the entry in
// hand, its log saved whole and closed, the settings written (the folder
// was added after the window opened), and the program ends after the run.
TEST_F(FormMainWin32Test, DeclineDuringARunStopsItSavesTheLogAndSettingsAndEnds) {
  constexpr int files = 3000;
  fs::create_directories(Dir / "tree");
  for (int i = 0; i < files; ++i) std::ofstream(Dir / "tree" / ("f%20" + std::to_string(i))) << "x";
  TFormMain &form = Open();
  form.AddFolder(U16(Dir / "tree") + u"\\");
  SendMessageW(form.Handle(), WM_COMMAND, IDM_ABOUT, 0);
  ASSERT_NE(form.AboutBox(), nullptr);

  // Pressed once the walk has passed its first files.
  TDeclineProbe probe{&form, files, &Ends};
  Probe = &probe;
  const UINT_PTR timer = SetTimer(nullptr, 0, 1, DeclineOnceTheWalkMoves);
  SendMessageW(form.ButtonProcess, BM_CLICK, 0, 0);
  KillTimer(nullptr, timer);
  Probe = nullptr;

  ASSERT_EQ(probe.EndsWhenDeclined, 0);  // not inside the run
  EXPECT_EQ(Ends, 1);
  EXPECT_TRUE(form.StopRequested());
  int left = 0;
  for (const fs::directory_entry &entry : fs::directory_iterator(Dir / "tree"))
    left += entry.path().filename().wstring().starts_with(L"f%20");
  EXPECT_GT(left, 0);
  EXPECT_LT(left, files);

  const fs::path logPath(std::wstring(form.Engine().LogFileName().begin(), form.Engine().LogFileName().end()));
  // Closed: nobody holds it open, so it opens with no sharing at all.
  const HANDLE alone = CreateFileW(logPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(alone, INVALID_HANDLE_VALUE);
  if (alone != INVALID_HANDLE_VALUE) CloseHandle(alone);
  std::ifstream in(logPath, std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), {});
  EXPECT_TRUE(log.ends_with("\r\n"));
  int renamedLines = 0;
  for (size_t at = log.find("Renamed: "); at != std::string::npos; at = log.find("Renamed: ", at + 1)) ++renamedLines;
  EXPECT_EQ(renamedLines, files - left);

  wchar_t folder[MAX_PATH] = {};
  GetPrivateProfileStringW(L"Folder list", L"Folder name 0", L"", folder, MAX_PATH, (Dir / "kestrin.ini").c_str());
  EXPECT_EQ(fs::path(folder), Dir / "tree" / "");
}

// --- DPI -----------------------------------------------------------------

// The DPI of the screen this run's prefix gives (the high-DPI run of this
// program sets KESTRIN_TEST_DPI beside a prefix of that DPI), 96 otherwise.
UINT ScreenDpiOfThisRun() {
  wchar_t value[16] = {};
  return GetEnvironmentVariableW(L"KESTRIN_TEST_DPI", value, 16) ? UINT(_wtoi(value)) : 96;
}

RECT PlaceIn(HWND parent, HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&r), 2);
  return r;
}

int FontHeightOf(HWND control) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font.lfHeight;
}

// The window as laid out for a DPI: the client area, every part and the
// fonts are the 96-DPI design scaled by dpi / 96, the tool bars show the
// icons drawn for that size, and no part overlaps another or leaves the
// window.
void ExpectLaidOutFor(TFormMain &form, UINT dpi) {
  SCOPED_TRACE(::testing::Message() << dpi << " DPI");
  const auto at = [dpi](int design) { return MulDiv(design, int(dpi), 96); };
  EXPECT_EQ(form.Dpi(), dpi);
  RECT client{};
  GetClientRect(form.Handle(), &client);
  EXPECT_EQ(client.right, at(742));
  EXPECT_EQ(client.bottom, at(470));
  EXPECT_EQ(FontHeightOf(form.GroupBoxContainer), -at(11));
  for (HWND control : {form.ButtonProcess, form.LabelStatus, form.Folders, form.VirtualStringTreeLog})
    EXPECT_EQ(FontHeightOf(control), -at(11));
  for (HWND button : {form.ButtonProcess, form.ButtonStop, form.ButtonClose}) {
    EXPECT_EQ(SizeOf(button).cx, at(75));
    EXPECT_EQ(SizeOf(button).cy, at(25));
  }
  EXPECT_EQ(PlaceIn(form.Handle(), form.ButtonClose).right, at(658) + at(75));
  EXPECT_EQ(SizeOf(form.Folders).cy, at(120));
  EXPECT_EQ(form.FolderListHeight(), 120);  // the settings' unit stays the design's
  EXPECT_EQ(PlaceIn(form.Handle(), form.Folders).top, at(64));
  EXPECT_EQ(SizeOf(form.StatusBar).cy, at(19));
  const LRESULT buttonSize = SendMessageW(form.ToolBarCommandsFolder, TB_GETBUTTONSIZE, 0, 0);
  EXPECT_EQ(LOWORD(buttonSize), at(39));
  EXPECT_EQ(HIWORD(buttonSize), at(38));
  int icon = 0, iconHeight = 0;
  ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(SendMessageW(form.ToolBarCommandsOptions, TB_GETIMAGELIST, 0, 0)),
                        &icon, &iconHeight);
  EXPECT_EQ(icon, kestrin::win32::IconSizeForDpi(32, dpi));
  MINMAXINFO limits{};
  SendMessageW(form.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMinTrackSize.x, at(566));
  EXPECT_EQ(limits.ptMinTrackSize.y, at(350));

  // Nothing overlaps: the command row left to right, the views over the
  // buttons, every part inside the window.
  const RECT folderBar = PlaceIn(form.Handle(), form.ToolBarCommandsFolder),
             label = PlaceIn(form.Handle(), form.LabelStatus),
             progress = PlaceIn(form.Handle(), form.ProgressBar),
             options = PlaceIn(form.Handle(), form.ToolBarCommandsOptions),
             log = PlaceIn(form.Handle(), form.VirtualStringTreeLog),
             start = PlaceIn(form.Handle(), form.ButtonProcess), stop = PlaceIn(form.Handle(), form.ButtonStop),
             exit = PlaceIn(form.Handle(), form.ButtonClose), status = PlaceIn(form.Handle(), form.StatusBar);
  EXPECT_LE(folderBar.right, label.left);
  EXPECT_LE(label.right, options.left);
  EXPECT_LE(progress.right, options.left);
  EXPECT_LE(folderBar.bottom, PlaceIn(form.Handle(), form.Folders).top);
  EXPECT_LE(log.bottom, start.top);
  EXPECT_LE(start.right, stop.left);
  EXPECT_LE(stop.right, exit.left);
  EXPECT_LE(exit.bottom, status.top);
  EXPECT_LE(options.right, client.right);
  EXPECT_EQ(status.bottom, client.bottom);
  // The tool bars show every button whole.
  for (HWND bar : {form.ToolBarCommandsFolder, form.ToolBarCommandsOptions}) {
    const int count = int(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
    RECT last{};
    SendMessageW(bar, TB_GETITEMRECT, count - 1, reinterpret_cast<LPARAM>(&last));
    EXPECT_LE(last.right, SizeOf(bar).cx);
    EXPECT_LE(LONG(HIWORD(buttonSize)), SizeOf(bar).cy);
  }
  // A button's caption fits it.
  HDC dc = GetDC(form.ButtonProcess);
  const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(form.ButtonProcess, WM_GETFONT, 0, 0)));
  SIZE text{};
  GetTextExtentPoint32W(dc, L"Start", 5, &text);
  SelectObject(dc, previous);
  ReleaseDC(form.ButtonProcess, dc);
  EXPECT_LT(text.cx, at(75));
  EXPECT_LT(text.cy, at(25));
}

// A frame of the given client size around the window's client area, at the
// window's place, as Windows suggests it with a change of DPI.
RECT SuggestedFrame(HWND window, int clientWidth, int clientHeight) {
  RECT frame{}, client{};
  GetWindowRect(window, &frame);
  GetClientRect(window, &client);
  return {frame.left, frame.top, frame.left + (frame.right - frame.left - client.right) + clientWidth,
          frame.top + (frame.bottom - frame.top - client.bottom) + clientHeight};
}

TEST_F(FormMainWin32Test, DpiStartsTheWindowScaledForTheScreen) {
  const UINT dpi = ScreenDpiOfThisRun();
  ASSERT_EQ(kestrin::win32::SystemDpi(), dpi) << "the prefix's LogPixels";
  TFormMain &form = Open();
  ExpectLaidOutFor(form, dpi);
  // The About box too, its links where they are drawn.
  const auto at = [dpi](int design) { return MulDiv(design, int(dpi), 96); };
  SendMessageW(form.Handle(), WM_COMMAND, IDM_ABOUT, 0);
  TFormAboutBox *box = form.AboutBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Dpi(), dpi);
  RECT boxClient{};
  GetClientRect(box->Handle(), &boxClient);
  EXPECT_EQ(boxClient.right, at(404));
  EXPECT_EQ(boxClient.bottom, at(472));
  EXPECT_EQ(SizeOf(box->ButtonOK).cx, at(75));
  EXPECT_EQ(PlaceIn(box->Handle(), box->ButtonOK).left, at(404 - 83));
  EXPECT_EQ(FontHeightOf(box->ButtonOK), -at(11));
  EXPECT_EQ(box->LineRect(kestrin::LineHomePage).top, at(72));
  box->AlphaBlendedClose = false;
  box->CloseBox();
  // Closed and opened again, the window keeps its size and the folder
  // view's height, in the units of the settings file: the screen's pixels,
  // and design pixels.
  RECT frame{};
  GetWindowRect(form.Handle(), &frame);
  Close();
  const std::wstring file = (Dir / "kestrin.ini").wstring();
  EXPECT_EQ(GetPrivateProfileIntW(L"Window", L"Width", 0, file.c_str()), UINT(frame.right - frame.left));
  EXPECT_EQ(GetPrivateProfileIntW(L"Window", L"Folder list height", 0, file.c_str()), 120u);
  Form.reset();
  ExpectLaidOutFor(Open(), dpi);
}

TEST_F(FormMainWin32Test, DpiChangeLaysTheWindowOutAgain) {
  TFormMain &form = Open();
  const UINT start = form.Dpi();
  const auto at = [](int design, UINT dpi) { return MulDiv(design, int(dpi), 96); };
  form.AddFolder(U16(Dir / ""));
  // Moved to a monitor of another DPI and back again.
  for (const UINT dpi : {144u, 120u, 96u, start}) {
    RECT suggested = SuggestedFrame(form.Handle(), at(742, dpi), at(470, dpi));
    SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    ExpectLaidOutFor(form, dpi);
    EXPECT_EQ(ListView_GetItemCount(form.Folders), 1);
  }
  EXPECT_EQ(ListView_GetColumnWidth(form.VirtualStringTreeLog, 1), at(240, start));
}

}  // namespace

int main(int argc, char **argv) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
