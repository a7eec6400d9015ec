// A file that sondral-tag writes for the user (an extracted picture): it is
// made under a temporary name beside its target and moved into place only
// when complete, so that a failure writes nothing, an existing file is
// replaced only when asked, and the file being read is never the target.
#ifndef SONDRAL_TAGGER_OUTPUT_FILE_H
#define SONDRAL_TAGGER_OUTPUT_FILE_H

#include <string>

namespace sondral_tag {

enum class SameFile { No, Yes, Unknown };

// Whether the two names reach one file (device and inode on POSIX, volume
// serial and file index on Windows), through links or other spellings.
// Unknown when either cannot be looked at.
SameFile IsSameFile(const std::string &first, const std::string &second);

// Whether anything (a file, a folder, a dangling link) has that name.
bool NameTaken(const std::string &name);

// Reserves a new empty file beside target, under a name nobody uses; empty
// when none can be made (the folder is missing or not writable).
std::string ReserveTemporaryBeside(const std::string &target);

// Moves the complete temporary file to target in one step. Without replace
// an existing target is never touched (the move then fails with taken set).
// On failure the temporary file stays, for the caller to remove.
bool MoveIntoPlace(const std::string &temporary, const std::string &target, bool replace,
                   bool &taken);

// Removes a file; failures are ignored.
void RemoveQuietly(const std::string &name);

}  // namespace sondral_tag

#endif
