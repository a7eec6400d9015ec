// A fresh tag handle for each frame-content test, and the frame bytes in
// and out through the raw-data exports.
#ifndef SONDRAL_EXPORTS_TESTS_CONTENT_FIXTURE_H
#define SONDRAL_EXPORTS_TESTS_CONTENT_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sondral.h"

using Bytes = std::vector<uint8_t>;

inline Bytes BytesOf(const std::string &text) { return Bytes(text.begin(), text.end()); }

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes &part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class ContentTest : public ::testing::Test {
 protected:
  void TearDown() override { ID3v2_Free(tag); }

  // Appends a frame holding exactly these bytes; its index.
  int32_t AddFrame(const char *id, const Bytes &data) {
    int32_t index = ID3v2_CreateFrame(tag, id);
    EXPECT_GT(index, 0) << id;
    EXPECT_EQ(ID3v2_SetFrameDataP(tag, index, data.data(), static_cast<int32_t>(data.size())), 0);
    return index;
  }

  // The frame's bytes as held.
  Bytes FrameBytes(int32_t index) {
    Bytes data(static_cast<size_t>(ID3v2_GetFrameSize(tag, index)));
    void *buffer = data.data();
    int32_t count = -1;
    EXPECT_EQ(ID3v2_GetFrameDataP(tag, index, &buffer, &count), 0);
    EXPECT_EQ(static_cast<size_t>(count), data.size());
    return data;
  }

  std::vector<std::string> FrameIds() {
    std::vector<std::string> ids;
    for (int32_t i = 1; i <= ID3v2_FrameCount(tag); ++i) ids.push_back(ID3v2_GetFrameID(tag, i));
    return ids;
  }

  SondralHandle tag = ID3v2_Create();
};

#endif
