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
    set(installed "${JUCE_MODULES_DIR}/${header}")
    set(folder "${CMAKE_BINARY_DIR}/juce-mended")
    set(copying "const auto mapping = map[busIndex];")
    set(referring "const auto& mapping = map[busIndex];")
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

    string(FIND "${text}" "${copying}" first)
    string(FIND "${text}" "${copying}" last REVERSE)
    string(FIND "${text}" "${referring}" mended)

    set(ZYP_VST3_MENDED_MODULES "" PARENT_SCOPE)
    if(first GREATER_EQUAL 0 AND first EQUAL last AND (returns EQUAL 0 OR returns EQUAL lineFeeds))
        string(REPLACE "${copying}" "${referring}" text "${text}")
        if(returns GREATER 0)
            string(ASCII 13 carriageReturn)
            string(REPLACE "\n" "${carriageReturn}\n" text "${text}")
        endif()
        # Written only when it changes, so that a new configuration rebuilds nothing.
        set(draft "${CMAKE_BINARY_DIR}/CMakeFiles/juce_VST3Common.h.mended")
        file(WRITE "${draft}" "${text}")
        configure_file("${draft}" "${folder}/${header}" COPYONLY)
        set(ZYP_VST3_MENDED_MODULES "${folder}" PARENT_SCOPE)
    else()
        file(REMOVE_RECURSE "${folder}")
        if(mended LESS 0)
            message(STATUS "JUCE's ${header} does not read as 7.0.5's or 7.0.6's: its VST3 wrapper is built as installed")
        endif()
    endif()
endfunction()

if(ZYP_BUILD_PLUGINS)
    _zyp_mend_vst3_common_header()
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
