// The version resource of a Kestrin program file: an ELF section holding
// named string values, as the Windows version resource holds them.
//
// Layout of the section: the text "VS_VERSION_INFO", NUL, then pairs of
// NUL-terminated texts (value name, value), ended by an empty name. Value
// names are full paths such as "StringFileInfo\040904E4\FileVersion".
#pragma once

#include <map>
#include <optional>
#include <string>

#define KESTRIN_VERSION_SECTION ".kestrin.version"

using TVersionValues = std::map<std::string, std::string>;

// The values of the file's version resource, or nothing when the file has
// none (or is no ELF file).
std::optional<TVersionValues> ReadVersionResource(const std::string &fileName);
