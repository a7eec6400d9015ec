#pragma once
// Memory for the listings a walk keeps between its passes: large blocks,
// filled one after another and given back all at once. A block is taken from
// the system whole, its pages made present in one step rather than one fault
// each as the walk first writes them.

#include <cstddef>
#include <vector>

namespace kestrin::platform {

class ListingBlocks {
 public:
  ListingBlocks() = default;
  ~ListingBlocks() { Clear(); }
  ListingBlocks(const ListingBlocks &) = delete;
  ListingBlocks &operator=(const ListingBlocks &) = delete;

  // Room for bytes at the given alignment (a power of two, at most 16),
  // valid until Clear.
  void *Take(size_t bytes, size_t alignment) {
    size_t at = (used_ + alignment - 1) & ~(alignment - 1);
    if (blocks_.empty() || at + bytes > size_) {
      size_ = bytes > kBlockBytes ? bytes : kBlockBytes;
      blocks_.push_back({AllocateBlock(size_), size_});
      at = 0;
    }
    used_ = at + bytes;
    return static_cast<char *>(blocks_.back().start) + at;
  }
  void Clear() {
    for (const Block &block : blocks_) FreeBlock(block.start, block.bytes);
    blocks_.clear();
    used_ = size_ = 0;
  }

 private:
  static constexpr size_t kBlockBytes = size_t{2} << 20;
  struct Block {
    void *start;
    size_t bytes;
  };
  // A block of that many bytes from the system; throws std::bad_alloc when
  // there is none.
  static void *AllocateBlock(size_t bytes);
  static void FreeBlock(void *start, size_t bytes);

  std::vector<Block> blocks_;
  size_t used_ = 0;  // of the last block
  size_t size_ = 0;  // of the last block
};

}  // namespace kestrin::platform
