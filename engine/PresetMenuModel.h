#pragma once

#include <JuceHeader.h>

#include <vector>

// The preset folder as the preset box shows it. Each folder is a menu: one sub-menu per sub-folder, in listing
// order, then the folder's own presets sorted by name ignoring case. Items are counted in flattened order (each
// sub-menu's items where it sits); the item at index i has ID i + 1 and stands for files()[i].
class PresetMenuModel
{
public:
    struct Menu
    {
        juce::String name;          // the folder's name without extension; empty for the preset folder
        std::vector<Menu> subMenus;
        int firstItem = 0;          // the folder's own presets are the items firstItem to firstItem + numItems - 1
        int numItems = 0;
    };

    // Walks the folder and, following links, every folder below it. A real folder is listed once, where the
    // walk meets it first: a link back up cannot loop, and folders reached along several paths cannot
    // multiply the menu.
    static PresetMenuModel build (const juce::File& folder, const juce::String& extension);

    const Menu& root() const noexcept { return rootMenu; }
    const juce::Array<juce::File>& files() const noexcept { return presetFiles; }
    int getNumItems() const noexcept { return presetFiles.size(); }
    const juce::String& itemText (int index) const { return itemTexts.getReference (index); }
    static int itemId (int index) noexcept { return index + 1; }

    // The item that the shown preset stands for, or -1 when none can be told. The file that the state was
    // last loaded from or saved to decides when it carries that name; otherwise only a name that a single
    // item carries does, since of several items of one name any but the right one would be the wrong file.
    int indexOfShownPreset (const juce::String& name, const juce::File& sourceFile) const;

private:
    Menu rootMenu;
    juce::Array<juce::File> presetFiles;
    juce::StringArray itemTexts;
};
