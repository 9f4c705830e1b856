# zyp_add_meter_plugin(<target>
#     PLUGIN_NAME <name the hosts show>
#     PRODUCT_NAME <file name of the built plug-ins>
#     PLUGIN_CODE <four characters>
#     LV2_URI <stable URI>
#     SOURCES <plug-in entry sources>
#     LINK <meter libraries>)
#
# Builds one meter as VST3, LV2 and Standalone. Every meter reports the same
# maker identity: "Zypwerk", manufacturer code "ZYP" packed big-endian with a
# zero high byte, version 2.1.0, the web address https://zypwerk.com and no
# e-mail address.

set(ZYP_MANUFACTURER_CODE_HEX 0x005a5950) # 'Z' 'Y' 'P'
set(ZYP_COMPANY_WEBSITE "https://zypwerk.com")
set(ZYP_PLUGIN_FORMATS VST3 LV2 Standalone)
set(ZYP_LV2_BUNDLE_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/ZypLv2Bundle.cmake")

# What a plug-in module shows its host: only its format's entry points. Hosts
# load, use and unload a module (dlclose) many times in one process, and two
# versions of a meter may be loaded side by side, so nothing of a meter may
# bind to another module's copy, and nothing may keep a module loaded.
#
# Every library of the project may go into a plug-in module, so all code is
# compiled with hidden symbols (JUCE's already is, see ZypJuce.cmake), and gcc
# makes no GNU unique symbols (it would for the static data of inline
# functions, templates and inline variables): glibc binds each of those
# process-wide and never unloads a library that defines one. What the C++
# library's headers declare visible (the std:: templates a module
# instantiates) is kept inside the module by a version script that leaves
# only the entry points global. JUCE's helper that writes a bundle's LV2
# descriptions at build time loads the module through lv2_descriptor too.
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
add_compile_options($<$<COMPILE_LANG_AND_ID:CXX,GNU>:-fno-gnu-unique>)

set(ZYP_VST3_ENTRY_POINTS GetPluginFactory ModuleEntry ModuleExit)
set(ZYP_LV2_ENTRY_POINTS lv2_descriptor lv2ui_descriptor)

# _zyp_export_only(<module target> <symbol>...): the module exports the named
# symbols and nothing else.
function(_zyp_export_only target)
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}.exports")
    list(JOIN ARGN ";\n        " names)
    file(CONFIGURE OUTPUT "${script}" CONTENT "{\n    global:\n        ${names};\n    local:\n        *;\n};\n")
    target_link_options(${target} PRIVATE "LINKER:--version-script=${script}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${script}")
endfunction()

# _zyp_mend_juce_file(<file in the modules> <folder> <out var> <old> <new> [<old> <new>...])
#
# Writes a copy of one JUCE file into <folder> at the file's own place in
# the modules, each text named by an <old> variable (found exactly once)
# replaced by the text named by the <new> variable after it, and sets
# <out var> to the copy's path. The texts are given by the names of
# variables, as C++ holds semicolons. When an old text is not there once,
# there is no copy and <out var> is empty.
function(_zyp_mend_juce_file file folder outVar)
    set(installed "${JUCE_MODULES_DIR}/${file}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${installed}")

    # file(READ) gives the lines without their carriage returns (JUCE ends
    # its lines with both); the copy gets them back when every line had one.
    file(READ "${installed}" text)
    file(SIZE "${installed}" bytes)
    string(LENGTH "${text}" characters)
    string(REPLACE "\n" "" joined "${text}")
    string(LENGTH "${joined}" withoutLineFeeds)
    math(EXPR lineFeeds "${characters} - ${withoutLineFeeds}")
    math(EXPR returns "${bytes} - ${characters}")

    set(mendable TRUE)
    if(NOT (returns EQUAL 0 OR returns EQUAL lineFeeds))
        set(mendable FALSE)
    endif()
    set(pairs ${ARGN})
    while(pairs AND mendable)
        list(POP_FRONT pairs old new)
        string(FIND "${text}" "${${old}}" first)
        string(FIND "${text}" "${${old}}" last REVERSE)
        if(first LESS 0 OR NOT first EQUAL last)
            set(mendable FALSE)
        else()
            string(REPLACE "${${old}}" "${${new}}" text "${text}")
        endif()
    endwhile()

    set(${outVar} "" PARENT_SCOPE)
    if(mendable)
        if(returns GREATER 0)
            string(ASCII 13 carriageReturn)
            string(REPLACE "\n" "${carriageReturn}\n" text "${text}")
        endif()
        # Written only when it changes, so that a new configuration rebuilds nothing.
        get_filename_component(name "${file}" NAME)
        set(draft "${CMAKE_BINARY_DIR}/CMakeFiles/${name}.mended")
        file(WRITE "${draft}" "${text}")
        configure_file("${draft}" "${folder}/${file}" COPYONLY)
        set(${outVar} "${folder}/${file}" PARENT_SCOPE)
    else()
        file(REMOVE_RECURSE "${folder}")
    endif()
endfunction()

