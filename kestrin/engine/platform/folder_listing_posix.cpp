// Listing blocks on POSIX: anonymous mappings, in huge pages where the system
// gives them, and present at once where it can.
#include <sys/mman.h>

#include <new>

#include "platform/folder_listing.h"

namespace kestrin::platform {

void *ListingBlocks::AllocateBlock(size_t bytes) {
  void *start = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (start == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  madvise(start, bytes, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
  madvise(start, bytes, MADV_POPULATE_WRITE);
#endif
  return start;
}

void ListingBlocks::FreeBlock(void *start, size_t bytes) { munmap(start, bytes); }

}  // namespace kestrin::platform
