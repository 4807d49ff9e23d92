// Draws every picture of the plug-in and writes them as PNG files.
// Usage: viviruz3_artwork OUTPUT_FOLDER [FONT.ttf]   (the font defaults to OUTPUT_FOLDER/menu_typeface.ttf)
#include "Drawing.h"
#include "Pictures.h"

#include <functional>
#include <iostream>
#include <stdexcept>
#include <utility>
#include <vector>

int main (int argc, char** argv)
{
    // Takes one or two arguments. A wrong count exits with 2, and every later failure exits with
    // 1.
    if (argc < 2 || argc > 3)
    {
        std::cerr << "usage: viviruz3_artwork OUTPUT_FOLDER [FONT.ttf]\n";
        return 2;
    }

    // Held for the rest of main, so JUCE's GUI support stays initialised while fonts and images
    // are created.
    juce::ScopedJuceInitialiser_GUI juce;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // Both the output folder and an explicit font path are resolved against the working directory.
    const auto folder = cwd.getChildFile (argv[1]);
    // Without a second argument, the font is read from inside the output folder.
    const auto fontFile = argc == 3 ? cwd.getChildFile (argv[2]) : folder.getChildFile ("menu_typeface.ttf");

    juce::MemoryBlock fontData;
    // A missing, unreadable or empty font file stops the run before anything is drawn.
    if (! fontFile.loadFileAsData (fontData) || fontData.isEmpty())
    {
        std::cerr << "cannot read the font " << fontFile.getFullPathName() << "\n";
        return 1;
    }
    const auto typeface = juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize());

    // Each entry pairs an output file name with its factory. The background lambda captures the
    // typeface by reference, and it runs only within main.
    const std::vector<std::pair<const char*, std::function<juce::Image()>>> pictures {
        { "background.png", [&] { return artwork::makeBackground (typeface); } },
        { "frequency_knob_strip.png", artwork::makeFrequencyKnobStrip },
        { "gain_knob_strip.png", artwork::makeGainKnobStrip },
        { "q_knob_strip.png", artwork::makeQKnobStrip },
        { "low_cut_bar_strip.png", artwork::makeLowCutBarStrip },
        { "heat_knob_strip.png", artwork::makeHeatKnobStrip },
        { "bipolar_ring_strip.png", artwork::makeBipolarRingStrip },
        { "mix_ring_strip.png", artwork::makeMixRingStrip },
        { "reverse_ring_strip.png", artwork::makeReverseRingStrip },
        { "tubes_strip.png", artwork::makeTubesStrip },
        { "power_lamp.png", artwork::makePowerLamp },
        { "slide_switch.png", artwork::makeSlideSwitch },
        { "lamp_switch.png", artwork::makeLampSwitch },
        { "save_icon.png", artwork::makeSaveIcon },
        { "delete_icon.png", artwork::makeDeleteIcon },
        { "previous_icon.png", artwork::makePreviousIcon },
        { "next_icon.png", artwork::makeNextIcon },
    };

    try
    {
        // Pictures are made and written one at a time in list order. The first failed write stops
        // the run, leaving the files already written in place.
        for (const auto& [name, make] : pictures)
        {
            const auto image = make();
            const auto target = folder.getChildFile (name);
            if (! artwork::writePng (image, target))
            {
                std::cerr << "cannot write " << target.getFullPathName() << "\n";
                return 1;
            }
            // Reports each written file with its pixel size on standard output.
            std::cout << name << "  " << image.getWidth() << " x " << image.getHeight() << "\n";
        }
    }
    catch (const std::exception& problem)
    {
        // Exceptions thrown while drawing end the run here, such as checkLegend's refusals from
        // makeBackground. The background is first in the list, so such a refusal means no file is
        // written.
        std::cerr << problem.what() << "\n";
        return 1;
    }
    return 0;
}
