# suite_library(NAME DEPS ...): one static library from every source below the current folder.
function(suite_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/platform)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# suite_app(EXE LIBRARY LIB DEPS ...): an app is a library of all its sources
# but main.cpp, plus a thin executable in bin/EXE/ with its Resources beside it.
# Sources may sit in nested folders (names with spaces included).
function(suite_app exe)
  cmake_parse_arguments(ARG "" "LIBRARY" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${ARG_LIBRARY} STATIC ${sources})
  target_include_directories(${ARG_LIBRARY} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform)
  target_link_libraries(${ARG_LIBRARY} PUBLIC ${ARG_DEPS})
  # Until its entry point lands, an app is its library alone.
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    return()
  endif()
  add_executable(${exe} ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  target_link_libraries(${exe} PRIVATE ${ARG_LIBRARY})
  set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/${exe})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/Resources)
    add_custom_command(TARGET ${exe} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/Resources
              ${CMAKE_BINARY_DIR}/bin/${exe}/Resources)
  endif()
endfunction()

# suite_tests(PREFIX DEPS ... [OUTPUT_DIR DIR]): the *_test.cpp files of each
# folder below the current one make one test executable, PREFIX_<folder>_tests
# (PREFIX_tests for the current folder itself), so a folder's suites link
# once. A file whose PREFIX_<stem>_test is listed in SUITE_THREADED_TESTS gets
# an executable of its own, which the tsan preset builds and runs alone.
# CTest still runs every test in a process of its own. OUTPUT_DIR puts the
# executables beside an app whose plug-ins load from there.
function(suite_tests prefix)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB_RECURSE support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  set(groups "")
  foreach(test ${tests})
    get_filename_component(stem ${test} NAME_WE)
    string(REGEX REPLACE "_test$" "" stem ${stem})
    set(single ${prefix}_${stem}_test)
    if(single IN_LIST SUITE_THREADED_TESTS)
      _suite_test_executable(${single} "${ARG_DEPS}" "${ARG_OUTPUT_DIR}" threaded ${test} ${support})
      continue()
    endif()
    get_filename_component(dir ${test} DIRECTORY)
    file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${dir})
    string(REPLACE "/" "_" group "${relative}")
    string(REPLACE " " "_" group "${group}")
    if(group STREQUAL "")
      set(group ${prefix}_tests)
    else()
      set(group ${prefix}_${group}_tests)
    endif()
    if(NOT group IN_LIST groups)
      list(APPEND groups ${group})
      set(files_${group} "")
    endif()
    list(APPEND files_${group} ${test})
  endforeach()
  foreach(group ${groups})
    _suite_test_executable(${group} "${ARG_DEPS}" "${ARG_OUTPUT_DIR}" "" ${files_${group}} ${support})
  endforeach()
endfunction()

function(_suite_test_executable target deps output_dir label)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE ${deps} test_support GTest::gmock)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  if(output_dir)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${output_dir})
  endif()
  set(labels "")
  if(label)
    set(labels LABELS ${label})
  endif()
  # Listing a suite's tests can take seconds on a busy machine or under a
  # sanitizer; the default of 5 s fails whole suites there.
  # The labels go first: the environment's list is split into the
  # properties that follow it.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ${labels}
               ENVIRONMENT "SUITE_SOURCE_DIR=${CMAKE_SOURCE_DIR};SUITE_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# suite_compile_against(TARGET LIB): TARGET compiles with LIB's headers (and
# those of everything LIB uses) without linking LIB. For the libraries that
# apps load at run time: their references to LIB bind to the loading
# executable's copy (see suite_runtime_library_host), never to one of their own.
function(_suite_usage_requirements item out_includes out_definitions)
  set(includes ${${out_includes}})
  set(definitions ${${out_definitions}})
  if(TARGET ${item})
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      set(item ${aliased})
    endif()
    list(APPEND includes "$<TARGET_PROPERTY:${item},INTERFACE_INCLUDE_DIRECTORIES>")
    list(APPEND definitions "$<TARGET_PROPERTY:${item},INTERFACE_COMPILE_DEFINITIONS>")
    get_target_property(uses ${item} INTERFACE_LINK_LIBRARIES)
    if(uses)
      foreach(use ${uses})
        if(NOT use MATCHES "^\\$<" AND NOT "${use}" IN_LIST _suite_seen)
          list(APPEND _suite_seen ${use})
          set(_suite_seen ${_suite_seen} PARENT_SCOPE)
          _suite_usage_requirements(${use} includes definitions)
        endif()
      endforeach()
    endif()
  endif()
  set(${out_includes} ${includes} PARENT_SCOPE)
  set(${out_definitions} ${definitions} PARENT_SCOPE)
  set(_suite_seen ${_suite_seen} PARENT_SCOPE)
endfunction()

function(suite_compile_against target lib)
  set(_suite_seen "")
  set(includes "")
  set(definitions "")
  _suite_usage_requirements(${lib} includes definitions)
  target_include_directories(${target} PRIVATE ${includes})
  target_compile_definitions(${target} PRIVATE ${definitions})
endfunction()

# suite_runtime_library_host(TARGET): an executable that loads our run-time
# libraries (deviceconfig, storepage, sos). It exports its symbols and carries all
# of base, gfx and ui, so whatever a library refers to binds to this one copy
# (one application, one main queue, one data folder) at load time.
function(suite_runtime_library_host target)
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  target_link_options(${target} PRIVATE
    "LINKER:--whole-archive" "$<TARGET_FILE:ui>" "$<TARGET_FILE:gfx>" "$<TARGET_FILE:base>"
    "LINKER:--no-whole-archive")
  target_link_libraries(${target} PRIVATE ui gfx base)
  foreach(library deviceconfig storepage sos appicons)
    if(TARGET ${library})
      add_dependencies(${target} ${library})
    endif()
  endforeach()
endfunction()
