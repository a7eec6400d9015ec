/* SPDX-License-Identifier: MIT
   SPDX-FileCopyrightText: 2026 The Kestrin developers */
/* sondral.h -- interface of the Sondral ID3v1/ID3v2 tag library

  Sondral reads, edits and writes ID3v1 tags (the last 128 bytes of a file)
  and ID3v2.3 / ID3v2.4 tags (at the start of a file) through the 60 plain C
  functions declared below.

  Conventions of every function:
  - Handles come from ID3v1_Create / ID3v2_Create and stay the caller's until
    passed to ID3v1_Free / ID3v2_Free of the same family.
  - Text in is a NUL-terminated 8-bit string read as ISO-8859-1; NULL reads
    as "".
  - File names are 8-bit strings: bytes as they are on Linux; on Windows in
    the ANSI code page, of any length (long names are opened in their
    "\\?\" form; that form may also be given).
  - Text out is a block that the library allocates for this call; it stays
    valid until the handle it came from is freed, which releases every block
    the handle handed out. Never free it yourself.
  - Booleans are one byte, 1 or 0. "32-bit booleans" are -1 or 0.
  - Frame indexes are 1-based, from 1 to ID3v2_FrameCount().
  - No function ever throws, aborts or reports by message: failures come back
    as the failure value or result code documented with each function.
  - On 32-bit Windows every function is __stdcall with an undecorated name.

  Threads: the library keeps no state outside its handles, so calls on
  distinct handles may run at the same time from distinct threads, for
  files and streams of their own. One handle belongs to one thread at a
  time: calls through the same handle (and the text blocks it handed out)
  must not overlap; hand a handle to another thread only with the
  synchronisation that would hand over any other object. The same file
  through two handles, in one process or in two: the file locks of saves
  and loads keep them apart (see ID3v2_Save): a load never sees a save half
  done, and whichever comes second fails with SONDRAL_OPEN_FAILED (ID3v2)
  or false (ID3v1), after a save's short wait for loads running. A client
  stream passed to two calls at once is the client's to keep apart.
*/
#ifndef SONDRAL_H
#define SONDRAL_H

#include <stdint.h>

/* The version of this header. A program reads the version of the library
   it runs with from the DLL's version resource on Windows (its FileVersion)
   and from the file name libsondral.so.MAJOR.MINOR.PATCH on Linux; the 60
   exports stay the same within one major version. */
#define SONDRAL_VERSION_MAJOR 1
#define SONDRAL_VERSION_MINOR 0
#define SONDRAL_VERSION_PATCH 0
#define SONDRAL_VERSION "1.0.0"

#if defined(_WIN32) && !defined(_WIN64)
#define SONDRAL_CALL __stdcall
#else
#define SONDRAL_CALL
#endif

#ifndef SONDRAL_API
#if defined(_WIN32)
#define SONDRAL_API
#else
#define SONDRAL_API __attribute__((visibility("default")))
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void *SondralHandle;
typedef uint8_t SondralBool;

/* ------------------------------------------------------------------------
  Client streams. A stream is a struct whose first member points to a table
  of seven operations, in this order. Origins: 0 beginning, 1 current,
  2 end. A read or write that moves fewer bytes than asked counts as a read
  or write error, wherever in the stream it happens: the library never asks
  again for the rest, so Read must deliver every byte asked for that the
  stream holds. The library moves the stream's position and does not
  restore it.

  A "stream variable" argument is the address of the client's variable that
  holds the stream (SondralStream **); a "stream object" argument is the
  stream itself (SondralStream *).
------------------------------------------------------------------------ */
typedef struct SondralStream SondralStream;
typedef struct SondralStreamOps {
  int64_t (SONDRAL_CALL *GetSize)(SondralStream *self);
  void    (SONDRAL_CALL *SetSize32)(SondralStream *self, int32_t size);
  void    (SONDRAL_CALL *SetSize64)(SondralStream *self, int64_t size);
  int32_t (SONDRAL_CALL *Read)(SondralStream *self, void *buffer, int32_t count);
  int32_t (SONDRAL_CALL *Write)(SondralStream *self, const void *buffer, int32_t count);
  int32_t (SONDRAL_CALL *Seek32)(SondralStream *self, int32_t offset, uint16_t origin);
  int64_t (SONDRAL_CALL *Seek64)(SondralStream *self, int64_t offset, uint16_t origin);
} SondralStreamOps;
struct SondralStream { const SondralStreamOps *ops; };

