// The folders of a walk: what both systems share (folder_chain_posix.cpp and
// folder_chain_win32.cpp hold how each reaches its folders).
#include "platform/folder_chain.h"

namespace kestrin::platform {

int FolderChain::ReadAll(FolderEnumeration &enumeration, std::vector<FolderEntry> &entries) {
  FolderEntry entry;
  while (enumeration.Next(entry)) entries.push_back(std::move(entry));
  return enumeration.Error();
}

int FolderChain::ReadAll(FolderEnumeration &enumeration, FolderListing &listing) {
  bool isFolder = false;
  size_t offset = 0;
  while (enumeration.AppendNext(listing.names, isFolder)) {
    listing.entries.push_back({static_cast<uint32_t>(offset), static_cast<uint32_t>(listing.names.size() - offset),
                               isFolder});
    offset = listing.names.size();
  }
  return enumeration.Error();
}

}  // namespace kestrin::platform
