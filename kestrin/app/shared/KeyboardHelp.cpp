/*
 * Builds the keyboard help text from the main window's design. It holds fixed lines for the moving
 * keys, the access-key entries of the File and Help menus and of every push button, and one line
 * per design shortcut. KeyLine lays out each line and ends it with the caller's lineEnd. The
 * static_assert ties the context-menu captions to the log commands' captions when the code is
 * compiled.
 */
#include "KeyboardHelp.h"

#include <algorithm>

#include "LogLines.h"
#include "UndoAll.h"
#include "WindowDesign.h"

namespace kestrin {

// The context menus show the log commands' own captions.
static_assert(ShowsAs(MainWindowDesign::RemoveThisFolderMenuCaption, RemoveThisFolderCaption) &&
              ShowsAs(MainWindowDesign::ClearTheListMenuCaption, ClearTheListCaption) &&
              ShowsAs(MainWindowDesign::UndoDoThisRenameMenuCaption, UndoDoThisRenameCaption) &&
              ShowsAs(MainWindowDesign::UndoAllMenuCaption, UndoAllCaption) &&
              ShowsAs(MainWindowDesign::ClearTheLogMenuCaption, ClearTheLogCaption));

std::u16string WithoutAccessKey(std::u16string_view marked) {
  std::u16string shown(marked);
  // Only the first '&' is dropped, so "&File" shows as "File".
  if (const size_t mark = shown.find(u'&'); mark != std::u16string::npos) shown.erase(mark, 1);
  return shown;
}

namespace {

// "Alt+F File", the key first.
std::u16string AccessKeyEntry(std::u16string_view marked) {
  return u"Alt+" + std::u16string(1, AccessKeyOf(marked)) + u' ' + WithoutAccessKey(marked);
}

// A key column of 18 characters, then what the key does.
std::u16string KeyLine(std::u16string_view key, std::u16string_view does, std::u16string_view lineEnd) {
  std::u16string line = u"  " + std::u16string(key);
  // The indent and the key are padded to 20 characters, filling an 18-character key column. "
  // Space" is 7 characters and gets 13 blanks, and a longer key is still followed by at least one
  // blank.
  line.resize(std::max<size_t>(line.size() + 1, 20), u' ');
  return line + std::u16string(does) + std::u16string(lineEnd);
}

}  // namespace

std::u16string KeyboardHelpText(std::u16string_view lineEnd) {
  namespace Design = MainWindowDesign;
  std::u16string text = u"Keys in the window:" + std::u16string(lineEnd);
  text += KeyLine(u"Tab, Shift+Tab", u"move between the tool bars, the folder list, the log and", lineEnd);
  // An empty key leaves the key column blank, so the text continues the line above under the same
  // column.
  text += KeyLine(u"", u"the buttons", lineEnd);
  text += KeyLine(u"Left, Right", u"in a tool bar: move between its buttons", lineEnd);
  text += KeyLine(u"Space", u"press the button in hand", lineEnd);
  text += KeyLine(u"Alt+letter", u"the menu or button whose letter is underlined:", lineEnd);
  text += KeyLine(u"", AccessKeyEntry(Design::FileMenuCaption) + u", " + AccessKeyEntry(Design::HelpMenuCaption) + u",",
                  lineEnd);
  std::u16string buttons;
  // The buttons are joined with ", " on one line, in the order of PushButtons, with no comma
  // before the first.
  for (const Design::TPushButton &button : Design::PushButtons)
    buttons += (buttons.empty() ? u"" : u", ") + AccessKeyEntry(button.Caption);
  text += KeyLine(u"", buttons, lineEnd);
  // Each shortcut of the design adds its own line, after the access keys.
  for (const Design::TShortcut &shortcut : Design::Shortcuts) text += KeyLine(shortcut.KeyName, shortcut.Does, lineEnd);
  text += KeyLine(u"Shift+F10", u"the menu of the folder list or the log", lineEnd);
  text += KeyLine(u"About box", u"Enter is OK, Escape closes the box", lineEnd);
  return text;
}

}  // namespace kestrin
