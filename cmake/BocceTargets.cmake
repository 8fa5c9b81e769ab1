# Shared helpers: every folder of engine/ and src/ is one static library.

set(BOCCE_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(BOCCE_WERROR)
  list(APPEND BOCCE_WARNINGS -Werror)
endif()
# g++ 12 at -O2 and above reports memcpy overlaps and bounds inside
# libstdc++'s own string and algorithm code that cannot happen (known false
# positives of its middle-end); they are kept off in optimised builds only.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  list(APPEND BOCCE_WARNINGS -Wno-restrict -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
endif()

# Linking: lld when it is there (scripts/deps.sh installs it). The test
# programs link large static libraries with their debug info, which GNU ld
# reads several times slower; without lld the default linker is kept.
option(BOCCE_USE_LLD "Link with lld when the compiler can use it" ON)
if(BOCCE_USE_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" BOCCE_HAVE_LLD)
  if(BOCCE_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

if(BOCCE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(BOCCE_SANITIZE_THREAD)
  if(BOCCE_SANITIZE)
    message(FATAL_ERROR "BOCCE_SANITIZE_THREAD and BOCCE_SANITIZE cannot be combined")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  # The sanitizer cannot follow stand-alone fences; Asio's handler fences
  # are redundant beside its scheduler's lock, which the sanitizer sees.
  add_compile_definitions(BOOST_ASIO_DISABLE_FENCED_BLOCK)
  add_link_options(-fsanitize=thread)
endif()

if(BOCCE_FUZZ_ONLY)
  # Coverage instrumentation everywhere, so the fuzzer sees into the libraries.
  # clang 14 cannot emit coroutines with the function sanitizer and coverage
  # together, so that one check stays off in fuzz builds.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds every immediate sub-folder holding a CMakeLists.txt, in name order.
function(bocce_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# bocce_layers(<layer>...): the build order of the libraries, lowest first.
# A library names its layer where it is defined (bocce_library's LAYER) and
# may link and include only its own layer and those before it; programs sit
# above every layer. scripts/check-layers.sh reads the manifest that the end
# of the configure writes ("bocce-layers.txt" in the build folder).
function(bocce_layers)
  get_property(known GLOBAL PROPERTY BOCCE_LAYER_ORDER SET)
  if(known)
    message(FATAL_ERROR "bocce_layers: the layer order is declared once")
  endif()
  set_property(GLOBAL PROPERTY BOCCE_LAYER_ORDER ${ARGN})
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL bocce_write_layer_manifest)
endfunction()

function(_bocce_collect_targets dir out)
  get_property(here DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _bocce_collect_targets(${sub} below)
    list(APPEND here ${below})
  endforeach()
  set(${out} ${here} PARENT_SCOPE)
endfunction()

# One line per fact: "layer <name>", "library <target> <layer> <folder>",
# "program <target> <folder>", "source|header|link <target> <value>".
function(bocce_write_layer_manifest)
  get_property(order GLOBAL PROPERTY BOCCE_LAYER_ORDER)
  set(text "")
  foreach(layer IN LISTS order)
    string(APPEND text "layer ${layer}\n")
  endforeach()
  _bocce_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(dir ${t} SOURCE_DIR)
    get_target_property(layer ${t} BOCCE_LAYER)
    if(layer)
      string(APPEND text "library ${t} ${layer} ${dir}\n")
    elseif(type STREQUAL "EXECUTABLE")
      string(APPEND text "program ${t} ${dir}\n")
    else()
      # Caught by the check: a library of ours outside the layer order.
      string(APPEND text "library ${t} - ${dir}\n")
    endif()
    foreach(kind source header link)
      if(kind STREQUAL "source")
        get_target_property(values ${t} SOURCES)
      elseif(kind STREQUAL "header")
        get_target_property(values ${t} BOCCE_HEADERS)
      else()
        get_target_property(values ${t} LINK_LIBRARIES)
      endif()
      if(NOT values)
        continue()
      endif()
      foreach(v IN LISTS values)
        if(NOT v MATCHES "^\\$<")
          string(APPEND text "${kind} ${t} ${v}\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/bocce-layers.txt "${text}")
endfunction()

# bocce_library(<target> LAYER <layer> SOURCES ... [HEADERS ...]
#               [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# The include root is the repository root, so headers are included as
# "engine/core/GameObject.h" or "src/foundation/Xa.h". A header belongs to
# the library that compiles its same-named source; a header without one
# belongs to the highest library of its folder unless another library of
# that folder names it in HEADERS.
function(bocce_library target)
  cmake_parse_arguments(ARG "" "LAYER" "SOURCES;HEADERS;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  get_property(order GLOBAL PROPERTY BOCCE_LAYER_ORDER)
  if(NOT ARG_LAYER)
    message(FATAL_ERROR "bocce_library(${target}): no LAYER (one of: ${order})")
  endif()
  if(NOT ARG_LAYER IN_LIST order)
    message(FATAL_ERROR "bocce_library(${target}): LAYER ${ARG_LAYER} is not in bocce_layers (${order})")
  endif()
  add_library(${target} STATIC ${ARG_SOURCES} ${ARG_HEADERS})
  set_target_properties(${target} PROPERTIES BOCCE_LAYER ${ARG_LAYER} BOCCE_HEADERS "${ARG_HEADERS}")
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${BOCCE_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  if(BOCCE_FUZZ_ONLY)
    # A fuzz build makes only the fuzz targets and what they link.
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL TRUE)
  endif()
endfunction()

# bocce_test(<target> SOURCES ... DEPS ...): one GoogleTest binary, run by ctest.
function(bocce_test target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${BOCCE_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main Threads::Threads)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  if(BOCCE_SANITIZE_THREAD)
    # The thread sanitizer runs code five to fifteen times slower.
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 3")
  endif()
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
  set_tests_properties(${target} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "BOCCE_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# bocce_bench(<target> SOURCES ... DEPS ...): a Google Benchmark program (not run by ctest).
function(bocce_bench target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${BOCCE_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark Threads::Threads)
endfunction()

# bocce_fuzz(<target> SOURCES ... DEPS ...): a libFuzzer target (clang only).
function(bocce_fuzz target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  # Line tables (-g1) are all a crash report's stack trace needs.
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize=function -g1 -O1)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
endfunction()