# JUCE 7.0.5's VST3 wrapper allocates and frees on the audio thread in
# every block: ClientBufferMapperData::setUpInputChannels (juce_VST3Common.h)
# copies each bus's channel mapping, a std::vector, by value. JUCE 7.0.6
# mended it by taking a reference. Until the installed JUCE has that, the
# VST3 targets compile against a copy of that one header with that one line
# mended, written into the build tree at the header's own place in the
# modules and put ahead of them; nothing else uses it. A JUCE that takes the
# reference already is used as it is; one whose line reads otherwise builds
# unchanged, with a message.
function(_zyp_mend_vst3_common_header)
    set(header juce_audio_processors/format_types/juce_VST3Common.h)
    set(folder "${CMAKE_BINARY_DIR}/juce-mended/vst3")
    set(copying "const auto mapping = map[busIndex];")
    set(referring "const auto& mapping = map[busIndex];")
    _zyp_mend_juce_file(${header} "${folder}" copy copying referring)

    set(ZYP_VST3_MENDED_MODULES "" PARENT_SCOPE)
    if(copy)
        set(ZYP_VST3_MENDED_MODULES "${folder}" PARENT_SCOPE)
    else()
        file(READ "${JUCE_MODULES_DIR}/${header}" text)
        string(FIND "${text}" "${referring}" mended)
        if(mended LESS 0)
            message(STATUS "JUCE's ${header} does not read as 7.0.5's or 7.0.6's: its VST3 wrapper is built as installed")
        endif()
    endif()
endfunction()

# JUCE's LV2 wrapper (7.0.5, and 8 alike) makes no instance unless the host
# gives buf-size:maxBlockLength as an atom:Int of 4 bytes: a host that stores
# a size_t (Audacity 3.2) sends an atom:Int of 8 bytes and gets none, and so
# does one that gives no maximum or a 0. A run longer than the prepared
# length is copied into a buffer grown on the audio thread and given to the
# meter whole. The LV2 targets compile a copy of juce_LV2_Client.cpp, in the
# build tree, in place of the installed one (nothing else uses it), mended
# in two places:
# - instantiate takes the length from zyp::lv2::preparedBlockLength
#   (formats/Lv2BlockLength.h): any option of a numeric type read at its
#   size, a length that is missing or unusable prepared as the largest the
#   meters prepare for, a longer one cut to it;
# - run processes the audio of a longer run in pieces of the prepared length
#   (the events of the run once, before the first piece; a meter takes no
#   MIDI), its buffer sized for each piece without keeping what it held:
#   JUCE's keeps it, and so allocates whenever a run is longer than the
#   one before, even within the prepared length. The loop's body keeps
#   JUCE's indentation, so that only the mended lines differ.
# A JUCE whose lines read otherwise builds its LV2 wrapper as installed,
# with a message.
function(_zyp_mend_lv2_client)
    set(file juce_audio_plugin_client/LV2/juce_LV2_Client.cpp)
    set(folder "${CMAKE_BINARY_DIR}/juce-mended/lv2")

    set(includes "#include <juce_audio_processors/format_types/juce_LV2Common.h>\n")
    set(includesMended "${includes}#include \"Lv2BlockLength.h\" // mended\n")
    set(reading "parser.parseNumericOption<int64_t> (findMatchingOption (options, blockLengthUrid));")
    set(readingMended "juce::Optional<int64_t> { zyp::lv2::preparedBlockLength (findMatchingOption (options, blockLengthUrid), parser) }; // mended")
    set(longRun [=[
        // If this is hit, the host is trying to process more samples than it told us to prepare
        jassert (static_cast<int> (numSteps) <= processor->getBlockSize());
]=])
    set(longRunMended [=[
        // mended: a run longer than the prepared block length is processed in pieces of that length
]=])
    set(sizing "        audio.setSize (audio.getNumChannels(), static_cast<int> (numSteps), true, false, true);\n")
    set(sizingMended "")
    set(inputs [=[
        for (auto i = 0, end = processor->getTotalNumInputChannels(); i < end; ++i)
            audio.copyFrom (i, 0, ports.getBufferForAudioInput (i), audio.getNumSamples());
]=])
    set(inputsMended [=[
        for (uint32_t done = 0, piece = 0; done < numSteps; done += piece) // mended
        {
        piece = jmin (numSteps - done, (uint32_t) processor->getBlockSize()); // mended
        audio.setSize (audio.getNumChannels(), static_cast<int> (piece), false, false, true); // mended

        for (auto i = 0, end = processor->getTotalNumInputChannels(); i < end; ++i)
            audio.copyFrom (i, 0, ports.getBufferForAudioInput (i) + done, audio.getNumSamples()); // mended
]=])
    set(silence "std::fill (ptr, ptr + numSteps, 0.0f);")
    set(silenceMended "std::fill (ptr + done, ptr + done + piece, 0.0f); // mended")
    set(outputs [=[
                std::copy (src, src + numSteps, dst);
        }
]=])
    set(outputsMended [=[
                std::copy (src, src + piece, dst + done); // mended
        }
        } // mended
]=])
    _zyp_mend_juce_file(${file} "${folder}" copy
        includes includesMended reading readingMended longRun longRunMended sizing sizingMended
        inputs inputsMended silence silenceMended outputs outputsMended)

    if(copy)
        get_target_property(sources juce_audio_plugin_client_LV2 INTERFACE_SOURCES)
        list(TRANSFORM sources REPLACE "^.*/juce_audio_plugin_client_LV2\\.cpp$" "${copy}")
        set_target_properties(juce_audio_plugin_client_LV2 PROPERTIES INTERFACE_SOURCES "${sources}")
    else()
        message(STATUS "JUCE's ${file} does not read as 7.0.5's: its LV2 wrapper is built as installed")
    endif()
