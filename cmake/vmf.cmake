# Project build helpers.
#
# Every folder of runtime/, engine/, native/, framework/ and game/ is one static library whose
# sources are the .cpp files of that folder. Programs link all of them in one rescanned group,
# so libraries may call each other in both directions (the framework's subsystems do).

define_property(GLOBAL PROPERTY VMF_LIBRARIES BRIEF_DOCS "all project libraries" FULL_DOCS "-")

# vmf_library(NAME [DEPS external...] [SOURCES extra...])
function(vmf_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES;INCLUDES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(APPEND srcs ${ARG_SOURCES})
  if(NOT srcs)
    return()  # a folder with no sources
  endif()
  add_library(${name} STATIC ${srcs})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_INCLUDES)
    target_include_directories(${name} PUBLIC ${ARG_INCLUDES})
  endif()
  set_property(GLOBAL APPEND PROPERTY VMF_LIBRARIES ${name})
endfunction()

# Adds every immediate subfolder of DIR that has a CMakeLists.txt.
function(vmf_add_subdirs dir)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# Links every project library into TARGET (rescanned, so order does not matter).
function(vmf_link_all target)
  get_property(libs GLOBAL PROPERTY VMF_LIBRARIES)
  string(REPLACE ";" "," group "${libs}")
  target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${group}>")
endfunction()

# vmf_program(NAME SOURCES...)
function(vmf_program name)
  add_executable(${name} ${ARGN})
  vmf_link_all(${name})
endfunction()

# vmf_test(NAME): one test program from the .cpp files of the current folder.
function(vmf_test name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  vmf_link_all(${name})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE VMF_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VMF_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(labels "")
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  # The engine's and the framework's tests and the game server's (a threaded program of its own)
  # run under ThreadSanitizer.
  if(rel MATCHES "^(engine|framework)/" OR rel STREQUAL "apps/game_server")
    set(labels threads)
    add_dependencies(vmf_thread_tests ${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                       PROPERTIES ENVIRONMENT "VMF_SOURCE_DIR=${CMAKE_SOURCE_DIR}" LABELS "${labels}")
endfunction()
