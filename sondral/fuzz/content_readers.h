// Every frame-content read a client can make of a loaded tag, as the exports
// make it, with checks of what the reads must hold whatever the frames say.
#ifndef SONDRAL_FUZZ_CONTENT_READERS_H
#define SONDRAL_FUZZ_CONTENT_READERS_H

#include "id3v2/id3v2_tag.h"

namespace sondral::fuzz {

// The reads that concern the tag as a whole: the first comment and link with
// an empty description, the genre and the first picture.
void ReadTagContent(Tid3v2tag &tag);

// The reads that one frame can answer: its text by its own ID, its comment
// or link by its own description, its picture, its raw bytes.
void ReadFrameContent(Tid3v2tag &tag, uint32_t index);

}  // namespace sondral::fuzz

#endif
