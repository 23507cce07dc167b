# The short fuzz run as a test (label "fuzz"), included by tests/CMakeLists.txt. It builds
# the fuzz targets with clang in a folder of its own inside the build folder, replays the
# committed corpus and fuzzes each target for 15 seconds (about 3 minutes on 2 cores, a
# first build included). Skipped, with the reason, when clang with libFuzzer is missing.
add_test(NAME fuzz_short
         COMMAND ${PROJECT_SOURCE_DIR}/tools/fuzz.sh -t 15 -b ${CMAKE_BINARY_DIR}/fuzz)
set_tests_properties(fuzz_short PROPERTIES LABELS fuzz TIMEOUT 600 SKIP_RETURN_CODE 77 PROCESSORS 2)
