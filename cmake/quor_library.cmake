# The layer table, tools/layers.txt, read once (see quor_layer_table.cmake):
# each layer builds only on layers listed above it, so no dependency can
# point up.
include(${CMAKE_CURRENT_LIST_DIR}/quor_layer_table.cmake)
quor_read_layer_table(${CMAKE_SOURCE_DIR}/tools/layers.txt)

# quor_layer(LAYER): the library of one layer of the table, from every .cpp
# and .h of its folder, linked to the layers it builds on. main.cpp belongs
# to an executable, not to the library. A layer with no sources yet becomes
# an interface library, so dependants still link.
function(quor_layer layer)
  if(NOT layer IN_LIST QUOR_LAYERS)
    message(FATAL_ERROR "quor_layer: ${layer} is no layer of tools/layers.txt")
  endif()
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT folder STREQUAL QUOR_LAYER_FOLDER_${layer})
    message(FATAL_ERROR "quor_layer: ${layer} lives in ${QUOR_LAYER_FOLDER_${layer}}/, not in ${folder}/")
  endif()
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)

  set(lib_files ${files})
  list(FILTER lib_files EXCLUDE REGEX "/main\\.cpp$")
  set(srcs ${lib_files})
  list(FILTER srcs INCLUDE REGEX "\\.cpp$")
  if(srcs)
    add_library(${layer} STATIC ${lib_files})
    target_include_directories(${layer} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${layer} PUBLIC ${QUOR_LAYER_USES_${layer}})
  else()
    add_library(${layer} INTERFACE)
    target_include_directories(${layer} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${layer} INTERFACE ${QUOR_LAYER_USES_${layer}})
  endif()
endfunction()

# quor_write_layer_files(DIR): once every layer exists, what
# tools/check-layers reads: DIR/layer_table.txt, the layer table.
function(quor_write_layer_files dir)
  foreach(layer IN LISTS QUOR_LAYERS)
    if(NOT TARGET ${layer})
      message(FATAL_ERROR "tools/layers.txt names ${layer}, but ${QUOR_LAYER_FOLDER_${layer}}/CMakeLists.txt does not make it")
    endif()
  endforeach()
  quor_write_layer_table(${dir}/layer_table.txt)
endfunction()

# quor_folder_tests(FOLDER LIBS ... [SLOW NAME...]): one GoogleTest
# executable test_FOLDER from tests/FOLDER/*.cpp, registered with ctest.
# SLOW names test suites (Suite, Prefix/Suite) or single tests (Suite.Test)
# that take the label `slow`, so that `ctest -LE slow` leaves them out; a
# SLOW name that matches no test stops ctest, so a renamed test cannot
# slip out of the label unnoticed.
function(quor_folder_tests folder)
  cmake_parse_arguments(ARG "" "" "LIBS;SLOW" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${folder} ${srcs})
  target_link_libraries(test_${folder} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  target_compile_definitions(test_${folder} PRIVATE
    QUOR_BIN_DIR="${QUOR_BIN_DIR}/"
    QUOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}/"
    QUOR_DATA_DIR="${CMAKE_SOURCE_DIR}/data/")
  add_dependencies(test_${folder} quor_data)
  foreach(prog quor destchk radiosim)
    if(TARGET ${prog})
      add_dependencies(test_${folder} ${prog})
    endif()
  endforeach()
  # Transfers keep a service log in the user's state directory: the tests
  # keep theirs in the build tree.
  gtest_discover_tests(test_${folder} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600
    ENVIRONMENT "XDG_STATE_HOME=${CMAKE_BINARY_DIR}/test-state")
  if(ARG_SLOW)
    # The tests are known only once discovered: a file ctest reads after the
    # discovered list labels those whose names begin with a SLOW name (and
    # checks nothing while the program is not built yet).
    set(labels ${CMAKE_CURRENT_BINARY_DIR}/test_${folder}_labels.cmake)
    file(WRITE ${labels}
      "set(slow \"${ARG_SLOW}\")\n"
      "foreach(s IN LISTS slow)\n"
      "  set(found FALSE)\n"
      "  foreach(t IN LISTS test_${folder}_TESTS)\n"
      "    string(FIND \"\${t}.\" \"\${s}.\" at)\n"
      "    if(at EQUAL 0)\n"
      "      set_tests_properties(\"\${t}\" PROPERTIES LABELS slow)\n"
      "      set(found TRUE)\n"
      "    endif()\n"
      "  endforeach()\n"
      "  if(test_${folder}_TESTS AND NOT found)\n"
      "    message(FATAL_ERROR \"test_${folder}: the slow name \${s} matches no test\")\n"
      "  endif()\n"
      "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels})
  endif()
endfunction()
