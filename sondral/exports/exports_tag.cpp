// The ID3v2 handle, frame-list and header exports: thin wrappers over
// Tid3v2tag that convert arguments and results and catch every failure.
#include <cstdint>
#include <new>

#include "export_guard.h"
#include "id3v2/id3v2_tag.h"
#include "sondral.h"
#include "tag_handle.h"

using sondral::Guarded;
using sondral::TextIn;
using sondral::Tid3v2tag;
namespace FrameFormat = sondral::FrameFormat;

namespace {

using V2Handle = sondral::TagHandle<Tid3v2tag>;

// Both the handle check and the step from handle to tag happen here, so callers test one pointer;
// a NULL or unrecognised handle yields nullptr and each caller then answers its failure value.
Tid3v2tag *TagOf(SondralHandle handle) {
  V2Handle *object = sondral::FromHandle<Tid3v2tag>(handle);
  return object != nullptr ? &object->tag : nullptr;
}

// A frame index as the client passed it: valid from 1 to the frame count.
bool InRange(const Tid3v2tag &tag, int32_t index) {
  // Zero and negative indexes are refused before the cast, because a cast of -1 to uint32_t would
  // give 4294967295.
  return index >= 1 && tag.Frames.IsValidIndex(static_cast<uint32_t>(index));
}

// One-byte booleans as the header defines them; the 32-bit boolean of ID3v2_FrameIsCompressed uses
// -1 instead.
constexpr SondralBool kTrue = 1;
constexpr SondralBool kFalse = 0;

}  // namespace

