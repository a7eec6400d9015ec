/*
 * Reads name/value pairs from a named section of a little-endian ELF file, 32 or 64 bit. The
 * section header table, searched through the section-name string table, locates the section. Its
 * contents must start with the magic text and its NUL. The rest is read as alternating
 * NUL-terminated names and values.
 */
#include "VersionResource.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace {

constexpr char Magic[] = "VS_VERSION_INFO";

template <typename Ehdr, typename Shdr>
std::optional<std::string> ReadSection(std::ifstream &in, const char *wanted) {
  Ehdr header{};
  in.seekg(0);
  if (!in.read(reinterpret_cast<char *>(&header), sizeof header)) return std::nullopt;
  // The entry size must match the header struct being read, and the name-table index must refer to
  // an existing section.
  if (header.e_shentsize != sizeof(Shdr) || header.e_shnum == 0 || header.e_shstrndx >= header.e_shnum)
    return std::nullopt;
  std::vector<Shdr> sections(header.e_shnum);
  in.seekg(static_cast<std::streamoff>(header.e_shoff));
  if (!in.read(reinterpret_cast<char *>(sections.data()),
               static_cast<std::streamsize>(sections.size() * sizeof(Shdr))))
    return std::nullopt;
  const auto contents = [&in](const Shdr &section) -> std::optional<std::string> {
    // A section with no bytes in the file, or one larger than 16 MiB, gives no contents.
    if (section.sh_type == SHT_NOBITS || section.sh_size > (1u << 24)) return std::nullopt;
    std::string bytes(section.sh_size, '\0');
    in.seekg(static_cast<std::streamoff>(section.sh_offset));
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
    return bytes;
  };
  const auto names = contents(sections[header.e_shstrndx]);
  if (!names) return std::nullopt;
  for (const Shdr &section : sections) {
    // A name offset past the table is skipped. The string's own terminating NUL bounds strcmp for
    // a name at the end of the table.
    if (section.sh_name >= names->size()) continue;
    if (std::strcmp(names->c_str() + section.sh_name, wanted) == 0) return contents(section);
  }
  return std::nullopt;
}

}  // namespace

std::optional<TVersionValues> ReadVersionResource(const std::string &fileName) {
  std::ifstream in(fileName, std::ios::binary);
  unsigned char ident[EI_NIDENT] = {};
  if (!in.read(reinterpret_cast<char *>(ident), sizeof ident)) return std::nullopt;
  if (std::memcmp(ident, ELFMAG, SELFMAG) != 0 || ident[EI_DATA] != ELFDATA2LSB) return std::nullopt;
  std::optional<std::string> section;
  if (ident[EI_CLASS] == ELFCLASS64) section = ReadSection<Elf64_Ehdr, Elf64_Shdr>(in, KESTRIN_VERSION_SECTION);
  else if (ident[EI_CLASS] == ELFCLASS32) section = ReadSection<Elf32_Ehdr, Elf32_Shdr>(in, KESTRIN_VERSION_SECTION);
  // sizeof Magic counts the terminating NUL, so the section must hold the text followed by a NUL.
  if (!section || section->compare(0, sizeof Magic, Magic, sizeof Magic) != 0) return std::nullopt;

  TVersionValues values;
  size_t at = sizeof Magic;
  const auto next = [&]() -> std::optional<std::string> {
    const size_t end = section->find('\0', at);
    if (end == std::string::npos) return std::nullopt;
    std::string text = section->substr(at, end - at);
    at = end + 1;
    return text;
  };
  // Reading stops at an empty name, or at a name or value with no closing NUL. A repeated name
  // keeps its last value.
  while (auto name = next()) {
    if (name->empty()) break;
    auto value = next();
    if (!value) break;
    values[*name] = *value;
  }
  return values;
}
