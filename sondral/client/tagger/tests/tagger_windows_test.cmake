# sondral-tag.exe with Sondral.dll under Wine: it writes ID3v1 fields that
# eyeD3 (on the host) reads back, prints them, extracts a picture only where
# it may, and fails cleanly for a missing file. Run with -DTAGGER=... -DEMULATOR=... -DDATA=... -DWORK=...
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${DATA}/no-tags.mp3 DESTINATION ${WORK})
set(song ${WORK}/no-tags.mp3)

function(run_tagger expected_status output_variable)
  execute_process(COMMAND ${EMULATOR} ${TAGGER} ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "sondral-tag ${ARGN}: exit ${status}, expected ${expected_status}\n${out}${err}")
  endif()
  set(${output_variable} "${out}${err}" PARENT_SCOPE)
endfunction()

# Fails unless each of the texts after `who` and `text` stands in text.
function(expect_texts who text)
  foreach(expected IN LISTS ARGN)
    string(FIND "${text}" "${expected}" at)
    if(at LESS 0)
      message(FATAL_ERROR "${who} \"${expected}\":\n${text}")
    endif()
  endforeach()
endfunction()

run_tagger(0 ignored --only-v1 -t "Wine Title" -a Someone -n 5 -g Rock ${song})
execute_process(COMMAND eyeD3 -1 --no-color ${song} OUTPUT_VARIABLE eyed3 RESULT_VARIABLE status)
expect_texts("eyeD3 does not read" "${eyed3}" "title: Wine Title" "artist: Someone" "track: 5" "genre: Rock")

run_tagger(0 printed ${song})
expect_texts("sondral-tag does not print" "${printed}" "ID3v1.1" "Title:   Wine Title" "Track:   5" "Genre:   17 Rock")

# Texts come from the UTF-16 command line: ISO-8859-1 is stored as it is,
# anything else is refused (exit 2) and the file is left alone.
run_tagger(0 ignored --only-v2 -t "Café ÿ" -a "Ærø" ${song})
execute_process(COMMAND eyeD3 -2 --no-color ${song} OUTPUT_VARIABLE eyed3 RESULT_VARIABLE status)
expect_texts("eyeD3 does not read" "${eyed3}" "title: Café ÿ" "artist: Ærø")
file(SHA256 ${song} before)
foreach(option_value "-t;Don’t Stop – Live" "-t;10 €" "-A;Œuvre" "-a;日本")
  list(GET option_value 0 option)
  list(GET option_value 1 value)
  run_tagger(2 refused ${option} "${value}" ${song})
  string(FIND "${refused}" "ISO-8859-1" at)
  if(at LESS 0)
    message(FATAL_ERROR "no clear message for ${option} ${value}:\n${refused}")
  endif()
endforeach()
file(SHA256 ${song} after)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "a refused text changed the file")
endif()

# --extract-picture never writes over an existing file without --force, and
# never over the file it reads, whatever the spelling (the volume and file
# index decide).
file(COPY ${DATA}/../../../../exports/tests/peer_files/cover.png DESTINATION ${WORK})
run_tagger(0 ignored --add-picture ${WORK}/cover.png ${song})
file(SHA256 ${song} tagged)
file(WRITE ${WORK}/out.png "mine")
run_tagger(1 refused --extract-picture ${WORK}/out.png ${song})
expect_texts("no clear message for an existing file" "${refused}" "already exists")
file(READ ${WORK}/out.png kept)
if(NOT kept STREQUAL "mine")
  message(FATAL_ERROR "--extract-picture wrote over an existing file without --force")
endif()
run_tagger(0 ignored --extract-picture ${WORK}/out.png --force ${song})
file(SHA256 ${WORK}/out.png extracted)
file(SHA256 ${WORK}/cover.png cover)
if(NOT extracted STREQUAL cover)
  message(FATAL_ERROR "--force did not replace the file with the picture")
endif()
foreach(target ${song} ${WORK}/./no-tags.mp3 ${WORK}/NO-TAGS.MP3)
  run_tagger(1 refused --extract-picture ${target} --force ${song})
  expect_texts("no clear message for the file read" "${refused}" "the file the picture is read from")
endforeach()
file(SHA256 ${song} after)
if(NOT tagged STREQUAL after)
  message(FATAL_ERROR "--extract-picture changed the file it reads")
endif()

run_tagger(1 missing ${WORK}/missing.mp3)
string(FIND "${missing}" "no such file" at)
if(at LESS 0)
  message(FATAL_ERROR "no clear message for a missing file:\n${missing}")
endif()
file(REMOVE_RECURSE ${WORK})
