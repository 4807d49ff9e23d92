/*
 * Builds preset menus over real folders and checks the model's flat item list, its item texts and
 * the nesting of its sub-menus. Three tables drive it. The first covers names the framework's path
 * rules would misread. The second covers symbolic links that loop back or reach one folder by
 * several paths. The third covers which item a shown preset name stands for, given the file it
 * came from. Each fixture works in its own fresh folder in the test home, with an outside folder
 * for link targets beyond the preset folder.
 */
#include "engine/PresetMenuModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace
{
void makeFile (const fs::path& path)
{
    fs::create_directories (path.parent_path());
    // Writes a short non-empty body; only the file's name and existence matter to the menu.
    std::ofstream (path) << "preset";
}

void link (const fs::path& target, const fs::path& at)
{
    fs::create_directories (at.parent_path());
    // Creates the link's parent folders first, then a directory link at that place pointing to
    // target.
    fs::create_directory_symlink (target, at);
}

// A preset folder of its own in the test home, beside room for folders outside it. Entries are made by their
// exact names with the standard library, never through the framework's path rules.
class PresetMenuModelTest : public ::testing::Test
{
protected:
    PresetMenuModelTest()
        : root (juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                    .getNonexistentChildFile ("menu", {}, false).getFullPathName().toStdString()),
          presets (root / "presets"), outside (root / "outside")
    {
        fs::create_directories (presets);
        fs::create_directories (outside);
    }

    // Only files ending in ".rcp" become items.
    PresetMenuModel build() const { return PresetMenuModel::build (juce::File (presets.string()), ".rcp"); }

    // Each listed file as its path below the preset folder, or whole when it lies elsewhere.
    std::vector<std::string> listed (const PresetMenuModel& model) const
    {
        const auto prefix = presets.string() + "/";
        std::vector<std::string> paths;

        for (const auto& file : model.files())
        {
            const auto path = file.getFullPathName().toStdString();
            // rfind at position 0 is a starts-with test. A file at the preset folder's
            // Sub/Lead.rcp becomes "Sub/Lead.rcp", while a file under the outside folder keeps its
            // full path.
            paths.push_back (path.rfind (prefix, 0) == 0 ? path.substr (prefix.size()) : path);
        }

        return paths;
    }

    const fs::path root, presets, outside;
};

std::vector<std::string> subMenuNames (const PresetMenuModel::Menu& menu)
{
    std::vector<std::string> names;
    for (const auto& subMenu : menu.subMenus)
        names.push_back (subMenu.name.toStdString());
    return names;
}

int countSubMenus (const PresetMenuModel::Menu& menu)
{
    int count = (int) menu.subMenus.size();
    for (const auto& subMenu : menu.subMenus)
        count += countSubMenus (subMenu);
    return count;
}

// Walks the menu as the box draws it, sub-menus first, and checks that the items come in index order.
void expectFlattenedOrder (const PresetMenuModel::Menu& menu, int& next)
{
    // Example: a root with one sub-menu of two items and one item of its own. The sub-menu must
    // start at 0, next becomes 2, the root's own item must start at 2, and next ends at 3, the
    // item count.
    for (const auto& subMenu : menu.subMenus)
        expectFlattenedOrder (subMenu, next);

    EXPECT_EQ (menu.firstItem, next) << menu.name;
    next += menu.numItems;
}

std::vector<std::string> sortedTexts (const PresetMenuModel& model)
{
    std::vector<std::string> texts;
    for (int i = 0; i < model.getNumItems(); ++i)
        texts.push_back (model.itemText (i).toStdString());
    // Sorted, so the link cases compare texts without depending on the walk's order.
    std::sort (texts.begin(), texts.end());
    return texts;
}

// Names that the framework's path rules would read as something else: "~" as a home folder, "~x" as the home
// of user x or a path relative to the working directory.
struct OddNameCase
{
    const char* name;
    std::vector<std::string> files;  // below the preset folder
    std::vector<std::string> expectedListed;
    std::vector<std::string> expectedTexts;
    std::vector<std::string> expectedSubMenus;
};

std::ostream& operator<< (std::ostream& stream, const OddNameCase& row) { return stream << row.name; }

class PresetMenuOddNames : public PresetMenuModelTest,
                           public ::testing::WithParamInterface<OddNameCase>
{
};

TEST_P (PresetMenuOddNames, EveryEntryIsTheFoldersOwnChildByteForByte)
{
    // Built with the standard library, so the backslash, spaces, dots and tilde stay literal in
    // each name.
    for (const auto& file : GetParam().files)
        makeFile (presets / file);

    const auto model = build();

    EXPECT_EQ (listed (model), GetParam().expectedListed);
    EXPECT_EQ (subMenuNames (model.root()), GetParam().expectedSubMenus);

    std::vector<std::string> texts;
    for (int i = 0; i < model.getNumItems(); ++i)
    {
        texts.push_back (model.itemText (i).toStdString());
        // Each item's file must exist, so a name misread as a home or relative path would fail
        // here.
        EXPECT_TRUE (model.files()[i].existsAsFile()) << model.files()[i].getFullPathName();
    }

    EXPECT_EQ (texts, GetParam().expectedTexts);
}

// In each row, files inside sub-folders are listed ahead of the folder's own, and item texts drop
// ".rcp". For Backslash, c\d/p.rcp comes before a\b.rcp and the texts are p, then a\b. The file
// "~" has no suffix, so it gives neither an item nor a sub-menu.
INSTANTIATE_TEST_SUITE_P (Table, PresetMenuOddNames,
    ::testing::Values (
        OddNameCase { "FolderNamedTilde", { "~/p.rcp", "A.rcp" }, { "~/p.rcp", "A.rcp" }, { "p", "A" }, { "~" } },
        OddNameCase { "EmptyFileNamedTilde", { "~", "A.rcp" }, { "A.rcp" }, { "A" }, {} },
        OddNameCase { "PresetBeginningWithTilde", { "~x.rcp" }, { "~x.rcp" }, { "~x" }, {} },
        OddNameCase { "FolderBeginningWithTilde", { "~x/p.rcp" }, { "~x/p.rcp" }, { "p" }, { "~x" } },
        OddNameCase { "PresetBeginningWithTwoDots", { "..x.rcp" }, { "..x.rcp" }, { "..x" }, {} },
        OddNameCase { "Backslash", { "a\\b.rcp", "c\\d/p.rcp" }, { "c\\d/p.rcp", "a\\b.rcp" }, { "p", "a\\b" }, { "c\\d" } },
        OddNameCase { "LeadingSpace", { " lead.rcp", " keys/p.rcp" }, { " keys/p.rcp", " lead.rcp" }, { "p", " lead" }, { " keys" } },
        OddNameCase { "TrailingSpace", { "lead .rcp", "keys /p.rcp" }, { "keys /p.rcp", "lead .rcp" }, { "p", "lead " }, { "keys " } },
        OddNameCase { "DotPrefixed", { ".hidden.rcp", ".dir/p.rcp" }, { ".dir/p.rcp", ".hidden.rcp" }, { "p", ".hidden" }, { ".dir" } }),
    [] (const auto& row) { return std::string (row.param.name); });

// Links are followed, but a real folder is listed only where the walk meets it first.
struct LinkCase
{
    const char* name;
    std::function<void (const fs::path& presets, const fs::path& outside)> make;
    std::vector<std::string> expectedTexts;  // sorted
    // Counted at every depth.
    int expectedSubMenus;
};

std::ostream& operator<< (std::ostream& stream, const LinkCase& row) { return stream << row.name; }

class PresetMenuLinks : public PresetMenuModelTest,
                        public ::testing::WithParamInterface<LinkCase>
{
};

TEST_P (PresetMenuLinks, EachRealFolderIsListedOnce)
{
    GetParam().make (presets, outside);

    const auto model = build();

    EXPECT_EQ (sortedTexts (model), GetParam().expectedTexts);
    // The item texts and sub-menu count show each real folder listed once, however many links lead
    // to it.
    EXPECT_EQ (countSubMenus (model.root()), GetParam().expectedSubMenus);

    // Items must run from 0 to the item count with no gap or overlap, which a skipped or repeated
    // folder would leave.
    int next = 0;
    expectFlattenedOrder (model.root(), next);
    EXPECT_EQ (next, model.getNumItems());
}

// Sixteen levels, each reached through two links from the one above.
constexpr int diamondLevels = 16;

std::vector<std::string> diamondTexts()
{
    std::vector<std::string> texts { "top" };
    for (int level = 1; level <= diamondLevels; ++level)
        texts.push_back ("level " + std::to_string (level));
    // Sorted as strings, so "level 10" comes before "level 2".
    std::sort (texts.begin(), texts.end());
    return texts;
}

INSTANTIATE_TEST_SUITE_P (Table, PresetMenuLinks,
    ::testing::Values (
        LinkCase { "LinkBackToThePresetFolder",
                   [] (const fs::path& presets, const fs::path&)
                   {
                       makeFile (presets / "A.rcp");
                       makeFile (presets / "Drums/Kick.rcp");
                       // Drums/Root leads back to the folder being walked, so it adds nothing and
                       // only Drums counts as a sub-menu.
                       link (presets, presets / "Drums/Root");
                   },
                   { "A", "Kick" }, 1 },
        LinkCase { "TwoFoldersLinkedToEachOther",
                   [] (const fs::path& presets, const fs::path&)
                   {
                       makeFile (presets / "Drums/Kick.rcp");
                       makeFile (presets / "Keys/Piano.rcp");
                       link (presets / "Keys", presets / "Drums/ToKeys");
                       // Each folder links to the other, and both are already met when their links
                       // are reached, so the count stays at 2.
                       link (presets / "Drums", presets / "Keys/ToDrums");
                   },
                   { "Kick", "Piano" }, 2 },
        LinkCase { "SecondWayToASubFolder",
                   [] (const fs::path& presets, const fs::path&)
                   {
                       makeFile (presets / "Shared/p.rcp");
                       // Alias and Shared are one real folder, so p appears once and a single
                       // sub-menu stands for both names.
                       link (presets / "Shared", presets / "Alias");
                   },
                   { "p" }, 1 },
        LinkCase { "LinkToAFolderOutside",
                   [] (const fs::path& presets, const fs::path& outside)
                   {
                       makeFile (outside / "Elsewhere/p.rcp");
                       // A folder outside the preset folder is still listed through its link.
                       link (outside / "Elsewhere", presets / "Elsewhere");
                   },
                   { "p" }, 1 },
        // Every level holds two links to the next: listed along every path, 2^16 copies of the deepest level.
        LinkCase { "DiamondOfSixteenLevels",
                   [] (const fs::path& presets, const fs::path& outside)
                   {
                       makeFile (presets / "top.rcp");
                       auto from = presets;

                       for (int level = 1; level <= diamondLevels; ++level)
                       {
                           const auto folder = outside / ("L" + std::to_string (level));
                           makeFile (folder / ("level " + std::to_string (level) + ".rcp"));
                           link (folder, from / "a");
                           // a and b both point to the same next level, so each level folder is
                           // listed through one link only. That gives 16 sub-menus, one per level,
                           // and 17 items with top.
                           link (folder, from / "b");
                           from = folder;
                       }
                   },
                   diamondTexts(), diamondLevels }),
    [] (const auto& row) { return std::string (row.param.name); });

// Of the presets Lead.rcp and Sub/Lead.rcp, which item the shown preset stands for.
struct ShownPresetCase
{
    const char* name;
    const char* shownName;
    const char* sourceFile;  // below the preset folder, "/" for the one outside it, "" when not known
    const char* expected;    // below the preset folder, "" for none
};

std::ostream& operator<< (std::ostream& stream, const ShownPresetCase& row) { return stream << row.name; }

class PresetMenuShownPreset : public PresetMenuModelTest,
                              public ::testing::WithParamInterface<ShownPresetCase>
{
};

TEST_P (PresetMenuShownPreset, IsTheFileItCameFromOrTheOnlyItemOfItsName)
{
    for (const auto* file : { "Lead.rcp", "Sub/Lead.rcp", "Solo.rcp" })
        makeFile (presets / file);
    // A second Solo.rcp lies outside the preset folder, as a source of that name that is no menu
    // item.
    makeFile (outside / "Solo.rcp");

    const std::string source = GetParam().sourceFile;
    // An empty source means unknown, and "/" selects the outside Solo.rcp.
    const auto sourceFile = source.empty() ? juce::File()
                          : source == "/" ? juce::File ((outside / "Solo.rcp").string())
                                          : juce::File ((presets / source).string());

    const auto model = build();
    const auto index = model.indexOfShownPreset (GetParam().shownName, sourceFile);

    // A negative index means no item and compares as the empty string.
    EXPECT_EQ (index >= 0 ? listed (model)[(size_t) index] : std::string(), GetParam().expected);
}

// With a known source, the item is that file if it is in the menu and carries the shown name;
// otherwise there is none. With no source, only a name carried by exactly one item resolves, so
// the two Leads give none.
INSTANTIATE_TEST_SUITE_P (Table, PresetMenuShownPreset,
    ::testing::Values (
        ShownPresetCase { "TwinLoadedFromTheFolder", "Lead", "Lead.rcp", "Lead.rcp" },
        ShownPresetCase { "TwinLoadedFromTheSubFolder", "Lead", "Sub/Lead.rcp", "Sub/Lead.rcp" },
        ShownPresetCase { "TwinOfUnknownSource", "Lead", "", "" },
        ShownPresetCase { "TwinWhileTheSourceIsAnotherPreset", "Lead", "Solo.rcp", "" },
        ShownPresetCase { "OnlyItemOfItsName", "Solo", "", "Solo.rcp" },
        ShownPresetCase { "SourceOfThatNameOutsideTheMenu", "Solo", "/", "" },
        ShownPresetCase { "NameThatNoItemCarries", "Gone", "Lead.rcp", "" }),
    [] (const auto& row) { return std::string (row.param.name); });
} // namespace
