// The blocks the walk keeps its listings in between its passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/folder_listing.h"

namespace kestrin::platform {
namespace {

// Each piece of room keeps what was written into it, whatever was taken
// after it: pieces that fill a block, one that no longer fits in it, one
// larger than a whole block, and small ones after those.
TEST(ListingBlocks, RoomTakenIsAlignedAndKeepsItsBytesWhateverIsTakenAfter) {
  struct Take {
    size_t bytes, alignment;
  };
  const std::vector<Take> takes = {
      {100, 2}, {12, 4}, {(size_t{2} << 20) - 200, 4}, {301, 1}, {(size_t{5} << 20) + 3, 2}, {24, 8}, {0, 4}, {7, 1}};
  ListingBlocks blocks;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first" : "after Clear");
    std::vector<unsigned char *> pieces;
    for (size_t i = 0; i < takes.size(); ++i) {
      auto *piece = static_cast<unsigned char *>(blocks.Take(takes[i].bytes, takes[i].alignment));
      ASSERT_NE(piece, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(piece) % takes[i].alignment, 0u) << i;
      std::memset(piece, static_cast<int>(0x41 + i), takes[i].bytes);
      pieces.push_back(piece);
    }
    for (size_t i = 0; i < takes.size(); ++i) {
      const auto kept = [&](unsigned char byte) { return byte == static_cast<unsigned char>(0x41 + i); };
      EXPECT_TRUE(std::all_of(pieces[i], pieces[i] + takes[i].bytes, kept)) << i;
    }
    blocks.Clear();
  }
}

}  // namespace
}  // namespace kestrin::platform
