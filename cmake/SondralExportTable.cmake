# Every list of Sondral's exports, made from its one export table
# (sondral/exports/export_table.txt: "ordinal name argument-bytes" per row).
# Included by the build and by the check of a built library's exports
# (cmake -P), so both read the table the same way.

set(SONDRAL_EXPORT_TABLE_FILE ${CMAKE_CURRENT_LIST_DIR}/../sondral/exports/export_table.txt)
cmake_path(NORMAL_PATH SONDRAL_EXPORT_TABLE_FILE)

# sondral_read_export_table(<variable>): the table's rows, ordinal 60 first,
# each as "ordinal|name|bytes". A table that does not hold exactly the
# ordinals 60 down to 1, each with a distinct name and a stdcall argument
# size, stops the configuration.
function(sondral_read_export_table variable)
  file(STRINGS ${SONDRAL_EXPORT_TABLE_FILE} lines REGEX "^[^#]")
  set(rows "")
  set(names "")
  set(expected 60)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([0-9]+) +([A-Za-z][A-Za-z0-9_]*) +([0-9]+) *$")
      message(FATAL_ERROR "${SONDRAL_EXPORT_TABLE_FILE}: not \"ordinal name bytes\": '${line}'")
    endif()
    set(ordinal ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    set(bytes ${CMAKE_MATCH_3})
    math(EXPR remainder "${bytes} % 4")
    if(NOT ordinal EQUAL expected OR name IN_LIST names OR NOT remainder EQUAL 0)
      message(FATAL_ERROR "${SONDRAL_EXPORT_TABLE_FILE}: row '${line}' breaks the table "
        "(ordinals run from 60 down to 1, names are distinct, bytes are whole stack slots)")
    endif()
    list(APPEND names ${name})
    list(APPEND rows "${ordinal}|${name}|${bytes}")
    math(EXPR expected "${expected} - 1")
  endforeach()
  if(NOT expected EQUAL 0)
    message(FATAL_ERROR "${SONDRAL_EXPORT_TABLE_FILE}: the table stops before ordinal 1")
  endif()
  set(${variable} "${rows}" PARENT_SCOPE)
endfunction()

# sondral_export_file(<kind> <output> [WITHOUT <name>]): writes one list of
# the exports (all of them, or all but <name>) for the build's platform:
#   def         what Sondral.dll is linked with: each name with its ordinal,
#               undecorated; on 32-bit Windows mapped to its stdcall symbol
#               (Name=Name@bytes)
#   import-def  what import libraries are made from (dlltool --kill-at,
#               llvm-dlltool, MSVC's lib /def): on 32-bit Windows the
#               decorated name a caller's object refers to (Name@bytes), on
#               64-bit Windows the name, each with its ordinal
#   map         the GNU ld version script of libsondral.so: the names under
#               the version node SONDRAL_1, every other symbol local
#   list        the client's sondral_export_list.h: SONDRAL_EXPORT(ordinal,
#               name) for each export
# The file is rewritten only when its text changes, and CMake configures
# again when the table changes.
function(sondral_export_file kind output)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "WITHOUT" "")
  sondral_read_export_table(rows)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SONDRAL_EXPORT_TABLE_FILE})
  set(stdcall FALSE)
  if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(stdcall TRUE)
  endif()

  if(kind STREQUAL "def" OR kind STREQUAL "import-def")
    set(text "LIBRARY Sondral.dll\nEXPORTS\n")
  elseif(kind STREQUAL "map")
    string(CONCAT text "/* The exports of libsondral.so.1 under the version node SONDRAL_1, and no\n"
             "   other symbol: whatever the C++ runtime's templates would add stays local.\n"
             "   A later compatible release that adds exports puts them in a new node\n"
             "   (SONDRAL_1.1 { ... } SONDRAL_1;). */\n"
             "SONDRAL_1 {\n  global:\n")
  elseif(kind STREQUAL "list")
    string(CONCAT text "// The 60 exports of the Sondral library in the order of its export\n"
             "// directory, ordinal 60 first: SONDRAL_EXPORT(ordinal, name) once for each.\n"
             "// Include it with SONDRAL_EXPORT defined; it undefines nothing itself.\n"
             "// (Made by the Sondral build from its export table.)\n")
  else()
    message(FATAL_ERROR "sondral_export_file: unknown kind '${kind}'")
  endif()

  foreach(row IN LISTS rows)
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 ordinal)
    list(GET row 1 name)
    list(GET row 2 bytes)
    if(name STREQUAL arg_WITHOUT)
      continue()
    endif()
    if(kind STREQUAL "def" AND stdcall)
      string(APPEND text "  ${name}=${name}@${bytes} @${ordinal}\n")
    elseif(kind STREQUAL "import-def" AND stdcall)
      string(APPEND text "  ${name}@${bytes} @${ordinal}\n")
    elseif(kind STREQUAL "def" OR kind STREQUAL "import-def")
      string(APPEND text "  ${name} @${ordinal}\n")
    elseif(kind STREQUAL "map")
      string(APPEND text "    ${name};\n")
    else()
      string(APPEND text "SONDRAL_EXPORT(${ordinal}, ${name})\n")
    endif()
  endforeach()
  if(kind STREQUAL "map")
    string(APPEND text "  local:\n    *;\n};\n")
  endif()
  set(old "")
  if(EXISTS ${output})
    file(READ ${output} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${output} "${text}")
  endif()
endfunction()
