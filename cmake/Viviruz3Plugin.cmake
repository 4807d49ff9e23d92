# The plug-in target, its sources and its embedded artwork.

set(VIVIRUZ3_FORMATS VST3 LV2 Standalone)
if(APPLE)
    list(APPEND VIVIRUZ3_FORMATS AU)
endif()

juce_add_plugin(Viviruz3
    PRODUCT_NAME "Viviruz3"
    COMPANY_NAME "Quillmarsh"
    BUNDLE_ID "com.quillmarsh.viviruz3"
    PLUGIN_MANUFACTURER_CODE Qlmh
    PLUGIN_CODE Vvz3
    FORMATS ${VIVIRUZ3_FORMATS}
    AU_EXPORT_PREFIX Viviruz3AU
    AU_MAIN_TYPE kAudioUnitType_Effect
    VST3_CATEGORIES Fx EQ Distortion
    LV2URI "https://quillmarsh.example/plugins/viviruz3"
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE)

file(GLOB VIVIRUZ3_ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)
file(GLOB VIVIRUZ3_EDITOR_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/editor/*.cpp)
juce_generate_juce_header(Viviruz3)
target_sources(Viviruz3 PRIVATE ${VIVIRUZ3_ENGINE_SOURCES} ${VIVIRUZ3_EDITOR_SOURCES})

# The sound is fixed to the last bit (the block path must equal the chain sample by sample, and a build for
# a newer CPU must sound as the plain one): no fused multiply-add may change a rounding, neither in the
# engine nor in the framework's units built into the plug-in (its filter designs, parameter ranges and
# oversamplers), whatever the target flags offer. Tests and tools on the shared code take this option too.
target_compile_options(Viviruz3 PRIVATE $<$<CXX_COMPILER_ID:GNU,Clang,AppleClang>:-ffp-contract=off>)
target_include_directories(Viviruz3 PRIVATE ${CMAKE_SOURCE_DIR})

file(GLOB VIVIRUZ3_RESOURCE_FILES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/resources/*.png ${CMAKE_SOURCE_DIR}/resources/*.ttf)
if(VIVIRUZ3_RESOURCE_FILES)
    juce_add_binary_data(Viviruz3Resources NAMESPACE ViviruzResources SOURCES ${VIVIRUZ3_RESOURCE_FILES})
    set_target_properties(Viviruz3Resources PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_link_libraries(Viviruz3 PRIVATE Viviruz3Resources)
endif()

# Framework switches for the plug-in and for every program that builds the framework on its own.
set(VIVIRUZ3_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_REPORT_APP_USAGE=0)

# JACK (and PipeWire's JACK layer) next to ALSA in the Standalone's device list. The device classes are built
# with the shared code; the framework loads the JACK library only when that device type is used, so building
# needs just its headers.
target_compile_definitions(Viviruz3 PUBLIC
    ${VIVIRUZ3_JUCE_DEFINITIONS}
    JUCE_JACK=1
    JucePlugin_LV2URI="https://quillmarsh.example/plugins/viviruz3")

target_link_libraries(Viviruz3
    PRIVATE
        juce::juce_audio_utils
        juce::juce_dsp
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# Tests and tools link the plug-in's shared code; its include paths and
# definitions are private to the JUCE target, so hand them on explicitly.
function(viviruz3_use_shared_code target)
    target_link_libraries(${target} PRIVATE Viviruz3)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:Viviruz3,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:Viviruz3,COMPILE_DEFINITIONS>)
    target_compile_options(${target} PRIVATE
        $<TARGET_PROPERTY:Viviruz3,COMPILE_OPTIONS>)
endfunction()
