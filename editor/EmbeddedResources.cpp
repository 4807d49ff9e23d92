/*
 * Turns the picture and font data compiled into the plug-in into the images and font bytes the
 * editor asks for. Each image getter passes one ViviruzResources array and its size to a single
 * helper that decodes through juce::ImageCache, so later calls for the same picture can get the
 * decoded copy instead of decoding again. The font getter decodes nothing and hands back the raw
 * bytes with their length.
 */
#include "editor/EmbeddedResources.h"

namespace EmbeddedResources
{
namespace
{
    // juce::ImageCache keeps decoded images for a while, so calls for the same array can return
    // the cached image; data that cannot be decoded gives an invalid Image, which the film-strip
    // painters test with isValid and then draw nothing.
    juce::Image cached (const char* data, int size) { return juce::ImageCache::getFromMemory (data, size); }
}

// Each getter returns a juce::Image, a reference-counted handle, so every look or button holding
// the same strip shares one set of pixels rather than its own copy.
juce::Image backgroundImage()    { return cached (ViviruzResources::background_png, ViviruzResources::background_pngSize); }
juce::Image frequencyKnobStrip() { return cached (ViviruzResources::frequency_knob_strip_png, ViviruzResources::frequency_knob_strip_pngSize); }
juce::Image gainKnobStrip()      { return cached (ViviruzResources::gain_knob_strip_png, ViviruzResources::gain_knob_strip_pngSize); }
juce::Image qKnobStrip()         { return cached (ViviruzResources::q_knob_strip_png, ViviruzResources::q_knob_strip_pngSize); }
juce::Image lowCutBarStrip()     { return cached (ViviruzResources::low_cut_bar_strip_png, ViviruzResources::low_cut_bar_strip_pngSize); }
juce::Image heatKnobStrip()      { return cached (ViviruzResources::heat_knob_strip_png, ViviruzResources::heat_knob_strip_pngSize); }
juce::Image bipolarRingStrip()   { return cached (ViviruzResources::bipolar_ring_strip_png, ViviruzResources::bipolar_ring_strip_pngSize); }
juce::Image mixRingStrip()       { return cached (ViviruzResources::mix_ring_strip_png, ViviruzResources::mix_ring_strip_pngSize); }
juce::Image reverseRingStrip()   { return cached (ViviruzResources::reverse_ring_strip_png, ViviruzResources::reverse_ring_strip_pngSize); }
juce::Image tubesStrip()         { return cached (ViviruzResources::tubes_strip_png, ViviruzResources::tubes_strip_pngSize); }
juce::Image powerLampImage()     { return cached (ViviruzResources::power_lamp_png, ViviruzResources::power_lamp_pngSize); }
juce::Image slideSwitchImage()   { return cached (ViviruzResources::slide_switch_png, ViviruzResources::slide_switch_pngSize); }
juce::Image lampSwitchImage()    { return cached (ViviruzResources::lamp_switch_png, ViviruzResources::lamp_switch_pngSize); }
juce::Image saveIcon()           { return cached (ViviruzResources::save_icon_png, ViviruzResources::save_icon_pngSize); }
juce::Image deleteIcon()         { return cached (ViviruzResources::delete_icon_png, ViviruzResources::delete_icon_pngSize); }
juce::Image previousIcon()       { return cached (ViviruzResources::previous_icon_png, ViviruzResources::previous_icon_pngSize); }
juce::Image nextIcon()           { return cached (ViviruzResources::next_icon_png, ViviruzResources::next_icon_pngSize); }

// The font is passed on undecoded: data points into the compiled-in array, which lasts as long as
// the program, and the resource's int size is cast to size_t.
FontData menuTypeface()
{
    return { ViviruzResources::menu_typeface_ttf, (size_t) ViviruzResources::menu_typeface_ttfSize };
}
}
