// What a tag handle points to: the tag object together with the text blocks
// that exports handed out for it. The blocks live exactly as long as the
// handle, so a client that frees its handles never grows without bound.
#ifndef SONDRAL_EXPORTS_TAG_HANDLE_H
#define SONDRAL_EXPORTS_TAG_HANDLE_H

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace sondral {

class TextBlocks {
 public:
  // A fresh NUL-terminated copy of text in a block of at least minSize bytes
  // (zero-filled past the text).
  char *Hand(std::string_view text, size_t minSize = 0) {
    size_t size = text.size() + 1 > minSize ? text.size() + 1 : minSize;
    auto block = std::make_unique<char[]>(size);
    std::memset(block.get(), 0, size);
    std::memcpy(block.get(), text.data(), text.size());
    blocks_.push_back(std::move(block));
    return blocks_.back().get();
  }

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
};

template <class Tag>
struct TagHandle {
  Tag tag;
  TextBlocks texts;
};

// The handle's object, or null for a null handle.
template <class Tag>
TagHandle<Tag> *FromHandle(void *handle) {
  return static_cast<TagHandle<Tag> *>(handle);
}

}  // namespace sondral

#endif
