// What sondral-tag does with one file, through the bound library only.
#ifndef SONDRAL_TAGGER_TAG_ACTIONS_H
#define SONDRAL_TAGGER_TAG_ACTIONS_H

#include <ostream>
#include <string>

#include "tag_options.h"

namespace sondral_tag {

// Prints the file's ID3v2 frames and ID3v1 fields to out; false (with a
// message on err) when the file cannot be read.
bool PrintTags(const std::string &file, std::ostream &out, std::ostream &err);
// Carries out the request's changes on the file; false (with messages on
// err) when any of them failed. An ID3v2 tag that cannot be read is never
// written over: the file is then left alone.
bool ChangeTags(const std::string &file, const TagRequest &request, std::ostream &err);
// Writes the first picture of the file's ID3v2 tag to target. Writes
// nothing and returns false when target exists (unless force), when it is
// the file itself under any name, or when the picture cannot be written.
bool ExtractPicture(const std::string &file, const std::string &target, bool force, std::ostream &out,
                    std::ostream &err);

}  // namespace sondral_tag

#endif