/* ------------------------------------------------------------------------
  Result words. Loads and saves of both tag kinds, and ID3v1_Kill, come to
  a 16-bit word (zero-extended in the int32_t result): an error code in the
  high byte, SONDRAL_OK when there is none, and warning bits in the low
  byte. SONDRAL_ERROR_OF(word) keeps the error and drops the warnings:

    if (SONDRAL_ERROR_OF(ID3v2_Load(tag, name)) == SONDRAL_NO_TAG) ...

  Each function's comment below says which of them it gives. ID3v2_Kill
  answers one byte of its own (SONDRAL_KILL_...).
------------------------------------------------------------------------ */
#define SONDRAL_ERROR_OF(word) ((word) & 0xFF00)

/* Errors (high byte). */
#define SONDRAL_OK 0x0000
/* No such file, or it cannot be opened (also: held by another save). */
#define SONDRAL_OPEN_FAILED 0x0100
/* The file is write-protected (see ID3v2_Save). */
#define SONDRAL_PROTECTED 0x0200
#define SONDRAL_READ_ERROR 0x0300
#define SONDRAL_WRITE_ERROR 0x0400
/* Another input/output error. */
#define SONDRAL_IO_ERROR 0x0500
/* ID3v2: the start offset lies at or past the end of the file or stream
   (an empty file). */
#define SONDRAL_START_BEYOND_END 0x0800
/* No tag there: ID3v2, no header at the start offset; ID3v1, a file
   shorter than 128 bytes or whose last 128 bytes do not begin with "TAG". */
#define SONDRAL_NO_TAG 0x1000
/* ID3v2: not version 2.3 or 2.4 / a revision refused. */
#define SONDRAL_BAD_VERSION 0x1100
#define SONDRAL_BAD_REVISION 0x1200
/* ID3v2: the tag's size reaches past the end of the file. */
#define SONDRAL_TAG_BEYOND_END 0x2000
/* ID3v2 load: an invalid frame ID. */
#define SONDRAL_BAD_FRAME_ID 0x2100
/* ID3v2 save: the tag is too large. */
#define SONDRAL_TAG_TOO_LARGE 0x2200
/* ID3v2 save: an encryption, grouping or data length request of a frame
   that cannot be met. */
#define SONDRAL_ENCRYPTION_REFUSED 0xC000
#define SONDRAL_GROUPING_REFUSED 0xC100
#define SONDRAL_DATA_LENGTH_REFUSED 0xC200
/* ID3v2 save: no frames to write. */
#define SONDRAL_NO_FRAMES 0xFD00
/* ID3v2 load: the tag body is inconsistent. */
#define SONDRAL_INCONSISTENT_BODY 0xFE00
/* ID3v2 save: the tag holds the error of its last load (or NULL handle). */
#define SONDRAL_TAG_HOLDS_ERROR 0xFE00

/* Warnings (low byte). */
/* ID3v2 load: undefined header flags / extended-header flags; a non-zero
   revision; (2.3) a stated padding size that differs from the padding. */
#define SONDRAL_WARN_HEADER_FLAGS 0x0080
#define SONDRAL_WARN_EXTENDED_FLAGS 0x0040
#define SONDRAL_WARN_REVISION 0x0010
#define SONDRAL_WARN_PADDING_SIZE 0x0004
/* ID3v2 save: a request that could not be met was dropped. */
#define SONDRAL_WARN_REQUEST_DROPPED 0x0008
/* ID3v1 load: the genre byte lies between 148 and 254 (every field was
   loaded). */
#define SONDRAL_WARN_GENRE 0x0080

/* The byte of ID3v2_Kill. */
#define SONDRAL_KILL_REMOVED 0
#define SONDRAL_KILL_OPEN_FAILED 1
#define SONDRAL_KILL_PROTECTED 2
#define SONDRAL_KILL_IO_ERROR 5
#define SONDRAL_KILL_NO_TAG 16
#define SONDRAL_KILL_TAG_BEYOND_END 32
#define SONDRAL_KILL_NO_TAG_BODY 252
#define SONDRAL_KILL_TAG_HOLDS_ERROR 254

/* ========================================================================
  ID3v1 tags (ordinals 60..38)
======================================================================== */

