# Checks the export table of a built Vantrel.dll with `objdump -p`: a DLL of
# the build's width (PE32 for i386, PE32+ for x86-64) that exports exactly
# the expected entry points under their plain names (no leading underscore,
# no @bytes) and imports nothing but Windows system DLLs.
# Arguments: LIBRARY, TOOL (objdump), BITS (4 or 8), NAMES (;-separated).
cmake_policy(VERSION 3.25)

execute_process(COMMAND "${TOOL}" -p "${LIBRARY}" OUTPUT_VARIABLE table RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TOOL} failed on ${LIBRARY}")
endif()

set(failures "")
if(BITS EQUAL 4 AND NOT table MATCHES "file format pei-i386.*\nMagic[\t ]+010b[\t ]+\\(PE32\\)")
  list(APPEND failures "not a 32-bit i386 DLL (PE32)")
elseif(BITS EQUAL 8 AND NOT table MATCHES "file format pei-x86-64.*\nMagic[\t ]+020b[\t ]+\\(PE32\\+\\)")
  list(APPEND failures "not a 64-bit x86-64 DLL (PE32+)")
endif()

string(REGEX MATCHALL "[^\n]+" table_lines "${table}")
set(section "")
set(found "")
foreach(line IN LISTS table_lines)
  if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(section names)
  elseif(line MATCHES "^[^\t ]")
    set(section "")
  elseif(section STREQUAL "names" AND line MATCHES "^\t\\[ *[0-9]+\\] (.+)$")
    list(APPEND found "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^\tDLL Name: (.+)$")
    string(TOLOWER "${CMAKE_MATCH_1}" dll)
    if(NOT dll MATCHES "^(kernel32|msvcrt|user32|advapi32|ntdll|ole32|oleaut32|shell32|shlwapi|comdlg32)\\.dll$")
      list(APPEND failures "imports ${CMAKE_MATCH_1}, which is not a system DLL")
    endif()
  endif()
endforeach()

foreach(name IN LISTS NAMES)
  if(NOT name IN_LIST found)
    list(APPEND failures "missing export ${name}")
  endif()
endforeach()
foreach(name IN LISTS found)
  if(NOT name IN_LIST NAMES)
    list(APPEND failures "unexpected export ${name}")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " report)
  message(FATAL_ERROR "export table of ${LIBRARY}:\n  ${report}")
endif()
list(LENGTH found count)
message(STATUS "export table of ${LIBRARY}: the ${count} entry points, undecorated")