endfunction()

if(ZYP_BUILD_PLUGINS)
    _zyp_mend_vst3_common_header()
    _zyp_mend_lv2_client()
endif()

function(zyp_add_meter_plugin target)
    cmake_parse_arguments(ARG "" "PLUGIN_NAME;PRODUCT_NAME;PLUGIN_CODE;LV2_URI" "SOURCES;LINK" ${ARGN})

    juce_add_plugin(${target}
        PLUGIN_NAME "${ARG_PLUGIN_NAME}"
        PRODUCT_NAME "${ARG_PRODUCT_NAME}"
        DESCRIPTION "${ARG_PLUGIN_NAME}"
        VERSION 2.1.0
        COMPANY_NAME "Zypwerk"
        COMPANY_WEBSITE "${ZYP_COMPANY_WEBSITE}"
        BUNDLE_ID "com.zypwerk.${ARG_PRODUCT_NAME}"
        # Four characters for JUCE's own checks; the real three-letter code is
        # put in place below.
        PLUGIN_MANUFACTURER_CODE Zypw
        PLUGIN_CODE "${ARG_PLUGIN_CODE}"
        FORMATS ${ZYP_PLUGIN_FORMATS}
        IS_SYNTH FALSE
        NEEDS_MIDI_INPUT FALSE
        NEEDS_MIDI_OUTPUT FALSE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS TRUE
        COPY_PLUGIN_AFTER_BUILD FALSE
        VST3_CATEGORIES Fx Analyzer
        LV2URI "${ARG_LV2_URI}")

    # The manufacturer code is the three letters "ZYP" with a zero high byte,
    # which JUCE's four-character helper cannot express.
    foreach(prop COMPILE_DEFINITIONS INTERFACE_COMPILE_DEFINITIONS)
        get_target_property(defs ${target} ${prop})
        list(TRANSFORM defs REPLACE "^JucePlugin_ManufacturerCode=.*$"
            "JucePlugin_ManufacturerCode=${ZYP_MANUFACTURER_CODE_HEX}")
        set_target_properties(${target} PROPERTIES ${prop} "${defs}")
    endforeach()

    # Debian's JUCE does not carry LV2URI through to the LV2 wrapper.
    target_compile_definitions(${target} PUBLIC "JucePlugin_LV2URI=\"${ARG_LV2_URI}\"")

    # JUCE writes the maker's e-mail into the LV2 description even when there
    # is none, as the empty IRI "<>"; the step after JUCE's own takes it out.
    add_custom_command(TARGET ${target}_LV2 POST_BUILD
        COMMAND ${CMAKE_COMMAND} -D "BUNDLE=$<TARGET_FILE_DIR:${target}_LV2>" -P "${ZYP_LV2_BUNDLE_SCRIPT}"
        VERBATIM)

    target_sources(${target} PRIVATE ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LINK} zyp_juce)

    _zyp_export_only(${target}_VST3 ${ZYP_VST3_ENTRY_POINTS})
    if(ZYP_VST3_MENDED_MODULES)
        target_include_directories(${target}_VST3 BEFORE PRIVATE "${ZYP_VST3_MENDED_MODULES}")
    endif()
    _zyp_export_only(${target}_LV2 ${ZYP_LV2_ENTRY_POINTS})
    target_include_directories(${target}_LV2 PRIVATE "${PROJECT_SOURCE_DIR}/formats")
    # A host's empty folder for suil's modules is taken out as the module
    # loads, so that suil can wrap the meter's window (see the source).
    target_sources(${target}_LV2 PRIVATE ${PROJECT_SOURCE_DIR}/formats/Lv2SuilModuleFolder.cpp)

    # The Standalone runs JUCE's Standalone window in an application of our
    # own, which keeps the input open: the meter meters it from the first
    # start and plays nothing.
    set(app ${PROJECT_SOURCE_DIR}/common/standalone/MeterStandaloneApp.cpp)
    target_sources(${target}_Standalone PRIVATE ${app})
    set_source_files_properties(${app} PROPERTIES
        COMPILE_OPTIONS "$<TARGET_PROPERTY:zyp_warnings,INTERFACE_COMPILE_OPTIONS>")
    target_compile_definitions(${target}_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)
    target_link_libraries(${target}_Standalone PRIVATE zyp_standalone)
endfunction()
