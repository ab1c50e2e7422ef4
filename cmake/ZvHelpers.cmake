# Shared build settings for every target of the project.

if(CMAKE_CXX_COMPILER_LAUNCHER STREQUAL "")
  unset(CMAKE_CXX_COMPILER_LAUNCHER)
endif()
if(NOT DEFINED CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(ZV_CCACHE ccache)
  if(ZV_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${ZV_CCACHE})
  endif()
endif()

function(zv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(ZV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# zv_library(<name> [WIDGETS] SOURCES ... [LIBS ...])
# Logic libraries link Qt6::Core at most; only *_ui libraries and the shell
# may ask for WIDGETS (Qt widgets and the chart library).
function(zv_library name)
  cmake_parse_arguments(ARG "WIDGETS" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_LIBS})
  if(ARG_WIDGETS)
    if(NOT (name MATCHES "_ui$" OR name STREQUAL "shell"))
      message(FATAL_ERROR "${name}: only *_ui targets and shell may link widgets")
    endif()
    target_link_libraries(${name} PUBLIC Qt6::Gui Qt6::Widgets QCustomPlotQt6::QCustomPlotQt6)
  else()
    foreach(lib IN LISTS ARG_LIBS)
      if(lib MATCHES "Widgets|QCustomPlot|Qt6::Gui|_ui$" OR lib STREQUAL "shell")
        message(FATAL_ERROR "${name}: a logic library must not link ${lib}")
      endif()
    endforeach()
  endif()
  zv_warnings(${name})
endfunction()

# zv_test(<name> SOURCES ... LIBS ...): one GoogleTest executable, every test
# registered with CTest and run with the offscreen platform.
function(zv_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} test_common GTest::gtest GTest::gmock
    Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  zv_warnings(${name})
  # Parameterised cases are named by their generators; NO_PRETTY_VALUES keeps gtest's
  # printout of the parameter out of the test name.
  gtest_discover_tests(${name}
    NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENV}" TIMEOUT 300)
endfunction()

# zv_fuzz_target(<name> SOURCES ... LIBS ... CORPUS <dir>): a libFuzzer target
# (fuzz preset, clang). The preset instruments every library it links; the target
# adds libFuzzer's main. Each target is listed with its corpus in
# ${CMAKE_BINARY_DIR}/fuzz_targets.txt for scripts/fuzz, and built by fuzz_targets.
function(zv_fuzz_target name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT (ZV_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  zv_warnings(${name})
  if(NOT TARGET fuzz_targets)
    add_custom_target(fuzz_targets)
  endif()
  add_dependencies(fuzz_targets ${name})
  set_property(GLOBAL APPEND PROPERTY ZV_FUZZ_LIST "$<TARGET_FILE:${name}> ${ARG_CORPUS}")
endfunction()

# Writes the list of fuzz targets; called once at the end of the top-level file.
function(zv_write_fuzz_list)
  get_property(list GLOBAL PROPERTY ZV_FUZZ_LIST)
  list(JOIN list "\n" text)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz_targets.txt CONTENT "${text}\n")
endfunction()

# zv_assert_headless(<target>): the target and everything it links, transitively, stay
# clear of Qt Gui, Qt Widgets, QCustomPlot, *_ui libraries and the shell. Checked at
# configure time; a test checks the linked binary as well.
function(_zv_collect_links target out)
  set(seen ${${out}})
  get_target_property(direct ${target} LINK_LIBRARIES)
  get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
  foreach(lib IN LISTS direct iface)
    if(NOT lib OR lib MATCHES "-NOTFOUND$" OR lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    if(TARGET ${lib})
      get_target_property(aliased ${lib} ALIASED_TARGET)
      if(aliased)
        set(lib ${aliased})
      endif()
      _zv_collect_links(${lib} seen)
    endif()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(zv_assert_headless target)
  set(all "")
  _zv_collect_links(${target} all)
  foreach(lib IN LISTS all)
    if(lib MATCHES "Widgets|QCustomPlot|Qt6::Gui|^Qt6::PrintSupport|_ui$" OR lib STREQUAL "shell")
      message(FATAL_ERROR "${target} must run without a display, but links ${lib}")
    endif()
  endforeach()
endfunction()
