# Runs an example program (PROGRAM, under EMULATOR when cross-built) twice on
# a copy of SOURCE in WORK: the first run must save the new title, the
# second must load it back from the file. A native build also reads the file
# with mutagen's mid3v2, which must see the same title.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
if(NOT EXISTS ${SOURCE})
  message(FATAL_ERROR "no corpus file ${SOURCE}")
endif()
file(COPY_FILE ${SOURCE} ${WORK}/song.mp3)

function(run_program title expected_old)
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} song.mp3 ${title}
    WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\r" "" out "${out}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "exit ${rc}: ${out}${err}")
  endif()
  if(NOT out MATCHES "old title: ${expected_old}[^\n]*\nnew title: ${title} \\(save result 0x0000\\)\n")
    message(FATAL_ERROR "unexpected output:\n${out}${err}")
  endif()
endfunction()

run_program("Blue Monday" "Caf")
run_program("Second Light" "Blue Monday")

# A missing file is an error, not a new tag.
execute_process(COMMAND ${EMULATOR} ${PROGRAM} missing.mp3 Title
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(rc EQUAL 0 OR EXISTS ${WORK}/missing.mp3)
  message(FATAL_ERROR "a missing file was reported as saved")
endif()

find_program(MID3V2 mid3v2)
if(NOT EMULATOR AND MID3V2)
  execute_process(COMMAND ${MID3V2} -l song.mp3 WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE listing)
  if(NOT listing MATCHES "TIT2=Second Light\n")
    message(FATAL_ERROR "mid3v2 reads another title:\n${listing}")
  endif()
endif()
