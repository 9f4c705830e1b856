# The JUCE modules are compiled into one static library that every meter,
# every plug-in format, the tests and the tools link. The library re-exports
# the module include paths and configuration macros it was compiled with, so
# that every user sees exactly the same JUCE.

set(ZYP_JUCE_CONFIG
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

# zyp_add_juce_library(<target> [HOSTING])
#   HOSTING adds the VST3 and LV2 plug-in hosting code; only the test host and
#   its tools use that flavour, the plug-ins never do.
function(zyp_add_juce_library target)
    cmake_parse_arguments(ARG "HOSTING" "" "" ${ARGN})

    add_library(${target} STATIC)

    target_link_libraries(${target}
        PRIVATE
            juce::juce_audio_utils
            juce::juce_audio_processors
            juce::juce_audio_devices
            juce::juce_audio_formats
            juce::juce_audio_basics
            juce::juce_gui_extra
            juce::juce_gui_basics
            juce::juce_graphics
            juce::juce_data_structures
            juce::juce_events
            juce::juce_core
        PUBLIC
            juce::juce_recommended_config_flags
            juce::pkgconfig_JUCE_IMG_LINUX_DEPS)

    target_compile_definitions(${target} PUBLIC ${ZYP_JUCE_CONFIG})

    if(ARG_HOSTING)
        target_compile_definitions(${target} PUBLIC JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_LV2=1)

        # JUCE's LV2 host reads the bundles with the serd and sord it carries:
        # C code, compiled here as C++, that calls callbacks taking their own
        # handle type through pointers to functions taking void*. clang's
        # function check would stop every LV2 host there.
        if(ZYP_SANITIZE STREQUAL "address" AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
            target_compile_options(${target} PRIVATE -fno-sanitize=function)
        endif()
    endif()

    # Users see the same module paths and macros as the library itself.
    target_compile_definitions(${target} INTERFACE
        $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    target_include_directories(${target} SYSTEM INTERFACE
        $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)

    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        VISIBILITY_INLINES_HIDDEN ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()

# Warnings for our own code.
add_library(zyp_warnings INTERFACE)
target_compile_options(zyp_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wdeprecated-declarations -Wno-unused-parameter)
