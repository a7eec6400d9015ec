// Putting a new tag (or none) in place of the old one in a file of the
// library's own, all or nothing: killed at any system call, or failing at
// any step, the save leaves the old file or the new one, the audio byte for
// byte. Which way depends on what must move:
//
// - In place: the new tag has exactly the old one's size (the usual save,
//   into the old tag's padding). The old bytes are kept in memory, the new
//   tag goes out in one write and is synced; a failure writes the old bytes
//   back.
// - Blocks shifted (Linux, ext4 or XFS, a tag that grows or shrinks by whole
//   blocks; see id3v2_save_shift.h): the audio never moves on the disk. The
//   new tag is written behind its header, synced, and the header comes last,
//   so no header ever stands over a partial tag. Between the shift and the
//   header the file has no readable tag; the old tag then lies whole in
//   front of the audio (growing) and the audio is untouched. A failure takes
//   the shift back out and writes the old tag back.
// - Replaced (everything else: the first save of most files, every save
//   that moves the audio on Windows and on file systems that cannot shift
//   blocks): the whole new file is written beside the old one, synced, and
//   put in its place in one step (file_replacement.h). A file that cannot
//   be replaced that way (a folder this process may not write, a file with
//   several names) is refused with Unreplaceable, untouched.
#ifndef SONDRAL_ID3V2_ID3V2_FILE_REWRITE_H
#define SONDRAL_ID3V2_ID3V2_FILE_REWRITE_H

#include <string>
#include <vector>

#include "id3v2_save_io.h"
#include "id3v2_save_room.h"

namespace sondral {

// tag: the new tag's bytes, plan.newSize of them (none for a removal).
// Throws StreamFault on failure, with the file as it was. After a
// replacement `file` no longer names the file (on Windows it is closed).
void RewriteFileTag(FileStream &file, const std::string &fileName, const RoomPlan &plan,
                    const std::vector<uint8_t> &tag, ProgressMeter &meter);

}  // namespace sondral

#endif
