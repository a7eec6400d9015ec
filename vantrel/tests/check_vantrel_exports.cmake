# Checks the export table of a built Vantrel.dll with `objdump -p`: a DLL of
# the build's width (PE32 for i386, PE32+ for x86-64) that exports exactly
# the expected entry points under their plain names (no leading underscore,
# no @bytes) and imports nothing but Windows system DLLs.
# Arguments: LIBRARY, TOOL (objdump), BITS (4 or 8), NAMES (comma-separated).
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/PeTable.cmake)
string(REPLACE "," ";" NAMES "${NAMES}")

set(failures "")
pe_table("${LIBRARY}" "${TOOL}" "${BITS}"
  "kernel32|msvcrt|user32|advapi32|ntdll|ole32|oleaut32|shell32|shlwapi|comdlg32" table_lines failures)
set(section "")
set(found "")
foreach(line IN LISTS table_lines)
  if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(section names)
  elseif(line MATCHES "^[^\t ]")
    set(section "")
  elseif(section STREQUAL "names" AND line MATCHES "^\t\\[ *[0-9]+\\] (.+)$")
    list(APPEND found "${CMAKE_MATCH_1}")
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
