# quor_folder_library(NAME DEPS ...): one static library from the .cpp files of
# the calling folder (main.cpp excluded: it belongs to an executable). A folder
# with no sources yet becomes an interface library, so dependants still link.
function(quor_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# quor_folder_tests(FOLDER LIBS ...): one GoogleTest executable test_FOLDER
# from tests/FOLDER/*.cpp, registered with ctest.
function(quor_folder_tests folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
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
endfunction()
