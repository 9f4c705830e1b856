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

# A plug-in module takes the sanitizer runtime from a shared library, the one
# its host has loaded (a process holds one runtime, and JUCE links modules
# with --no-undefined). gcc links its shared runtimes (libasan, libubsan,
# libtsan) into modules and executables alike. clang links a static runtime
# into executables and none into shared libraries, so with the plug-ins on
# every target of the build links clang's shared runtime instead; it lives in
# clang's own folder, which the targets name as their run path.
if(ZYP_SANITIZE AND ZYP_BUILD_PLUGINS AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    if(ZYP_SANITIZE STREQUAL "address")
        set(runtime asan)
    else()
        set(runtime tsan)
    endif()
    execute_process(
        COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.${runtime}-${CMAKE_SYSTEM_PROCESSOR}.so
        OUTPUT_VARIABLE runtime_library
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${runtime_library}")
        message(FATAL_ERROR "clang's shared ${runtime} runtime (libclang_rt.${runtime}-${CMAKE_SYSTEM_PROCESSOR}.so) is not installed")
    endif()
    get_filename_component(runtime_folder "${runtime_library}" DIRECTORY)
    add_link_options(-shared-libsan "LINKER:-rpath,${runtime_folder}")
    set(ZYP_SHARED_SANITIZER_RUNTIME "${runtime_folder}")

    # clang starts its shared AddressSanitizer runtime from the executable's
    # pre-initialisers; it has nothing of the kind for ThreadSanitizer, whose
    # shared runtime then fails in the C++ library's initialiser, before
    # main. Every executable gets that start of its own.
    if(runtime STREQUAL "tsan")
        add_library(zyp_tsan_preinit OBJECT "${CMAKE_CURRENT_LIST_DIR}/ZypTsanPreinit.cpp")
        link_libraries("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:zyp_tsan_preinit>")
    endif()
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

# zyp_link_fuzzer(<target>): links libFuzzer (and its main) into a fuzz
# target. With clang's shared runtime, -fsanitize=fuzzer would name the C++
# library before the runtime, and AddressSanitizer does not start behind
# another library; libFuzzer's archive then follows the target's own objects.
function(zyp_link_fuzzer target)
    if(ZYP_SHARED_SANITIZER_RUNTIME)
        set(libfuzzer "${ZYP_SHARED_SANITIZER_RUNTIME}/libclang_rt.fuzzer-${CMAKE_SYSTEM_PROCESSOR}.a")
        target_link_libraries(${target} PRIVATE -Wl,--whole-archive "${libfuzzer}" -Wl,--no-whole-archive)
    else()
        target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    endif()
endfunction()

# zyp_fuzz_coverage(<target>): libFuzzer's coverage on the target's own code
# when the fuzz targets are built.
function(zyp_fuzz_coverage target)
    if(ZYP_BUILD_FUZZERS)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
endfunction()
