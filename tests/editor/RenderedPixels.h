#pragma once

#include <JuceHeader.h>

// Pictures whose pixels say where they came from, so a rendered control shows which frame it drew.
namespace RenderedPixels
{
    // Every row carries its own index (red low byte, green high byte), fully opaque.
    inline juce::Image rowCodedStrip (int width, int height)
    {
        juce::Image strip (juce::Image::ARGB, width, height, true);
        juce::Graphics g (strip);

        for (int y = 0; y < height; ++y)
        {
            g.setColour (juce::Colour ((juce::uint8) (y & 0xff), (juce::uint8) (y >> 8), (juce::uint8) 0x5a));
            g.fillRect (0, y, width, 1);
        }

        return strip;
    }

    // The strip row that a rendered pixel was copied from, or -1 where nothing opaque was drawn.
    inline int sourceRowAt (const juce::Image& rendered, int x, int y)
    {
        const auto pixel = rendered.getPixelAt (x, y);
        if (pixel.getAlpha() != 255 || pixel.getBlue() != 0x5a)
            return -1;

        return pixel.getRed() + 256 * pixel.getGreen();
    }

    inline bool isBlank (const juce::Image& rendered)
    {
        for (int y = 0; y < rendered.getHeight(); ++y)
            for (int x = 0; x < rendered.getWidth(); ++x)
                if (rendered.getPixelAt (x, y).getAlpha() != 0)
                    return false;

        return true;
    }

    inline juce::Image snapshot (juce::Component& component)
    {
        return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    }

    inline juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& draw)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        draw (g);
        return image;
    }
}
