# Installs BUILD_DIR into WORK_DIR/prefix, builds examples/consumer against it
# (MODE find_package or pkg_config) and checks what it prints for two examples.
function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGV}")
    message(FATAL_ERROR "failed (${status}): ${command}\n${output}")
  endif()
  set(run_output "${output}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

foreach(expected include/vorlix/graph/simple_graph.hpp ${LIBDIR}/libvorlix_graph.so
        ${LIBDIR}/cmake/vorlix_graph/vorlix_graph-config-version.cmake
        ${LIBDIR}/pkgconfig/vorlix_graph.pc bin/vorlix-graph)
  if(NOT EXISTS ${prefix}/${expected})
    message(FATAL_ERROR "not installed: ${expected}")
  endif()
endforeach()
# Only the public headers are installed.
file(GLOB_RECURSE installed_headers RELATIVE ${prefix}/include ${prefix}/include/*)
file(GLOB_RECURSE public_headers RELATIVE ${SOURCE_DIR}/include ${SOURCE_DIR}/include/*)
if(NOT installed_headers STREQUAL public_headers)
  message(FATAL_ERROR "installed headers differ:\n${installed_headers}\n${public_headers}")
endif()

set(consumer ${WORK_DIR}/consumer)
if(MODE STREQUAL "find_package")
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/consumer -B ${WORK_DIR}/build
      -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX}
      "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}")
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
  set(consumer ${WORK_DIR}/build/consumer)
else()
  set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
  run(pkg-config --cflags --libs vorlix_graph)
  string(STRIP "${run_output}" flags)
  # Plain paths, without "pkgconfig/../..".
  if(NOT flags STREQUAL "-I${prefix}/include -L${prefix}/${LIBDIR} -lvorlix_graph")
    message(FATAL_ERROR "unexpected pkg-config flags: ${flags}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  separate_arguments(compile_flags UNIX_COMMAND "${CXX_FLAGS} ${LINKER_FLAGS}")
  run(${CXX} -std=c++17 ${compile_flags} ${SOURCE_DIR}/examples/consumer/main.cpp ${flags}
      -Wl,-rpath,${prefix}/${LIBDIR} -o ${consumer})
endif()

run(${consumer} ${SOURCE_DIR}/examples/small.graphml)
if(NOT run_output STREQUAL "undirected, 3 vertices, 3 edges\n")
  message(FATAL_ERROR "unexpected output: ${run_output}")
endif()
run(${consumer} ${SOURCE_DIR}/examples/pipeline.dot)
if(NOT run_output STREQUAL "directed, 6 vertices, 6 edges\n")
  message(FATAL_ERROR "unexpected output: ${run_output}")
endif()
message(STATUS "consumer built with ${MODE} and run against ${prefix}")
