# Sanitizer and fuzzing builds. Only our own code is instrumented; Qt, libpq and the ODBC
# driver come from Debian as they are.
#
# ZAT_SANITIZE: the whole tree (libraries, programs, tests) with AddressSanitizer and
# UndefinedBehaviorSanitizer; any undefined behaviour stops the process.
# ZAT_FUZZ: clang only; the libraries get the fuzzer's coverage hooks and the targets under
# fuzz/ link libFuzzer.
set(ZAT_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)

if(ZAT_SANITIZE AND ZAT_FUZZ)
  message(FATAL_ERROR "ZAT_SANITIZE and ZAT_FUZZ are separate builds; choose one")
endif()

if(ZAT_SANITIZE)
  add_compile_options(${ZAT_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

if(ZAT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZAT_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link ${ZAT_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()
