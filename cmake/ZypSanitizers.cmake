# Sanitizer builds apply to everything, JUCE included, so that the runtime sees
# every access (ThreadSanitizer in particular needs the whole program).
if(ZYP_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(ZYP_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT ZYP_SANITIZE STREQUAL "")
    message(FATAL_ERROR "ZYP_SANITIZE must be empty, 'address' or 'thread', not '${ZYP_SANITIZE}'")
endif()

# The fuzz targets (fuzz/) are built inside the AddressSanitizer configuration
# with clang, so that its JUCE build serves them too. Only the code that reads
# outside data gets libFuzzer's coverage instrumentation (zyp_fuzz_coverage);
# the rest, the metering loops above all, stays as the unit tests run it.
if(ZYP_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT ZYP_SANITIZE STREQUAL "address")
        message(FATAL_ERROR "ZYP_BUILD_FUZZERS needs clang (CC=clang CXX=clang++) and ZYP_SANITIZE=address")
    endif()
endif()

# zyp_fuzz_coverage(<target>): libFuzzer's coverage on the target's own code
# when the fuzz targets are built.
function(zyp_fuzz_coverage target)
    if(ZYP_BUILD_FUZZERS)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
endfunction()
