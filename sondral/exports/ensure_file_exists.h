// The step both save exports run before saving: a save to a new file name
// writes a file that holds the tag and nothing else.
#ifndef SONDRAL_EXPORTS_ENSURE_FILE_EXISTS_H
#define SONDRAL_EXPORTS_ENSURE_FILE_EXISTS_H

namespace sondral {

// Creates an empty file of that name when no file or folder of that name
// exists. The name "=" (the tag's own file) is left alone. Failures are
// ignored: the save that follows then reports that the file was not found.
void EnsureFileExists(const char *fileName);

}  // namespace sondral

#endif
