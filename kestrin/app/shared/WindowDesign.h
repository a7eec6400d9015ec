// The main window as designed, the same in every view: its caption, place
// and limits, the places of its parts (in pixels at 96 DPI), the captions
// and hints of its buttons and menus, its keys, the icons of its image lists
// and the folder picker's settings. A view builds its controls from these
// tables.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "vantrel.h"

namespace kestrin {

// A part's place in its parent, at design.
struct TDesignRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  constexpr int Right() const { return Left + Width; }
  constexpr int Bottom() const { return Top + Height; }
};

// Access keys: a caption marks the letter that chooses it with '&' before
// it (Alt with the letter on the window, the letter alone in an open menu).
// The text shown is the caption without the mark; the toolkits underline the
// letter (Windows while Alt is held).
constexpr bool ShowsAs(std::u16string_view marked, std::u16string_view shown) {
  const size_t mark = marked.find(u'&');
  return mark != std::u16string_view::npos && mark + 1 < marked.size() && shown.size() + 1 == marked.size() &&
         marked.substr(0, mark) == shown.substr(0, mark) && marked.substr(mark + 1) == shown.substr(mark);
}
// The letter a marked caption's access key is, in upper case.
constexpr char16_t AccessKeyOf(std::u16string_view marked) {
  const size_t mark = marked.find(u'&');
  if (mark == std::u16string_view::npos || mark + 1 >= marked.size()) return 0;
  const char16_t letter = marked[mark + 1];
  return letter >= u'a' && letter <= u'z' ? char16_t(letter - u'a' + u'A') : letter;
}

