# clang 14 cannot compile C++20 coroutines with -fsanitize=function together
# with coverage instrumentation ("Cannot represent a difference across
# sections"). Fuzz targets that link code with routines call
# bocce_fuzz_routines_build(<var>): <var> is true when this build's flags
# compile a coroutine. The answer is kept per compiler and flag set.
include_guard(GLOBAL)

function(bocce_fuzz_routines_build out)
  get_property(options DIRECTORY PROPERTY COMPILE_OPTIONS)
  string(MD5 key "${CMAKE_CXX_COMPILER} ${CMAKE_CXX_COMPILER_LAUNCHER} ${CMAKE_CXX_FLAGS} ${options}")
  set(var BOCCE_FUZZ_ROUTINES_${key})
  if(NOT DEFINED ${var})
    set(dir ${CMAKE_BINARY_DIR}/CMakeFiles/fuzz-routines-check)
    file(WRITE ${dir}/routine.cpp [[
#include <coroutine>
struct R { struct promise_type {
  R get_return_object() { return {}; }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() {} }; };
R f() { co_return; }
]])
    set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
    try_compile(ok ${dir}/build ${dir}/routine.cpp
      COMPILE_DEFINITIONS ${options}
      CMAKE_FLAGS "-DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}"
      CXX_STANDARD 20)
    set(${var} ${ok} CACHE INTERNAL "fuzz flags compile coroutines")
  endif()
  set(${out} ${${var}} PARENT_SCOPE)
endfunction()