/* ID3v1 result words, as ID3v1_Kill returns them (ID3v1_Load and
   ID3v1_Save meet the same conditions but answer only 1 or 0):
   SONDRAL_OK; SONDRAL_OPEN_FAILED (the file does not exist, or it cannot be
   opened); SONDRAL_PROTECTED (the file is write-protected: on Windows
   read-only, hidden or a system file; on Linux, which has no hidden or
   system attribute, a file this process may not write (access(W_OK)
   fails)); SONDRAL_READ_ERROR; SONDRAL_WRITE_ERROR (for ID3v1_Kill:
   cutting the file failed); SONDRAL_IO_ERROR; SONDRAL_NO_TAG. A load also
   sets the warning bit SONDRAL_WARN_GENRE; every field was loaded, yet
   ID3v1_Load answers 0. */

/* A new ID3v1 tag object: empty texts, track 0, genre 255 (none); NULL when
   memory runs out. */
SONDRAL_API SondralHandle SONDRAL_CALL ID3v1_Create(void);
/* Destroys the tag object and every text block it handed out; 1 also for
   NULL, 0 if destruction failed. */
SONDRAL_API SondralBool SONDRAL_CALL ID3v1_Free(SondralHandle tag);
/* Reads the ID3v1 tag at the end of fileName; 1 exactly when the tag was
   read cleanly, 0 otherwise (NULL handle included). A file without a tag
   still becomes the tag's file for "=" and ID3v1_Kill; a genre byte of
   148..254 answers 0 although every field was loaded. */
SONDRAL_API SondralBool SONDRAL_CALL ID3v1_Load(SondralHandle tag, const char *fileName);
/* Writes the tag over the file's ID3v1 block, or appends it when the file
   has none; a missing file is first created empty, so a new name gets a
   128-byte file. "=" names the file the tag was last loaded from or saved
   to. 1 exactly on success; 0 otherwise (NULL handle included). */
SONDRAL_API SondralBool SONDRAL_CALL ID3v1_Save(SondralHandle tag, const char *fileName);
/* Cuts the ID3v1 block off the tag's file (that of the last load or save);
   the tag object keeps its fields. SONDRAL_OK when removed, else one of
   the result words above (SONDRAL_OPEN_FAILED for a NULL handle). */
SONDRAL_API int32_t SONDRAL_CALL ID3v1_Kill(SondralHandle tag);
/* The text fields, each up to its first zero byte, in a fresh text-out
   block ("" for a NULL handle). The setters keep the first 30 bytes (the
   year: 4); NULL sets "". Bytes are taken as they are, no year check. */
SONDRAL_API char *SONDRAL_CALL ID3v1_GetTitle(SondralHandle tag);
SONDRAL_API void SONDRAL_CALL ID3v1_SetTitle(SondralHandle tag, const char *title);
SONDRAL_API char *SONDRAL_CALL ID3v1_GetArtist(SondralHandle tag);
SONDRAL_API void SONDRAL_CALL ID3v1_SetArtist(SondralHandle tag, const char *artist);
SONDRAL_API char *SONDRAL_CALL ID3v1_GetAlbum(SondralHandle tag);
SONDRAL_API void SONDRAL_CALL ID3v1_SetAlbum(SondralHandle tag, const char *album);
SONDRAL_API char *SONDRAL_CALL ID3v1_GetYear(SondralHandle tag);
SONDRAL_API void SONDRAL_CALL ID3v1_SetYear(SondralHandle tag, const char *year);
/* The comment is written in 28 bytes when the tag carries a track number
   (ID3v1.1), in 30 otherwise. */
SONDRAL_API char *SONDRAL_CALL ID3v1_GetComment(SondralHandle tag);
SONDRAL_API void SONDRAL_CALL ID3v1_SetComment(SondralHandle tag, const char *comment);
/* Track number 0..255, 0 meaning none (0 for a NULL handle). SetTrack takes
   the low 8 bits and makes the tag ID3v1.1 exactly when they are not 0. */
SONDRAL_API int32_t SONDRAL_CALL ID3v1_GetTrack(SondralHandle tag);
SONDRAL_API void SONDRAL_CALL ID3v1_SetTrack(SondralHandle tag, int32_t track);
/* Genre byte 0..255, 255 meaning none (0 for a NULL handle). SetGenre takes
   the low 8 bits; any byte is accepted. */
