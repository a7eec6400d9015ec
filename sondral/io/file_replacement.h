// A new version of a file, written beside it and then put in its place in
// one step, so that whoever looks at the file's name (a reader, or the disk
// after a crash) sees either the old file whole or the new one whole.
//
// The new file keeps what the system lets it keep of the old one: on POSIX
// systems its mode, its owner and group where the process may set them, and
// its extended attributes (access control lists among them); on Windows,
// ReplaceFileW keeps attributes, security and streams. A name that is a
// symbolic link is followed: the file it points to is the one replaced.
#ifndef SONDRAL_IO_FILE_REPLACEMENT_H
#define SONDRAL_IO_FILE_REPLACEMENT_H

#include <cstdint>
#include <memory>
#include <string>

#include "tag_stream.h"

namespace sondral {

class ReplacementFile {
 public:
  enum class Outcome {
    Done,
    // Nothing can be put in the file's place: its folder takes no new file
    // from this process, or the file has further names (hard links) that a
    // replacement would part from it.
    Impossible,
    NoSpace,  // the disk (or the user's quota) is full
    // Another program holds the file open so that it cannot be replaced
    // (Windows: a load running), still after a short wait; nothing changed.
    Busy,
    Failed,   // any other input/output error
  };

  // Starts an empty replacement for the file open as `original` under
  // `fileName`. Nothing is visible under any name until Commit, on systems
  // that can make a file without a name; elsewhere a hidden temporary name
  // beside the file is used. On POSIX systems, hidden files that an earlier
  // save of the same file left when it was killed are removed here.
  static std::unique_ptr<ReplacementFile> Begin(const std::string &fileName, FileStream &original,
                                                Outcome &outcome);
  ~ReplacementFile();  // removes the new file unless it was committed

  // Append to the new file.
  Outcome Append(const void *bytes, uint64_t count);
  Outcome AppendFrom(FileStream &source, uint64_t offset, uint64_t count);

  // Syncs the new file to the disk, puts it in the original's place and
  // syncs the folder. On any failure the original is left under its name as
  // it was. `original` is closed on the way where the system cannot replace
  // a file that is open (Windows); it must not be used afterwards.
  Outcome Commit(FileStream &original);

 private:
  struct Parts;
  explicit ReplacementFile(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

// Whether fileName still leads to the file open as `file`. A save that
// waited for another one to finish may have opened a file that the other
// save has since replaced under the same name; writing into it would be
// lost. Always true on Windows, where a file being saved cannot be opened
// for writing at all.
bool StillNamed(FileStream &file, const std::string &fileName);

// Opens fileName to rewrite it, making sure that the file opened is the one
// the name leads to once this process holds it; null when it cannot be
// opened.
std::unique_ptr<FileStream> OpenToRewrite(const std::string &fileName);

}  // namespace sondral

#endif
