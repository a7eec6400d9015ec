# sondral-tag.exe with Sondral.dll under Wine: it writes ID3v1 fields that
# eyeD3 (on the host) reads back, prints them, and fails cleanly for a
# missing file. Run with -DTAGGER=... -DEMULATOR=... -DDATA=... -DWORK=...
# and -DSMOKE=ON for the write and its read-back only (one start of Wine).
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

run_tagger(0 ignored --only-v1 -t "Wine Title" -a Someone -n 5 -g Rock ${song})
execute_process(COMMAND eyeD3 -1 --no-color ${song} OUTPUT_VARIABLE eyed3 RESULT_VARIABLE status)
foreach(expected "title: Wine Title" "artist: Someone" "track: 5" "genre: Rock")
  string(FIND "${eyed3}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "eyeD3 does not read \"${expected}\":\n${eyed3}")
  endif()
endforeach()

if(SMOKE)
  file(REMOVE_RECURSE ${WORK})
  return()
endif()

run_tagger(0 printed ${song})
foreach(expected "ID3v1.1" "Title:   Wine Title" "Track:   5" "Genre:   17 Rock")
  string(FIND "${printed}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "sondral-tag does not print \"${expected}\":\n${printed}")
  endif()
endforeach()

run_tagger(1 missing ${WORK}/missing.mp3)
string(FIND "${missing}" "no such file" at)
if(at LESS 0)
  message(FATAL_ERROR "no clear message for a missing file:\n${missing}")
endif()
file(REMOVE_RECURSE ${WORK})