SONDRAL_API int32_t SONDRAL_CALL ID3v1_GetGenre(SondralHandle tag);
SONDRAL_API void SONDRAL_CALL ID3v1_SetGenre(SondralHandle tag, int32_t genre);
/* Genre list: 148 names in alphabetical order at positions 1..148, and the
   empty entry at position 0 standing for genre byte 255. Each function takes
   the low 8 bits of its argument and cannot fail.
   GenreByte2Text: the name at a position as constant text, never freed and
   never moving; "" for 0 and 149..255. To name a tag's genre byte, convert
   it with GenreDataToList first. */
SONDRAL_API const char *SONDRAL_CALL ID3v1_GenreByte2Text(int32_t position);
/* 1 when the tag carries a track number (ID3v1.1); 0 otherwise or for NULL. */
SONDRAL_API SondralBool SONDRAL_CALL ID3v1_Rev1(SondralHandle tag);
/* The genre byte of a list position; 255 for 0 and 149..255. */
SONDRAL_API int32_t SONDRAL_CALL ID3v1_GenreListToData(int32_t position);
/* The list position of a genre byte 0..147; 0 for 148..255. */
SONDRAL_API int32_t SONDRAL_CALL ID3v1_GenreDataToList(int32_t genre);

/* ========================================================================
  ID3v2 tag handles, frame list and header (ordinals 37, 36, 32, 27, 24..19,
  15, 14, 7..2)
======================================================================== */

/* A new empty ID3v2 tag object (version 2.3.0, no frames, TagSize 0);
   NULL only when memory runs out. */
SONDRAL_API SondralHandle SONDRAL_CALL ID3v2_Create(void);
/* Destroys the tag object, its frames and every text block it handed out;
   1 also for NULL, 0 if destruction failed. */
SONDRAL_API SondralBool SONDRAL_CALL ID3v2_Free(SondralHandle tag);
/* 0 while a load is reading a header or after a load found no usable tag;
   1 once a tag body was parsed (even with an error) and for a new object.
   0 for NULL. */
SONDRAL_API SondralBool SONDRAL_CALL ID3v2_Loaded(SondralHandle tag);
/* Number of frames in the frame list; 0 for NULL. */
SONDRAL_API int32_t SONDRAL_CALL ID3v2_FrameCount(SondralHandle tag);
/* Index of the first frame whose ID equals frameId byte for byte (case
   matters), 0 if none or on failure. */
SONDRAL_API int32_t SONDRAL_CALL ID3v2_CheckFrameExists(SondralHandle tag, const char *frameId);
/* A text block holding the frame's 4-character ID; NULL for an index
   outside 1..ID3v2_FrameCount() or on failure. */
SONDRAL_API char *SONDRAL_CALL ID3v2_GetFrameID(SondralHandle tag, int32_t index);
/* Removes the frame; later frames move down by one. 1 when a frame was
   removed, 0 for an index out of range or on failure. */
SONDRAL_API SondralBool SONDRAL_CALL ID3v2_DeleteFrame(SondralHandle tag, int32_t index);
/* Appends an empty frame. The ID is upper-cased (ASCII) and must then be
   exactly 4 of A-Z, 0-9. Returns the new frame's index; 0 when the ID is
   refused or on failure. */
SONDRAL_API int32_t SONDRAL_CALL ID3v2_CreateFrame(SondralHandle tag, const char *frameId);
/* Compresses the frame's data (zlib, level 9) and marks it to be written
   compressed. 1 when done; 0 when the data is already compressed,
   encrypted or unsynchronised, when zlib fails (the frame is then
   unchanged), or for an index out of range. */
SONDRAL_API SondralBool SONDRAL_CALL ID3v2_CompressFrame(SondralHandle tag, int32_t index);
/* Makes the frame's held data plain: resynchronises it if it is marked for
   unsynchronisation, then inflates it if it is marked for compression. The
   marks stay, so the next save compresses again and
   ID3v2_FrameIsCompressed() still answers -1. 1 unless something failed
   (an index out of range gives 0). */
SONDRAL_API SondralBool SONDRAL_CALL ID3v2_DeCompressFrame(SondralHandle tag, int32_t index);
/* Removes the unsynchronisation from the frame's data and unmarks it:
   0 done, -1 the data is not unsynchronised, 4 failure, -2 index out of
   range or NULL handle. */
