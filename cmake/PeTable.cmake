# pe_table(LIBRARY TOOL BITS SYSTEM_DLLS LINES_VAR FAILURES_VAR), for the
# export-table checks run with `cmake -P`: reads the DLL's headers with
# `TOOL -p` (objdump) and appends to FAILURES_VAR what is wrong with it as a
# Windows DLL: not of the build's width (BITS 4: PE32 for i386, BITS 8: PE32+
# for x86-64), or an import of a DLL that SYSTEM_DLLS (a regular expression
# of lower-case names without ".dll") does not match. LINES_VAR gets the
# table's lines for the caller's own reading of the exports.
function(pe_table library tool bits system_dlls lines_var failures_var)
  execute_process(COMMAND "${tool}" -p "${library}" OUTPUT_VARIABLE table RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${tool} failed on ${library}")
  endif()
  set(failures "${${failures_var}}")
  if(bits EQUAL 4 AND NOT table MATCHES "file format pei-i386.*\nMagic[\t ]+010b[\t ]+\\(PE32\\)")
    list(APPEND failures "not a 32-bit i386 DLL (PE32)")
  elseif(bits EQUAL 8 AND NOT table MATCHES "file format pei-x86-64.*\nMagic[\t ]+020b[\t ]+\\(PE32\\+\\)")
    list(APPEND failures "not a 64-bit x86-64 DLL (PE32+)")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${table}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^\tDLL Name: (.+)$")
      set(imported "${CMAKE_MATCH_1}")
      string(TOLOWER "${imported}" dll)
      if(NOT dll MATCHES "^(${system_dlls})\\.dll$")
        list(APPEND failures "imports ${imported}, which is not a system DLL")
      endif()
    endif()
  endforeach()
  set(${lines_var} "${lines}" PARENT_SCOPE)
  set(${failures_var} "${failures}" PARENT_SCOPE)
endfunction()
