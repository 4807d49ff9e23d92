#include "engine/PresetMenuModel.h"

#include "engine/PresetFolderListing.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>

namespace
{
// Sorted by full path ignoring case on every platform, as the framework's compareIgnoreCase orders them:
// character by character, each upper-cased. Equal paths keep their listing order. The files share their
// folder's path, so their names decide; each name is upper-cased once rather than at every comparison.
void sortByPathIgnoringCase (std::vector<juce::File>& files)
{
    std::vector<std::pair<std::u32string, juce::File>> keyed;
    keyed.reserve (files.size());

    for (auto& file : files)
    {
        const auto name = file.getFileName();
        std::u32string key;

        for (auto c = name.getCharPointer(); ! c.isEmpty();)
            key.push_back ((char32_t) juce::CharacterFunctions::toUpperCase (c.getAndAdvance()));

        keyed.emplace_back (std::move (key), std::move (file));
    }

    std::stable_sort (keyed.begin(), keyed.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    for (size_t i = 0; i < keyed.size(); ++i)
        files[i] = std::move (keyed[i].second);
}

struct Walk
{
    const juce::String& extension;
    juce::Array<juce::File>& files;
    juce::StringArray& texts;
    std::unordered_set<std::string> foldersMet;

    void list (PresetMenuModel::Menu& menu, const juce::File& folder)
    {
        std::vector<juce::File> presets;

        for (auto& entry : PresetFolder::list (folder))
        {
            if (entry.file.hasFileExtension (extension))
            {
                presets.push_back (std::move (entry.file));
            }
            else if (entry.isFolder && foldersMet.insert (entry.folderIdentity).second)
            {
                // Filled at once, so that the items follow the flattened menu order.
                auto& subMenu = menu.subMenus.emplace_back();
                subMenu.name = entry.file.getFileNameWithoutExtension();
                list (subMenu, entry.file);
            }
        }

        sortByPathIgnoringCase (presets);
        menu.firstItem = files.size();
        menu.numItems = (int) presets.size();

        for (auto& preset : presets)
        {
            texts.add (preset.getFileNameWithoutExtension());
            files.add (std::move (preset));
        }
    }
};
} // namespace

PresetMenuModel PresetMenuModel::build (const juce::File& folder, const juce::String& extension)
{
    PresetMenuModel model;
    Walk walk { extension, model.presetFiles, model.itemTexts, { PresetFolder::identityOf (folder) } };
    walk.list (model.rootMenu, folder);
    return model;
}

int PresetMenuModel::indexOfShownPreset (const juce::String& name, const juce::File& sourceFile) const
{
    if (sourceFile != juce::File() && sourceFile.getFileNameWithoutExtension() == name)
        return presetFiles.indexOf (sourceFile);

    const auto first = itemTexts.indexOf (name);
    const auto another = first >= 0 ? itemTexts.indexOf (name, false, first + 1) : -1;
    return another < 0 ? first : -1;
}
