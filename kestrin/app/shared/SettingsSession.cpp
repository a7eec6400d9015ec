/*
 * Reads the window settings once and writes them back once. Between the two calls it keeps whether
 * the file listed the UTF-8 key and which of the file's folder paths the list refused, so that
 * both are written back.
 */
#include "SettingsSession.h"

#include "platform/file_system.h"

namespace kestrin {

TSettingsSession::TShown TSettingsSession::Read(TSettingsStore &store, const TWindowSettings &current) {
  TShown shown;
  shown.Settings = ReadWindowSettings(store.Reader(), current);
  DecodeUtf8Listed_ = shown.Settings.DecodeUtf8Listed;
  std::vector<std::u16string> refused;
  KeptFolders_.clear();
  // KeptFolders_ is cleared first so that a second Read does not add to the refused paths of the
  // first.
  shown.Folders = FoldersToList(shown.Settings, refused, &KeptFolders_);
  if (!refused.empty()) {
    std::u16string text;
    for (const std::u16string &message : refused) {
      if (!text.empty()) text += MessageLineBreak;
      text += message;
    }
    shown.RefusedFolders = std::move(text);
  }
  return shown;
}

std::optional<std::u16string> TSettingsSession::Write(TSettingsStore &store, TWindowSettings shown,
                                                      const TFolderList &folders) {
  shown.DecodeUtf8Listed = DecodeUtf8Listed_;
  shown.Folders = folders.Paths();
  shown.KeptFolders = KeptFolders_;
  // The first close of an installed program finds no settings folder yet.
  const std::u16string folder = FolderPartOf(FileName_);
  if (!folder.empty()) platform::CreateFolderWithParents(folder);
  if (!store.Write([&shown](TSettingsTarget &target) { WriteWindowSettings(target, shown); }))
    return u"Unable to write to " + FileName_;
  // This runs only after a successful write: once the UTF-8 setting has been written, the key
  // counts as listed for every later write.
  DecodeUtf8Listed_ = DecodeUtf8Listed_ || shown.DecodeUtf8Sequences;
  return std::nullopt;
}

}  // namespace kestrin
