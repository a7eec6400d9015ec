// The version and description texts of a program file, read from its version
// resource (the English, code page 1252 string table 040904E4 only): a real
// VERSIONINFO resource on Windows, the ELF section of VersionResource.h on
// Linux. The window's status bar and About box show them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

// The value of "StringFileInfo\040904E4\<name>" in the file's version
// resource, or nothing when the file has no resource or no such value.
std::optional<std::u16string> ReadVersionValue(const std::u16string &fileName, std::u16string_view name);

// The file's version text (such as 1.2.5.157), or "unknown version".
std::u16string GetFileVersionString(const std::u16string &fileName);
// The file's description text, or the file's name without its folder when
// it has none (or only blanks).
std::u16string GetFileDescription(const std::u16string &fileName);
// Description, a blank and version: the status bar's first panel.
std::u16string DescriptionAndVersion(const std::u16string &fileName);

// The full path of the running program.
std::u16string ProgramFileName();

}  // namespace kestrin