SONDRAL_API int32_t SONDRAL_CALL ID3v2_SyncFrame(SondralHandle tag, int32_t index);
/* Unsynchronises the frame's data (a 0x00 after every 0xFF followed by 0x00
   or 0xE0..0xFF) and marks it to be written so: 0 done, -1 already
   unsynchronised, 4 out of memory, -2 index out of range or NULL handle. */
SONDRAL_API int32_t SONDRAL_CALL ID3v2_UnSyncFrame(SondralHandle tag, int32_t index);
/* Bytes of the frame's data as held now (compressed or unsynchronised data
   counts as held); 0 for an index out of range or on failure. */
SONDRAL_API int32_t SONDRAL_CALL ID3v2_GetFrameSize(SondralHandle tag, int32_t index);
/* Number of frames whose ID equals frameId exactly; 0 on failure. */
SONDRAL_API int32_t SONDRAL_CALL ID3v2_FrameTypeCount(SondralHandle tag, const char *frameId);
/* TagSize, widened without sign: after a load the header's size field
   (bytes after the 10-byte header), after a save all bytes written for the
   tag; 0 for a new tag and for NULL. */
SONDRAL_API int64_t SONDRAL_CALL ID3v2_TagSize(SondralHandle tag);
/* Major version (3 for a new tag) / revision byte of the tag; 0 for NULL. */
SONDRAL_API int32_t SONDRAL_CALL ID3v2_TagMajorVer(SondralHandle tag);
SONDRAL_API int32_t SONDRAL_CALL ID3v2_TagMinorVer(SondralHandle tag);
/* -1 when the frame is marked to be written compressed, else 0; 0 for an
   index out of range or on failure. */
SONDRAL_API int32_t SONDRAL_CALL ID3v2_FrameIsCompressed(SondralHandle tag, int32_t index);

/* ========================================================================
  ID3v2 loading (ordinals 34, 33)
======================================================================== */

/* Loads the ID3v2.3 or 2.4 tag at the start of fileName into tag, replacing
   its frames. Returns the load's result word. Errors:
     SONDRAL_OPEN_FAILED (also for a NULL handle), SONDRAL_READ_ERROR,
     SONDRAL_IO_ERROR, SONDRAL_START_BEYOND_END,
     SONDRAL_NO_TAG (the frames are kept: add to them and save),
     SONDRAL_BAD_VERSION, SONDRAL_BAD_REVISION, SONDRAL_TAG_BEYOND_END,
     SONDRAL_BAD_FRAME_ID, SONDRAL_INCONSISTENT_BODY.
   With SONDRAL_TAG_BEYOND_END and above the frames read so far are kept,
   and ID3v2_Save and ID3v2_Kill refuse to write until a later load
   succeeds; so they do after any read or input/output error of the load
   (SONDRAL_READ_ERROR, SONDRAL_IO_ERROR, and for a client stream any
   failure it reports), wherever it struck: the size of the file, the
   header, the extended header, the first read or the last frame. Warnings:
   SONDRAL_WARN_HEADER_FLAGS, SONDRAL_WARN_EXTENDED_FLAGS,
   SONDRAL_WARN_REVISION, SONDRAL_WARN_PADDING_SIZE.
   No failure value: every outcome is a result word. */
SONDRAL_API int32_t SONDRAL_CALL ID3v2_Load(SondralHandle tag, const char *fileName);
/* Loads the tag at byte offset start of the client's stream (*stream; the
   low 32 bits of start are used), with the result words of ID3v2_Load. A
   read that returns fewer bytes than asked is a read error
   (SONDRAL_READ_ERROR). The stream stays the caller's and is left wherever
   the load moved it. A NULL handle, stream variable or stream gives
   SONDRAL_OPEN_FAILED. */
SONDRAL_API int32_t SONDRAL_CALL ID3v2_LoadFromStream(SondralHandle tag, SondralStream **stream,
                                                     int64_t start);
/* Large frames (16 KiB and more: pictures, mostly) of a tag that ID3v2_Load
   read from a file stay in the file until a call needs their bytes: the
   picture exports, ID3v2_GetFrameData(P), ID3v2_SetFrameData(P), the frame
   conversions, ID3v2_Save and ID3v2_Kill read them then, opening the file
   by its name again as a load does. The IDs, sizes and flags of all frames
   and the content of the small ones (texts, comments) are in memory at
   once. Such a late read takes the file as it was loaded only: once it has
   changed (rewritten, cut, grown, replaced, removed; by another handle or
   program), the call fails as on a file that cannot be read and changes
   nothing, neither the tag object nor any file: ID3v2_Save answers 0x0300
   (0x0100 when the file cannot be opened) and ID3v2_Kill 5 (1). Save the
   ID3v2 tag before changing the file in other ways (its ID3v1 tag, for
   instance), or load it again afterwards. A stream load reads everything. */

