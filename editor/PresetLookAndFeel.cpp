/*
 * Gives the preset box and its popup menu their look: transparent box colours over the panel, the
 * embedded menu typeface for box text and items, a rounded background behind the menu, a darker
 * rounded fill under the highlighted item, and a menu placed beside the box label. Each font is
 * rebuilt from the embedded typeface data on every call that needs one.
 */
#include "editor/PresetLookAndFeel.h"

#include "editor/EmbeddedResources.h"

namespace
{
    constexpr float maximumMenuFontHeight = 30.0f;
    constexpr float comboBoxFontHeight = 30.0f;
    constexpr int iconColumnWidth = 15;
    constexpr int gapAfterIcon = 6;
    constexpr int rightMargin = 3;

    // Made afresh for every use; the typeface lives as long as the font that holds it.
    juce::Font makeMenuFont()
    {
        const auto font = EmbeddedResources::menuTypeface();
        return juce::Font (juce::Typeface::createSystemTypefaceFor (font.data, font.size));
    }
}

PresetLookAndFeel::PresetLookAndFeel()
{
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0x00000000));
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff3e4042));
}

void PresetLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (juce::Colour (0xff706145));
    g.fillRoundedRectangle (juce::Rectangle<int> (0, 0, width, height).toFloat(), cornerSize);
}

void PresetLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                           bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                           bool hasSubMenu, const juce::String& text,
                                           const juce::String& shortcutKeyText,
                                           const juce::Drawable* icon, const juce::Colour*)
{
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        // This removes rows down to the middle so that the next one-row strip is the line: a
        // 21-pixel item loses 10 rows, and the line is row 10, the centre of rows 0 to 20.
        r.removeFromTop (juce::roundToInt ((float) r.getHeight() * 0.5f - 0.5f));

        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 0x4c));
        g.fillRoundedRectangle (r.removeFromTop (1).toFloat(), cornerSize);
        return;
    }

    auto r = area.reduced (1);

    if (isHighlighted && isActive)
    {
        g.setColour (juce::Colour (0xff3c3325));
        g.fillRoundedRectangle (r.toFloat(), cornerSize);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (juce::Colours::white);
    }

    // The side inset is 5 pixels, or a twentieth of the item width when that is smaller: an
    // 80-pixel item is inset by 4.
    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    auto font = makeMenuFont();
    // Menu fonts are only ever shrunk to this cap, never enlarged, unlike the combo box font,
    // which is always set to its height.
    if (font.getHeight() > maximumMenuFontHeight)
        font.setHeight (maximumMenuFontHeight);
    g.setFont (font);

    const auto iconArea = r.removeFromLeft (iconColumnWidth).toFloat();

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        r.removeFromLeft (gapAfterIcon);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        // The tick fills the icon column narrowed by a fifth of its width on each side: a column
        // 15 pixels wide leaves 9.
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5, 0), true));
    }

    if (hasSubMenu)
    {
        // The arrow is sized from the default popup font's ascent, not from the embedded font; a
        // strip that wide comes off the right of the text area, and the chevron spans 0.6 of it.
        const auto arrowHeight = 0.6f * getPopupMenuFont().getAscent();
        const auto x = (float) r.removeFromRight ((int) arrowHeight).getX();
        const auto centreY = (float) r.getCentreY();

        juce::Path arrow;
        arrow.startNewSubPath (x, centreY - arrowHeight * 0.5f);
        arrow.lineTo (x + arrowHeight * 0.6f, centreY);
        arrow.lineTo (x, centreY + arrowHeight * 0.5f);
        g.strokePath (arrow, juce::PathStrokeType (2.0f));
    }

    r.removeFromRight (rightMargin);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (shortcutFont.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r.toFloat(), juce::Justification::centredLeft, true);
    }
}

juce::Font PresetLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    auto font = makeMenuFont();
    font.setHeight (comboBoxFontHeight);
    return font;
}

juce::PopupMenu::Options PresetLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label& label)
{
    // The menu opens wide and a little to the right of the box text, over the panel.
    const auto labelArea = label.getScreenBounds();

    // The menu is at least 800 pixels wide and is aimed at a 500-pixel area that starts 50 pixels
    // right of the label's left edge and is level with the label, whatever the label's own width.
    return juce::PopupMenu::Options()
        .withMinimumWidth (800)
        .withTargetScreenArea ({ labelArea.getX() + 50, labelArea.getY(), 500, labelArea.getHeight() });
}
