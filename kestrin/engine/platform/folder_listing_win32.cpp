// Listing blocks on Windows: committed pages of their own.
#include <windows.h>

#include <new>

#include "platform/folder_listing.h"

namespace kestrin::platform {

void *ListingBlocks::AllocateBlock(size_t bytes) {
  void *start = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (start == nullptr) throw std::bad_alloc();
  return start;
}

void ListingBlocks::FreeBlock(void *start, size_t) { VirtualFree(start, 0, MEM_RELEASE); }

}  // namespace kestrin::platform
