// The ID3v1 exports: thin wrappers over Tid3tag and the genre list. None of
// them lets an exception out; each answers a null handle without touching
// memory.
#include <new>
#include <string>

#include "ensure_file_exists.h"
#include "id3v1/genre_list.h"
#include "id3v1/id3tag.h"
#include "sondral.h"
#include "tag_handle.h"

namespace {

using sondral::Tid3tag;
using Handle = sondral::TagHandle<Tid3tag>;

// Null for a handle FromHandle does not accept; each export then returns its fixed value without
// touching the tag.
Handle *Get(SondralHandle tag) {
  return sondral::FromHandle<Tid3tag>(tag);
}

std::string TextIn(const char *text) {
  return text ? std::string(text) : std::string();
}

char *EmptyText() {
  static char empty[1] = "";
  return empty;
}

// A text-out block holding field up to its first zero byte.
char *TextOut(SondralHandle tag, std::string Tid3tag::*field) {
  Handle *handle = Get(tag);
  // A null handle or any exception gives the shared static empty text rather than null.
  if (!handle) return EmptyText();
  try {
    const std::string &text = handle->tag.*field;
    return handle->texts.Hand(std::string_view(text.c_str()));
  } catch (...) {
    return EmptyText();
  }
}

// The setters return nothing, so a null handle or an exception is dropped without any report to
// the client.
void SetText(SondralHandle tag, void (Tid3tag::*setter)(const std::string &), const char *text) {
  Handle *handle = Get(tag);
  if (!handle) return;
  try {
    (handle->tag.*setter)(TextIn(text));
  } catch (...) {
  }
}

// Keeps the low 8 bits of the two's-complement value: 256 gives 0, 274 gives 18 and -1 gives 255.
uint8_t LowByte(int32_t value) {
  return static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFF);
}

}  // namespace

extern "C" {

SondralHandle SONDRAL_CALL ID3v1_Create(void) {
  // The nothrow new gives null when memory runs out, and the client receives that null as its
  // handle.
  return new (std::nothrow) Handle();
}

SondralBool SONDRAL_CALL ID3v1_Free(SondralHandle tag) {
  try {
    // When Get yields null, delete does nothing and 1 is still returned.
    delete Get(tag);
    return 1;
  } catch (...) {
    return 0;
  }
}

SondralBool SONDRAL_CALL ID3v1_Load(SondralHandle tag, const char *fileName) {
  Handle *handle = Get(tag);
  if (!handle) return 0;
  try {
    // Only kId3v1Ok counts as success; every other load code becomes 0.
    return handle->tag.LoadTag(TextIn(fileName)) == sondral::kId3v1Ok;
  } catch (...) {
    return 0;
  }
}

SondralBool SONDRAL_CALL ID3v1_Save(SondralHandle tag, const char *fileName) {
  Handle *handle = Get(tag);
  if (!handle) return 0;
  try {
    // Called before SaveTag so that a save to a name with no file creates that file first.
    sondral::EnsureFileExists(fileName);
    return handle->tag.SaveTag(TextIn(fileName)) == sondral::kId3v1Ok;
  } catch (...) {
    return 0;
  }
}

int32_t SONDRAL_CALL ID3v1_Kill(SondralHandle tag) {
  Handle *handle = Get(tag);
  // Unlike the other exports, this returns a tag result code: file-not-found for a null handle, an
  // I/O error for an exception, and KillTag's own code otherwise.
  if (!handle) return sondral::kId3v1FileNotFound;
  try {
    return handle->tag.KillTag();
  } catch (...) {
    return sondral::kId3v1IoError;
  }
}

char *SONDRAL_CALL ID3v1_GetTitle(SondralHandle tag) {
  return TextOut(tag, &Tid3tag::Title);
}

void SONDRAL_CALL ID3v1_SetTitle(SondralHandle tag, const char *title) {
  SetText(tag, &Tid3tag::SetTitle, title);
}

char *SONDRAL_CALL ID3v1_GetArtist(SondralHandle tag) {
  return TextOut(tag, &Tid3tag::Artist);
}

void SONDRAL_CALL ID3v1_SetArtist(SondralHandle tag, const char *artist) {
  SetText(tag, &Tid3tag::SetArtist, artist);
}

char *SONDRAL_CALL ID3v1_GetAlbum(SondralHandle tag) {
  return TextOut(tag, &Tid3tag::Album);
}

void SONDRAL_CALL ID3v1_SetAlbum(SondralHandle tag, const char *album) {
  SetText(tag, &Tid3tag::SetAlbum, album);
}

char *SONDRAL_CALL ID3v1_GetYear(SondralHandle tag) {
  return TextOut(tag, &Tid3tag::Year);
}

void SONDRAL_CALL ID3v1_SetYear(SondralHandle tag, const char *year) {
  SetText(tag, &Tid3tag::SetYear, year);
}

char *SONDRAL_CALL ID3v1_GetComment(SondralHandle tag) {
  return TextOut(tag, &Tid3tag::Comment);
}

void SONDRAL_CALL ID3v1_SetComment(SondralHandle tag, const char *comment) {
  SetText(tag, &Tid3tag::SetComment, comment);
}

int32_t SONDRAL_CALL ID3v1_GetTrack(SondralHandle tag) {
  Handle *handle = Get(tag);
  // 0 for a null handle.
  return handle ? handle->tag.Track : 0;
}

void SONDRAL_CALL ID3v1_SetTrack(SondralHandle tag, int32_t track) {
  // Only the low byte of track is stored, through SetTrack.
  if (Handle *handle = Get(tag)) handle->tag.SetTrack(LowByte(track));
}

int32_t SONDRAL_CALL ID3v1_GetGenre(SondralHandle tag) {
  Handle *handle = Get(tag);
  return handle ? handle->tag.Genre : 0;
}

void SONDRAL_CALL ID3v1_SetGenre(SondralHandle tag, int32_t genre) {
  // The genre byte is assigned directly, without a setter, so both 255 and -1 store 255.
  if (Handle *handle = Get(tag)) handle->tag.Genre = LowByte(genre);
}

const char *SONDRAL_CALL ID3v1_GenreByte2Text(int32_t position) {
  // A position above 255 wraps: 274 reads the name of byte 18.
  return sondral::GenreListName(LowByte(position));
}

SondralBool SONDRAL_CALL ID3v1_Rev1(SondralHandle tag) {
  Handle *handle = Get(tag);
  // 0 for a null handle as well as for a tag whose Rev1 is false.
  return handle && handle->tag.Rev1 ? 1 : 0;
}

// Both genre mappings, this one and the next, take only the low byte of their argument.
int32_t SONDRAL_CALL ID3v1_GenreListToData(int32_t position) {
  return sondral::GenreListToData(LowByte(position));
}

int32_t SONDRAL_CALL ID3v1_GenreDataToList(int32_t genre) {
  return sondral::GenreDataToList(LowByte(genre));
}

}  // extern "C"
