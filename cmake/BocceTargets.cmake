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

# bocce_library(<target> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# The include root is the repository root, so headers are included as
# "engine/core/GameObject.h" or "src/foundation/Xa.h".
function(bocce_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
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
