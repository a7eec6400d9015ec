// Listing blocks on POSIX: anonymous mappings, present at once where the
// system can (MAP_POPULATE).
#include <sys/mman.h>

#include <new>

#include "platform/folder_listing.h"

namespace kestrin::platform {

void *ListingBlocks::AllocateBlock(size_t bytes) {
  int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#ifdef MAP_POPULATE
  flags |= MAP_POPULATE;
#endif
  void *start = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, flags, -1, 0);
  if (start == MAP_FAILED) throw std::bad_alloc();
  return start;
}

void ListingBlocks::FreeBlock(void *start, size_t bytes) { munmap(start, bytes); }

}  // namespace kestrin::platform
