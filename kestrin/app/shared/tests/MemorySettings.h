// A settings file in memory for the shared layer's tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "WindowSettings.h"

namespace kestrin::test_support {

// The settings file as an ordered list of (section, key, value), with the
// profile semantics the views' stores have: a write replaces a key in place
// or appends it to its section.
class TMemorySettings : public kestrin::TSettingsSource, public kestrin::TSettingsTarget {
 public:
  struct TEntry {
    std::u16string Section, Key, Value;
    bool Cut = false;
  };
  std::vector<TEntry> Entries;

  std::optional<std::u16string> ReadValue(std::u16string_view section, std::u16string_view key, bool &cut) override {
    for (const TEntry &e : Entries)
      if (e.Section == section && e.Key == key) {
        cut = e.Cut;
        return e.Value;
      }
    return std::nullopt;
  }
  void WriteValue(std::u16string_view section, std::u16string_view key, std::u16string_view value) override {
    for (TEntry &e : Entries)
      if (e.Section == section && e.Key == key) {
        e.Value = value;
        return;
      }
    Entries.push_back({std::u16string(section), std::u16string(key), std::u16string(value)});
  }
  void EraseSection(std::u16string_view section) override {
    std::erase_if(Entries, [&](const TEntry &e) { return e.Section == section; });
  }
  bool ValueExists(std::u16string_view section, std::u16string_view key) override {
    bool cut;
    return ReadValue(section, key, cut).has_value();
  }
};

}  // namespace kestrin::test_support
