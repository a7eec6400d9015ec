// The main window's keys in words, for the programs' --help.
#pragma once

#include <string>
#include <string_view>

namespace kestrin {

// A caption as shown: its access-key mark taken out ("E&xit" is "Exit").
std::u16string WithoutAccessKey(std::u16string_view marked);

// The keys of the main window and the About box, one per line, each line
// ended by lineEnd; from the window's design tables.
std::u16string KeyboardHelpText(std::u16string_view lineEnd);

}  // namespace kestrin
