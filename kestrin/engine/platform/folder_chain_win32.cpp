// The folders of a walk on Windows: by path, which every call of the
// file-system layer takes in the "\\?\" form when it is long, so that depth
// is limited by the file system's longest path (32,767 characters).
#include "platform/folder_chain.h"

namespace kestrin::platform {

FolderChain::~FolderChain() = default;

int FolderChain::OpenRoot(std::u16string_view path) {
  lengths_.clear();
  path_ = path;
  if (path_.empty() || !IsPathDelimiter(path_.back())) path_ += kPathDelimiter;
  lengths_.push_back(path_.size());
  return 0;
}

int FolderChain::Enter(std::u16string_view name) {
  path_ += name;
  path_ += kPathDelimiter;
  lengths_.push_back(path_.size());
  return 0;
}

void FolderChain::Leave() {
  if (lengths_.empty()) return;
  lengths_.pop_back();
  path_.resize(lengths_.empty() ? 0 : lengths_.back());
}

int FolderChain::List(std::vector<FolderEntry> &entries) {
  entries.clear();
  FolderEnumeration enumeration(path_);
  return ReadAll(enumeration, entries);
}

int FolderChain::List(FolderListing &listing) {
  listing.Clear();
  FolderEnumeration enumeration(path_);
  return ReadAll(enumeration, listing);
}

bool FolderChain::Stamp(FolderStamp &) { return false; }

bool FolderChain::Identity(uint64_t &device, uint64_t &inode) { return FolderIdentity(path_, device, inode); }

int FolderChain::RenameWithoutReplacing(std::u16string_view from, std::u16string_view to) {
  return platform::RenameWithoutReplacing(path_ + std::u16string(from), path_ + std::u16string(to));
}

}  // namespace kestrin::platform
