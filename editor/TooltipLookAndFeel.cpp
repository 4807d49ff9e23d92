/*
 * Sizes and draws tooltips. A tip is measured in a 20-point font; one at least 255 pixels wide is
 * word-wrapped to that width and given a fixed 275-pixel box, whose height is the wrapped text's
 * height, capped at 180, plus the margin. The box is then painted with a 25-point font fitted onto
 * a single line.
 */
#include "editor/TooltipLookAndFeel.h"

#include <cmath>

namespace
{
    constexpr float measuringFontHeight = 20.0f;
    constexpr float drawingFontHeight = 25.0f;
    constexpr int wrapWidth = 255;
    constexpr int wrappedBoxWidth = 275;
    constexpr int maximumWrappedTextHeight = 180;
    constexpr int margin = 20;
}

juce::Rectangle<int> CustomLookAndFeelTT::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                            juce::Rectangle<int>)
{
    const juce::Font font (measuringFontHeight);
    // A 100-pixel tip gets a 120 x 40 box: its width plus the 20-pixel margin, and the font height
    // of 20 plus the same margin.
    const auto textWidth = (int) std::ceil (font.getStringWidthFloat (tipText));

    int width = textWidth + margin;
    int height = (int) (font.getHeight() + (float) margin);

    if (textWidth >= wrapWidth)
    {
        juce::AttributedString wrapped;
        wrapped.setJustification (juce::Justification::centredLeft);
        wrapped.setWordWrap (juce::AttributedString::byWord);
        wrapped.append (tipText, font, juce::Colours::white);

        juce::TextLayout layout;
        layout.createLayout (wrapped, (float) wrapWidth);

        width = wrappedBoxWidth;
        height = juce::jmin ((int) layout.getHeight(), maximumWrappedTextHeight) + margin;
    }

    // Deliberately not kept inside the parent area or the screen.
    return { screenPos.x - 50, screenPos.y + 50, width, height };
}

void CustomLookAndFeelTT::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (juce::Colour (0xe6000000));

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x4c));
    g.drawRoundedRectangle (juce::Rectangle<int> (0, 0, width, height).toFloat(), 5.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (drawingFontHeight));
    g.drawFittedText (text, 5, 2, width - 10, height - 4, juce::Justification::centredLeft, 1);
}