/* ========================================================================
  ID3v2 saving and removal (ordinals 35, 31, 30)
======================================================================== */

/* Removes the tag at the offset it was last loaded from or saved to, in the
   file it came from: the file shrinks by the tag, all or nothing as a save
   (see ID3v2_Save). The tag object is unchanged, so a later save writes it
   back. Returns SONDRAL_KILL_REMOVED (removed, or the file is shorter than
   that offset), SONDRAL_KILL_OPEN_FAILED (file missing or not openable),
   SONDRAL_KILL_PROTECTED (file protected, see ID3v2_Save),
   SONDRAL_KILL_IO_ERROR, SONDRAL_KILL_NO_TAG (no tag there),
   SONDRAL_KILL_TAG_BEYOND_END (the header there declares more bytes than
   the file holds: it is damaged, and what follows it is never cut),
   SONDRAL_KILL_NO_TAG_BODY (the last load found no tag body) or
   SONDRAL_KILL_TAG_HOLDS_ERROR (the tag holds a load error, or NULL
   handle). */
SONDRAL_API int32_t SONDRAL_CALL ID3v2_Kill(SondralHandle tag);
/* Creates the file if missing (an empty one), then writes the tag at offset
   0 in its own version; when the tag's size changes the audio moves (see
   below for how). "=" names the file the tag was last loaded from or saved to, and
   writes at the offset it came from; "=" is never created. Returns the save
   result word. Errors: SONDRAL_OPEN_FAILED (file missing or not openable),
   SONDRAL_PROTECTED (Windows: read-only, hidden or system; Linux, which
   has no hidden or system attribute: a file this process may not write;
   on both, a file that cannot be replaced when the audio must move, see
   below), SONDRAL_READ_ERROR, SONDRAL_WRITE_ERROR, SONDRAL_IO_ERROR,
   SONDRAL_START_BEYOND_END (offset past the end), SONDRAL_BAD_VERSION /
   SONDRAL_BAD_REVISION (version or revision not writable),
   SONDRAL_TAG_BEYOND_END (the header already at the offset declares more
   bytes than the file holds: a damaged tag, as ID3v2_Load reports it; the
   file is left as it was, since what follows may be audio),
   SONDRAL_TAG_TOO_LARGE, SONDRAL_ENCRYPTION_REFUSED /
   SONDRAL_GROUPING_REFUSED / SONDRAL_DATA_LENGTH_REFUSED (a request that
   cannot be met), SONDRAL_NO_FRAMES (no frames to write),
   SONDRAL_TAG_HOLDS_ERROR (the tag holds a load error; also for a NULL
   handle). Warning: SONDRAL_WARN_REQUEST_DROPPED when such a request was
   dropped.

   A save (and ID3v2_Kill) is all or nothing: whenever it returns an error
   the file is byte for byte as it was, and a full disk gives
   SONDRAL_WRITE_ERROR wherever it strikes. When it returns success the new file is on the disk
   (synced), not only in the system's cache. Killed at any point, or cut off
   by a power failure, it leaves the old file or the new one, the audio byte
   for byte, by the way the tag changes:
   - The new tag fits the old one's room (the usual save, into its padding):
     it is written over the old tag in one write and synced; the audio is
     not touched. (A power failure during that one write may leave a mix of
     the two tags; a killed program cannot.)
   - The tag grows or shrinks, and the file cannot shift blocks: the whole
     new file is written beside the old one under a hidden name
     (".NAME.sondral-..." in the same folder), synced, and put in the old
     one's place in one step (rename; ReplaceFileW on Windows). It keeps the
     old file's mode, owner and group where the process may set them, and
     its extended attributes (on Windows: attributes, security, streams). A
     name that is a symbolic link is followed. Such a save needs free space
     for a second copy of the file while it runs; a program killed right at
     the replacement may leave the hidden file beside the song (it holds the
     old or the new version, whole), which the next such save of the song
     removes (on Linux). A file whose folder this process
     may not write, or that has further names (hard links), cannot be
     replaced so: the save is refused with SONDRAL_PROTECTED and the file
     is left as it was.
   - The tag grows or shrinks by whole blocks on a file system that shifts
     blocks (Linux, ext4 or XFS): the audio never moves on the disk. The new
     tag is written behind its header and synced, and the header goes last,
     so no header ever stands over a partial tag. Killed between the shift
     and that last write (three system calls when the tag grows, at most
     seven when it shrinks), the file has no readable tag until the next
     save, with its audio whole and in place; a growing tag's old version
     then still lies whole in front of the audio.

   Every save and removal of a file holds it alone while it runs, and every
   load holds it against saves and removals while it reads, so that no load
   sees a file half rewritten: a second save or removal of the same file,
   in this process or another, fails at once with SONDRAL_OPEN_FAILED, and
   so does a load of it meanwhile (ID3v2_Load: SONDRAL_OPEN_FAILED, never
   another result word;
   ID3v1_Load: 0). A save or removal that finds loads running waits for them,
   at most 2 seconds on Linux; when they still hold the file then (loads
   started one after another without a pause), it fails with
   SONDRAL_OPEN_FAILED and the file is untouched: try again later. On
   Windows it fails with SONDRAL_OPEN_FAILED at once. (Linux: open-file-description locks over the whole file, a
   write lock for a save or removal, a read lock for a load; Windows: a
   load opens the file sharing it with other readers only, a save or
   removal shares it with nobody.) */
