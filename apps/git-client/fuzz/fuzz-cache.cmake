# Initial cache of the fuzzing build (cmake -C): libFuzzer needs clang, and every library is
# instrumented for coverage so that the fuzzers see inside the parsers they drive.
set(CMAKE_CXX_COMPILER clang++-16 CACHE STRING "")
set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "")
# libstdc++ 12 offers std::expected only to compilers that announce C++20 concepts in full;
# clang 16 implements what it needs (conditionally trivial special members) but announces less.
set(CMAKE_CXX_FLAGS
    "-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -Wno-builtin-macro-redefined -U__cpp_concepts -D__cpp_concepts=202002L"
    CACHE STRING "")
set(GIT_CLIENT_FUZZ ON CACHE BOOL "")
set(BUILD_TESTING OFF CACHE BOOL "")