namespace MainWindowDesign {

inline constexpr std::u16string_view Caption = u"Kestrin";
inline constexpr int Left = 303, Top = 257;  // the frame's upper left corner
inline constexpr int ClientWidth = 742, ClientHeight = 470;
inline constexpr int MinimumWidth = 566, MinimumHeight = 350;

// Tahoma, 11 pixels high: bold for the window and the group box, plain for
// the buttons, the views and the labels.
inline constexpr std::u16string_view FontName = u"Tahoma";
inline constexpr int FontPixels = 11;

inline constexpr int HintHidePause = 30000;  // milliseconds a hint stays visible

inline constexpr int StatusBarHeight = 19;
inline constexpr int StatusPanelShortfall = 250;  // the first panel is this much narrower than the bar

// The group box fills the client area above the status bar; its parts, in it.
inline constexpr std::u16string_view GroupBoxCaption = u" Options: ";
inline constexpr int GroupBoxWidth = ClientWidth, GroupBoxHeight = ClientHeight - StatusBarHeight;
inline constexpr TDesignRect CommandsPanel = {8, 16, 724, 42};
// In the command panel.
inline constexpr TDesignRect StatusLabel = {148, 24, 428, 17};
inline constexpr TDesignRect ProgressBar = {240, 5, 243, 16};
inline constexpr std::u16string_view StatusReady = u"Ready.";

inline constexpr int ToolButtonWidth = 39, ToolButtonHeight = 38, ToolIconSize = 32;
inline constexpr int ToolBarHeight = 42;

// The folder view over the log view, a splitter between them.
inline constexpr TDesignRect ViewsPanel = {8, 64, 725, 354};
inline constexpr int FolderViewHeight = 120, FolderViewMinimumHeight = 52, LogViewMinimumHeight = 50;
inline constexpr int SplitterHeight = 3;
inline constexpr int FolderColumnWidth = 719;

// A button of a tool bar: the control's name, its icon in the tool bars'
// image list, its hint, and whether it starts down (check buttons only).
struct TToolButton {
  std::u16string_view Name;
  int Image;
  std::u16string_view Hint;
  bool Down = false;
};

// Left to right, a separator after each.
inline constexpr std::array<TToolButton, 3> FolderButtons = {{
    {u"ToolButtonFoldersAdd", 0, u"Add a folder to the folder processing list..."},
    {u"ToolButtonFoldersRemove", 1, u"Remove the selected folder from the folder processing list."},
    {u"ToolButtonFoldersClear", 2, u"Clear the folder processing list."},
}};
// Left to right, a separator before each. The toggle for UTF-8 sequences
// comes first: the bar grows to the left, so the three buttons of old keep
// their places at the right.
inline constexpr std::array<TToolButton, 4> OptionButtons = {{
    {u"ToolButtonUtf8", 6, u"Decode UTF-8 sequences: \"Caf%C3%A9\" becomes \"Caf\u00E9\"."},
    {u"ToolButtonRecourse", 3, u"Recourse into subfolders too.", true},
    {u"ToolButtonUnicode", 4,
     u"Set to disabled if you want to convert \"o\" as \"\u00F6\", \"\u00E1\" as \"a\", etc... (without unicode "
     u"characters)."},
    {u"ToolButtonModeTest", 5, u"Only look up URL encoded file names. No change is made to the filenames."},
}};
enum TOptionButton { obUtf8, obRecourse, obUnicode, obModeTest };

// The run buttons at the lower right of the group box, keeping their
// distance to its lower right corner.
struct TPushButton {
  std::u16string_view Name;
  std::u16string_view Caption;
  std::u16string_view Hint;
  int Left;
};
inline constexpr int PushButtonTop = 422, PushButtonWidth = 75, PushButtonHeight = 25;
inline constexpr std::array<TPushButton, 3> PushButtons = {{
    {u"ButtonProcess", u"&Start", u"Process the files in the folders listed!", 496},
    {u"ButtonStop", u"S&top", u"Stop the current process!", 577},
    {u"ButtonClose", u"E&xit", u"Exit application.", 658},
}};
enum TPushButtonIndex { pbProcess, pbStop, pbClose };
static_assert(ShowsAs(PushButtons[pbProcess].Caption, u"Start") && ShowsAs(PushButtons[pbStop].Caption, u"Stop") &&
              ShowsAs(PushButtons[pbClose].Caption, u"Exit"));

// The main menu, with access keys.
inline constexpr std::u16string_view FileMenuCaption = u"&File";
inline constexpr std::u16string_view OpenRunLogCaption = u"&Open Run Log...";
inline constexpr std::u16string_view ExitCaption = u"E&xit";
inline constexpr std::u16string_view HelpMenuCaption = u"&Help";
inline constexpr std::u16string_view AboutCaption = u"&About...";
static_assert(ShowsAs(FileMenuCaption, u"File") && ShowsAs(OpenRunLogCaption, u"Open Run Log...") &&
              ShowsAs(ExitCaption, u"Exit") &&
              ShowsAs(HelpMenuCaption, u"Help") && ShowsAs(AboutCaption, u"About..."));

// The context menus of the two views, with access keys; the texts shown are
// the log commands' captions (LogLines.h, UndoAll.h).
inline constexpr std::u16string_view RemoveThisFolderMenuCaption = u"&Remove This Folder";
inline constexpr std::u16string_view ClearTheListMenuCaption = u"&Clear The List";
inline constexpr std::u16string_view UndoDoThisRenameMenuCaption = u"&Undo/Do This Rename";
inline constexpr std::u16string_view UndoAllMenuCaption = u"Undo &All";
inline constexpr std::u16string_view ClearTheLogMenuCaption = u"&Clear The Log";

// Keyboard access, the same in both views. Tab moves the focus along these
// parts in this order (Shift+Tab back); in a tool bar the arrow keys move
// between its buttons and Space or Enter presses one.
inline constexpr std::array<std::u16string_view, 7> TabOrder = {
    u"ToolBarCommandsFolder", u"ToolBarCommandsOptions", u"Folders", u"VirtualStringTreeLog",
    u"ButtonProcess",         u"ButtonStop",             u"ButtonClose"};

// The tool bars' commands on keys of their own, anywhere in the main window.
// A command whose button is disabled (Start during a run, Stop while idle)
// does nothing.
enum class TKeyCommand { AddFolder, RemoveFolder, Start, Stop };
enum class TShortcutKey { Insert, Delete, F5, Escape };
struct TShortcut {
  TShortcutKey Key;
  TKeyCommand Command;
  std::u16string_view KeyName;  // as the help text names the key
  std::u16string_view Does;     // what the help text says it does
};
inline constexpr std::array<TShortcut, 4> Shortcuts = {{
    {TShortcutKey::Insert, TKeyCommand::AddFolder, u"Insert", u"add a folder"},
    {TShortcutKey::Delete, TKeyCommand::RemoveFolder, u"Delete", u"remove the selected folders"},
    {TShortcutKey::F5, TKeyCommand::Start, u"F5", u"start (Start)"},
    {TShortcutKey::Escape, TKeyCommand::Stop, u"Escape", u"stop the run (Stop)"},
}};

// The program's icon resources of the two image lists, in index order; a
// missing icon ends a list.
inline constexpr std::array<std::u16string_view, 7> ToolButtonIcons = {
    u"_FOLDER", u"_FOLDER_REMOVE", u"_X", u"_RECOURSE", u"_UNICODE", u"_TEST_MODE", u"_UTF8"};
inline constexpr std::array<std::u16string_view, 3> LogIcons = {u"_OK", u"_WARNING", u"_X"};

// The folder picker of the add-folder button: the folder kind, no filter,
// no options, with this program's identity for the dialog library.
inline constexpr uint32_t PickerMaxFiles = 10;
inline constexpr int32_t PickerFilterIndex = 0;
inline constexpr TVantrelGUID PickerGUID = {0xA27B069B, 0xE607, 0x4E52, {0x80, 0x13, 0x61, 0x34, 0xF3, 0xEB, 0x3E, 0xC4}};

}  // namespace MainWindowDesign

}  // namespace kestrin