SONDRAL_API int32_t SONDRAL_CALL ID3v2_Save(SondralHandle tag, const char *fileName);
/* Writes the tag into the client's stream at the offset it was last loaded
   from or saved to, moving what follows; a stream that shrinks is cut
   through its set-size operation. The save result word as for ID3v2_Save
   (SONDRAL_OPEN_FAILED for a NULL stream). */
SONDRAL_API int32_t SONDRAL_CALL ID3v2_SaveToStream(SondralHandle tag, SondralStream **stream);

/* ========================================================================
  ID3v2 frame content (ordinals 29, 28, 26, 25, 18..16, 13..8, 1)

  Texts are read in any ID3v2 encoding (ISO-8859-1, UTF-16 with or without
  byte-order mark, UTF-8) and handed out in ISO-8859-1, up to their first
  NUL; a text holding a character above U+00FF, a control character or a
  malformed sequence reads as empty or as the part before the fault. Texts
  are written in ISO-8859-1. Reading a compressed or unsynchronised frame
  leaves its data plain in memory; it is still written in its old form at
  the next save.

  Compressed frames are inflated within bounds, so that a small hostile tag
  cannot exhaust memory: a frame whose data would inflate to more than
  SONDRAL_MAX_INFLATED_SIZE bytes (64 MiB), or that claims a larger
  inflated size than its stored bytes can yield (deflate gives at most 1032
  bytes for each stored byte), is not inflated. It is treated exactly as a
  frame whose compressed data is damaged: every function reports it with
  the same result codes and failure values, and it stays compressed.

  All the inflation a tag's reads and saves do between a load (or save) and
  the next one shares one budget: 16 times the tag's size in its file, at
  least 1 MiB, at most SONDRAL_MAX_INFLATED_SIZE; beyond it a frame reads as
  damaged. A comment or link frame that a read looked at and did not choose
  stays compressed, and a frame that could not be inflated is not inflated
  again until the budget grows: calling a read again costs next to nothing.
  A save inflates a compressed frame only to write it plain (within the
  budget, else it stays compressed). A 2.4 compressed frame without a data
  length indicator, or with one of 0, is written as stored, its indicator
  filled in when counting its inflated size (which keeps nothing in memory)
  fits in the budget left, and otherwise left as it came: a save never
  makes a frame worse than it was, and its memory stays bounded by the
  budget.
======================================================================== */

#define SONDRAL_MAX_INFLATED_SIZE 67108864u

/* Text of the first frame with this ID (4 characters, starting with "T",
   not "TXXX"); "" when there is none or it cannot be read. */
SONDRAL_API char *SONDRAL_CALL ID3v2_GetAsciiText(SondralHandle tag, const char *frameId);
/* Replaces the first frame with this ID by text (or appends one); "" deletes
   it. 1 on success; 0 for a refused ID and also when a frame was deleted. */
