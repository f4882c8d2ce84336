# Records the ABI of libvorlix_graph.so (MODE=record) or compares the built
# library with the recorded one (MODE=check): the types of the public headers
# and every exported symbol, the standard library's types left out. Any
# difference fails, so that an ABI change is a deliberate, reviewed edit.
#   cmake -DMODE=check|record -DLIBRARY=... -DRECORDED=... -DHEADERS=... -DSUPPRESSIONS=...
#         -DABIDW=... -DABIDIFF=... -P abi.cmake
set(record_command "cmake --build --preset release --target record_abi")
if(NOT ABIDW OR NOT EXISTS "${ABIDW}" OR (MODE STREQUAL "check" AND (NOT ABIDIFF OR NOT EXISTS "${ABIDIFF}")))
  message("ABI check skipped: abidw and abidiff (Debian abigail-tools) not found")
  return()
endif()

get_filename_component(build_dir "${LIBRARY}" DIRECTORY)
set(current "${build_dir}/vorlix_graph.current.abi")
execute_process(
    COMMAND "${ABIDW}" --no-corpus-path --no-comp-dir-path --no-show-locs --no-parameter-names
            --type-id-style hash --headers-dir "${HEADERS}" --drop-private-types
            --exported-interfaces-only --suppressions "${SUPPRESSIONS}"
            --out-file "${current}" "${LIBRARY}"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "abidw failed on ${LIBRARY}")
endif()

if(MODE STREQUAL "record")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E copy "${current}" "${RECORDED}")
  message(STATUS "ABI recorded in ${RECORDED}")
  return()
endif()

if(NOT EXISTS "${RECORDED}")
  message(FATAL_ERROR "no recorded ABI at ${RECORDED}: record it with ${record_command}")
endif()
execute_process(COMMAND "${ABIDIFF}" "${RECORDED}" "${current}"
                OUTPUT_VARIABLE report ERROR_VARIABLE report RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the library's ABI differs from ${RECORDED}:\n${report}\n"
                      "When the change is meant, re-record it with ${record_command} "
                      "and commit the file with the change.")
endif()
message(STATUS "ABI unchanged")