extern "C" {

SondralHandle SONDRAL_CALL ID3v2_Create(void) {
  // The nothrow form makes running out of memory come back as NULL instead of an exception
  // crossing the C boundary.
  return new (std::nothrow) V2Handle();
}

SondralBool SONDRAL_CALL ID3v2_Free(SondralHandle handle) {
  return Guarded(kFalse, [&] {
    // Deleting a null pointer does nothing, so a NULL handle still answers kTrue.
    delete sondral::FromHandle<Tid3v2tag>(handle);  // frames, text blocks, object
    return kTrue;
  });
}

SondralBool SONDRAL_CALL ID3v2_Loaded(SondralHandle handle) {
  Tid3v2tag *tag = TagOf(handle);
  return tag != nullptr && tag->Loaded ? kTrue : kFalse;
}

int32_t SONDRAL_CALL ID3v2_FrameCount(SondralHandle handle) {
  Tid3v2tag *tag = TagOf(handle);
  return tag != nullptr ? static_cast<int32_t>(tag->Frames.Count()) : 0;
}

int32_t SONDRAL_CALL ID3v2_CheckFrameExists(SondralHandle handle, const char *frameId) {
  // The first argument of Guarded is what the export answers when its body fails; here 0 also
  // stands for "no such frame", since indexes start at 1.
  return Guarded<int32_t>(0, [&]() -> int32_t {
    Tid3v2tag *tag = TagOf(handle);
    return tag != nullptr ? static_cast<int32_t>(tag->FindFrame(TextIn(frameId))) : 0;
  });
}

char *SONDRAL_CALL ID3v2_GetFrameID(SondralHandle handle, int32_t index) {
  return Guarded<char *>(nullptr, [&]() -> char * {
    V2Handle *object = sondral::FromHandle<Tid3v2tag>(handle);
    if (object == nullptr || !InRange(object->tag, index)) return nullptr;
    // The ID goes into the handle's text store, so the returned block stays valid until ID3v2_Free
    // releases it with the handle.
    return object->texts.Hand(object->tag.GetFrameID(static_cast<uint32_t>(index)));
  });
}

SondralBool SONDRAL_CALL ID3v2_DeleteFrame(SondralHandle handle, int32_t index) {
  return Guarded(kFalse, [&] {
    Tid3v2tag *tag = TagOf(handle);
    if (tag == nullptr || !InRange(*tag, index)) return kFalse;
    return tag->DeleteFrame(static_cast<uint32_t>(index)) ? kTrue : kFalse;
  });
}

int32_t SONDRAL_CALL ID3v2_CreateFrame(SondralHandle handle, const char *frameId) {
  return Guarded<int32_t>(0, [&]() -> int32_t {
    Tid3v2tag *tag = TagOf(handle);
    return tag != nullptr ? static_cast<int32_t>(tag->AddFrame(TextIn(frameId))) : 0;
  });
}

SondralBool SONDRAL_CALL ID3v2_CompressFrame(SondralHandle handle, int32_t index) {
  return Guarded(kFalse, [&] {
    Tid3v2tag *tag = TagOf(handle);
    if (tag == nullptr || !InRange(*tag, index)) return kFalse;
    auto i = static_cast<uint32_t>(index);
    // The Compression write mark is set only after the data was compressed, so a refused or failed
    // compression leaves the frame's marks unchanged.
    if (tag->CompressFrameData(i, 3) != sondral::FrameDataResult::Done) return kFalse;
    tag->Frame(i).WriteFlags.SetFormat(FrameFormat::Compression, true);
    return kTrue;
  });
}

SondralBool SONDRAL_CALL ID3v2_DeCompressFrame(SondralHandle handle, int32_t index) {
  return Guarded(kFalse, [&] {
    Tid3v2tag *tag = TagOf(handle);
    if (tag == nullptr || !InRange(*tag, index)) return kFalse;
    auto i = static_cast<uint32_t>(index);
    // The results are not reported, and WriteFlags stay as they are: the
    // frame is still written compressed at the next save.
    if (tag->WriteUnsynchronisation(i)) tag->ResyncFrameData(i);
    // Within the tag's inflation budget, as a read is.
    if (tag->WriteCompression(i)) {
      std::vector<uint8_t> inflated;
      const std::vector<uint8_t> *bytes = nullptr;
      if (!tag->DataEncryption(i) && tag->DataCompression(i)) tag->LookAtFrame(i, inflated, bytes);
      // Only when LookAtFrame left its result in the local buffer was the frame actually inflated;
      // that buffer is then moved into the frame, otherwise nothing changes.
      if (bytes == &inflated) tag->KeepInflated(i, std::move(inflated));
    }
    return kTrue;
  });
}

int32_t SONDRAL_CALL ID3v2_SyncFrame(SondralHandle handle, int32_t index) {
  return Guarded<int32_t>(-2, [&]() -> int32_t {
    Tid3v2tag *tag = TagOf(handle);
    if (tag == nullptr || !InRange(*tag, index)) return -2;
    auto i = static_cast<uint32_t>(index);
    // The raw result code is returned (0 done, -1 not unsynchronised, 4 failure), and the
    // Unsynchronisation mark is cleared only on Done.
    int result = tag->ResyncFrameData(i);
    if (result == sondral::FrameDataResult::Done)
      tag->Frame(i).WriteFlags.SetFormat(FrameFormat::Unsynchronisation, false);
    return result;
  });
}

int32_t SONDRAL_CALL ID3v2_UnSyncFrame(SondralHandle handle, int32_t index) {
  return Guarded<int32_t>(-2, [&]() -> int32_t {
    Tid3v2tag *tag = TagOf(handle);
    if (tag == nullptr || !InRange(*tag, index)) return -2;
    auto i = static_cast<uint32_t>(index);
    // Mirror of ID3v2_SyncFrame: the mark is set only on Done, so data already unsynchronised (-1)
    // or out of memory (4) leaves it as it was.
    int result = tag->UnsyncFrameData(i);
    if (result == sondral::FrameDataResult::Done)
      tag->Frame(i).WriteFlags.SetFormat(FrameFormat::Unsynchronisation, true);
    return result;
  });
}

int32_t SONDRAL_CALL ID3v2_GetFrameSize(SondralHandle handle, int32_t index) {
  return Guarded<int32_t>(0, [&]() -> int32_t {
    Tid3v2tag *tag = TagOf(handle);
    if (tag == nullptr || !InRange(*tag, index)) return 0;
    // This is the size of the data as held now, so it changes after compression, inflation or
    // unsynchronisation.
    return static_cast<int32_t>(tag->GetFrameDataSize(static_cast<uint32_t>(index)));
  });
}

int32_t SONDRAL_CALL ID3v2_FrameTypeCount(SondralHandle handle, const char *frameId) {
  return Guarded<int32_t>(0, [&]() -> int32_t {
    Tid3v2tag *tag = TagOf(handle);
    return tag != nullptr ? static_cast<int32_t>(tag->CountFramesOfID(TextIn(frameId))) : 0;
  });
}

int64_t SONDRAL_CALL ID3v2_TagSize(SondralHandle handle) {
  Tid3v2tag *tag = TagOf(handle);
  return tag != nullptr ? static_cast<int64_t>(tag->TagSize) : 0;
}

int32_t SONDRAL_CALL ID3v2_TagMajorVer(SondralHandle handle) {
  Tid3v2tag *tag = TagOf(handle);
  return tag != nullptr ? tag->MajorVersion : 0;
}

int32_t SONDRAL_CALL ID3v2_TagMinorVer(SondralHandle handle) {
  Tid3v2tag *tag = TagOf(handle);
  return tag != nullptr ? tag->MinorVersion : 0;
}

int32_t SONDRAL_CALL ID3v2_FrameIsCompressed(SondralHandle handle, int32_t index) {
  return Guarded<int32_t>(0, [&]() -> int32_t {
    Tid3v2tag *tag = TagOf(handle);
    if (tag == nullptr || !InRange(*tag, index)) return 0;
    // This reports the write mark, not the held data, so a frame inflated by ID3v2_DeCompressFrame
    // still answers -1.
    return tag->WriteCompression(static_cast<uint32_t>(index)) ? -1 : 0;
  });
}

}  // extern "C"