SONDRAL_API SondralBool SONDRAL_CALL ID3v2_SetAsciiText(SondralHandle tag, const char *frameId,
                                                       const char *text);
/* Appends the frame's data, as held, at the stream's current position.
   0 done, 1 index out of range, 7 the stream is missing or failed,
   -2 NULL handle or internal failure. */
SONDRAL_API int32_t SONDRAL_CALL ID3v2_GetFrameData(SondralHandle tag, int32_t index,
                                                   SondralStream **stream);
/* Writes the whole stream over the frame's data from its first byte on; the
   data grows when needed and never shrinks. 0 done, 1 index out of range,
   4 / 5 / 6 the frame is to be encrypted / compressed / unsynchronised at
   the next save (nothing written), 7 the stream is missing or failed
   (nothing written), -2 NULL handle or internal failure. */
SONDRAL_API int32_t SONDRAL_CALL ID3v2_SetFrameData(SondralHandle tag, int32_t index,
                                                   SondralStream **stream);
/* Appends an APIC frame holding the image file with format 0 or 1 JPEG,
   2 PNG, 3 BMP, 4 GIF. 0, with the tag unchanged, for another format code or
   a file that cannot be read. */
SONDRAL_API SondralBool SONDRAL_CALL ID3v2_AddAlbumPicture(SondralHandle tag,
                                                          const char *pictureFileName,
                                                          int32_t format);
/* Writes the image of picture frame index (0: the first APIC frame) into a
   new file of that name, replacing any file; the file is made empty when
   there is no picture. Returns the format (1 JPEG, 2 PNG, 3 BMP, 4 GIF) or 0
   for another MIME type, no picture or a failure to write. */
SONDRAL_API int32_t SONDRAL_CALL ID3v2_GetAlbumPicture(SondralHandle tag, int32_t index,
                                                      const char *targetFileName);
/* The same into the stream, from its position 0 on; the stream is not
   shortened, and left untouched when there is no picture frame. */
SONDRAL_API int32_t SONDRAL_CALL ID3v2_GetAlbumPictureStream(SondralHandle tag, int32_t index,
                                                            SondralStream *stream);
/* Replaces the first comment with this description (any language) by an
   ISO-8859-1 comment in language "ENG", or appends one; "" deletes it.
   0 done, -1 deleted, -2 NULL handle or internal failure, else the code of
   an earlier comment that could not be read (2, 4, 5, 8, 9). */
SONDRAL_API int32_t SONDRAL_CALL ID3v2_SetCOMM(SondralHandle tag, const char *comment,
                                              const char *description);
/* Text of the first comment with an empty description; NULL for a NULL
   handle. */
SONDRAL_API char *SONDRAL_CALL ID3v2_GetCOMM(SondralHandle tag);
/* Replaces the user link with an empty description, or appends one.
   0 done, 2 empty URL (nothing changed), -2 NULL handle or internal failure,
   else the code of an earlier link that could not be read. */
SONDRAL_API int32_t SONDRAL_CALL ID3v2_SetWXXX(SondralHandle tag, const char *url);
/* URL of the first user link with an empty description; NULL for a NULL
   handle. */
SONDRAL_API char *SONDRAL_CALL ID3v2_GetWXXX(SondralHandle tag);
/* Copies the frame's data, as held, into *buffer (which must hold at least
   ID3v2_GetFrameSize bytes) and its size into *count. 0 done, 1 index out
   of range (*count 0), -2 NULL handle or argument, or internal failure. */
SONDRAL_API int32_t SONDRAL_CALL ID3v2_GetFrameDataP(SondralHandle tag, int32_t index,
                                                    void **buffer, int32_t *count);
/* Writes count bytes over the frame's data as ID3v2_SetFrameData does; the
   same codes. */
SONDRAL_API int32_t SONDRAL_CALL ID3v2_SetFrameDataP(SondralHandle tag, int32_t index,
                                                    const void *buffer, int32_t count);
/* The genre from the TCON frame, in a 30-byte block: a single reference such
   as "(13)" or "13" becomes its name ("Pop"), other text comes back as it
   is, cut to 29 characters; "Unknown" without a TCON frame; NULL for a NULL
   handle. */
SONDRAL_API char *SONDRAL_CALL ID3v2_GetGenre(SondralHandle tag);

#ifdef __cplusplus
}
#endif

#endif /* SONDRAL_H */
