# Checks one public header: it includes only standard headers and other public
# headers (never a src/ header), and it compiles alone, as the only include of
# a translation unit, with warnings as errors.
#   cmake -DHEADER=... -DINCLUDE_DIR=... -DCOMPILER=... -DWORK_DIR=... -P check_header.cmake
file(STRINGS "${HEADER}" includes REGEX "^[ \t]*#[ \t]*include")
foreach(line IN LISTS includes)
  if(line MATCHES "\"")
    message(FATAL_ERROR "${HEADER}: a quoted include, which can only reach the library's sources: ${line}")
  endif()
  if(line MATCHES "<(vorlix/[^>]*)>" AND NOT EXISTS "${INCLUDE_DIR}/${CMAKE_MATCH_1}")
    message(FATAL_ERROR "${HEADER}: includes ${CMAKE_MATCH_1}, which is not a public header")
  endif()
endforeach()

# Included from a source file, as users include it: the header itself as the
# main file would draw warnings meant for sources (unused constants).
file(RELATIVE_PATH name "${INCLUDE_DIR}" "${HEADER}")
string(REPLACE "/" "_" source_name "${name}")
set(source "${WORK_DIR}/${source_name}.cpp")
file(WRITE "${source}" "#include <${name}>\n")
execute_process(
    COMMAND "${COMPILER}" -std=c++17 -fsyntax-only -Wall -Wextra -Wpedantic -Werror
            -I "${INCLUDE_DIR}" "${source}"
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${HEADER} does not compile alone:\n${output}")
endif()
