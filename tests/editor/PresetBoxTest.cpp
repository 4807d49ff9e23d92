/*
 * Each test writes preset files or odd entries into the fixture's folder, then calls openBox, then
 * drives the box through pick, pickWith and the step and delete methods. The checks cover item
 * texts, the root menu's structure, item ids, the manager's file list and the properties in the
 * processor's state tree. Sub-folders become sub-menus whose presets come first in the flattened
 * item order. Item ids and manager->presetFiles follow that same order. A parameterised fixture
 * adds entries named x.rcp that cannot be read to the end, or that cannot be a preset.
 */
#include "PresetBoxFixture.h"
#include "engine/PresetFolderListing.h"
#include "support/HangGuard.h"

#include <chrono>
#include <cstring>
#include <filesystem>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// "b" lands between "A" and "C" only when case is ignored; a plain byte comparison would put "b"
// last.
TEST_F (PresetBoxTest, PresetsOfAFolderAreSortedIgnoringCase)
{
    writePreset ("b.rcp");
    writePreset ("A.rcp");
    writePreset ("C.rcp");
    openBox();

    EXPECT_EQ (itemTexts(), juce::StringArray ({ "A", "b", "C" }));
}

// Upper-cased character by character: "_" sorts after the letters, "a b" before "a", and a name that is the
// start of another before it. Names equal but for case, and sub-folders, keep the order of the listing.
TEST_F (PresetBoxTest, TrickyNamesFollowTheCaseBlindPathOrderAndTheListingOrder)
{
    // The comparison runs over whole file names, extension included. "a b.rcp" precedes "a.rcp"
    // because a space sorts below '.'. "a.rcp" precedes "a.rcp.rcp", its own extension-stripped
    // name, because it is that name's prefix.
    for (auto name : { "{brace", "_under", "Zed", "ab", "a.rcp", "a", "A", "a b", "1" })
        writePreset (juce::String (name) + ".rcp");
    writePreset ("Keys/Piano.rcp");
    writePreset ("Drums/Kick.rcp");
    openBox();

    // The folder's own listing decides the order of a.rcp against A.rcp and of Keys against Drums,
    // so the test reads that order here instead of fixing it.
    juce::StringArray listed;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false))
        if (entry.getFile().getFileName() == "a.rcp" || entry.getFile().getFileName() == "A.rcp" || entry.isDirectory())
            listed.add (entry.getFile().getFileNameWithoutExtension());

    const auto keysFirst = listed.indexOf ("Keys") < listed.indexOf ("Drums");
    const auto lowerAFirst = listed.indexOf ("a") < listed.indexOf ("A");
    // Sub-folder presets lead in listing order, then the top-level presets in the case-blind
    // order.
    const juce::StringArray expected { keysFirst ? "Piano" : "Kick", keysFirst ? "Kick" : "Piano",
                                       "1", "a b", lowerAFirst ? "a" : "A", lowerAFirst ? "A" : "a",
                                       "a.rcp", "ab", "Zed", "_under", "{brace" };
    EXPECT_EQ (itemTexts().joinIntoString ("|"), expected.joinIntoString ("|"));

    juce::PopupMenu::MenuItemIterator topLevel (*box->getRootMenu());
    ASSERT_TRUE (topLevel.next());
    EXPECT_EQ (topLevel.getItem().text, keysFirst ? "Keys" : "Drums");

    // Item i and presetFiles[i] must name the same file, or picking an item would load another
    // preset.
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (manager->presetFiles[i].getFileNameWithoutExtension(), expected[i]) << i;
}

// Ids run 1, 2, 3 over Kick, A, B; a combo box keeps id 0 for nothing selected.
TEST_F (PresetBoxTest, SubFoldersComeFirstAndIdsFollowTheFlattenedOrder)
{
    writePreset ("A.rcp");
    writePreset ("B.rcp");
    writePreset ("Drums/Kick.rcp");
    openBox();

    juce::PopupMenu::MenuItemIterator topLevel (*box->getRootMenu());
    ASSERT_TRUE (topLevel.next());
    EXPECT_EQ (topLevel.getItem().text, "Drums");
    EXPECT_NE (topLevel.getItem().subMenu, nullptr);

    EXPECT_EQ (itemTexts(), juce::StringArray ({ "Kick", "A", "B" }));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (box->getItemId (i), i + 1);
    EXPECT_EQ (managerListNames(), juce::StringArray ({ "Drums/Kick.rcp", "A.rcp", "B.rcp" }));
}

// The flattened order is Kick, A, B, so next from B, the last index, wraps to index 0, which sits
// in the Drums sub-menu.
TEST_F (PresetBoxTest, NextWrapsFromTheLastItemAcrossSubMenusToTheFirst)
{
    writePresetsAAndB();
    writePreset ("Drums/Kick.rcp", 4000.0f);
    openBox();
    pick ("B");

    pickWith ([&] { box->selectNextPreset(); });

    EXPECT_EQ (box->getText(), "Kick");
    // 4000 proves the file was loaded, not only its name shown.
    EXPECT_FLOAT_EQ (knob3(), 4000.0f);
}

// Only the extension decides, so the directory Y.rcp is a plain item, not a sub-menu; notes.txt is
// dropped. ".hidden" leads because '.' sorts below the letters.
TEST_F (PresetBoxTest, ExtensionIsMatchedIgnoringCaseAndHiddenFilesAndFoldersCount)
{
    writePreset ("X.RCP");
    writePreset (".hidden.rcp");
    folder.getChildFile ("Y.rcp").createDirectory();
    folder.getChildFile ("notes.txt").replaceWithText ("not a preset");
    openBox();

    EXPECT_EQ (itemTexts(), juce::StringArray ({ ".hidden", "X", "Y" }));
    EXPECT_EQ (box->getRootMenu()->getNumItems(), 3);
}

// A directory listed like a preset must load nothing when picked.
TEST_F (PresetBoxTest, PickingAFolderNamedLikeAPresetChangesNothing)
{
    folder.getChildFile ("Y.rcp").createDirectory();
    set ("knob3", 2500.0f);
    openBox();

    pick ("Y");

    EXPECT_FLOAT_EQ (knob3(), 2500.0f);
}

// With no items the step buttons leave the selection at -1 and load nothing.
TEST_F (PresetBoxTest, EmptyFolderOffersNothingAndTheStepButtonsLoadNothing)
{
    set ("knob3", 2500.0f);
    openBox();

    pickWith ([&] { box->selectNextPreset(); });
    pickWith ([&] { box->selectPreviousPreset(); });

    EXPECT_EQ (box->getNumItems(), 0);
    EXPECT_EQ (box->getSelectedItemIndex(), -1);
    EXPECT_EQ (box->getTextWhenNoChoicesAvailable(), "No Presets In Directory");
    EXPECT_FLOAT_EQ (knob3(), 2500.0f);
}

TEST_F (PresetBoxTest, PickingAnItemLoadsItsPreset)
{
    writePresetsAAndB();
    openBox();

    pick ("A");

    EXPECT_FLOAT_EQ (knob3(), 2000.0f);
    EXPECT_EQ (box->getText(), "A");
    // Loading records the name without its extension in the tree.
    EXPECT_EQ (processor.apvts->state.getProperty (manager->currentPresetId).toString(), "A");
}

TEST_F (PresetBoxTest, ChangingAKnobAfterALoadMarksThePresetModified)
{
    writePresetsAAndB();
    openBox();
    pick ("A");

    changeMidGain (3.0f);

    // A change after a load appends "*" and drops the selection to -1.
    EXPECT_EQ (box->getText(), "A*");
    EXPECT_EQ (box->getSelectedItemIndex(), -1);
    EXPECT_TRUE ((bool) processor.apvts->state.getProperty (manager->presetModifiedId));
}

// While the selection is -1, next starts at the first item (A, 2000) and previous at the last (B,
// 3000). The change at 4.0 marks the state modified again before previous runs.
TEST_F (PresetBoxTest, WhileModifiedDeleteDoesNothingAndTheStepButtonsStartFromTheEnds)
{
    writePresetsAAndB();
    openBox();
    pick ("A");
    changeMidGain (3.0f);

    box->deleteSelectedPreset();
    EXPECT_TRUE (folder.getChildFile ("A.rcp").existsAsFile());

    pickWith ([&] { box->selectNextPreset(); });
    EXPECT_EQ (box->getText(), "A");
    EXPECT_FLOAT_EQ (knob3(), 2000.0f);

    changeMidGain (4.0f);
    pickWith ([&] { box->selectPreviousPreset(); });
    EXPECT_EQ (box->getText(), "B");
    EXPECT_FLOAT_EQ (knob3(), 3000.0f);
}

TEST_F (PresetBoxTest, PresetStoredAsModifiedShowsItsPlainNameAndNoFurtherMark)
{
    writePreset ("B.rcp");
    set ("knob3", 2200.0f);
    // Copied into the tree before the box opens: a copy made later is a change the box marks.
    flushParameters();
    // The saved blob carries name M and the modified flag. The two properties are then reset to B
    // and unmodified, so only loading M can bring them back.
    processor.apvts->state.setProperty (manager->currentPresetId, "M", nullptr);
    processor.apvts->state.setProperty (manager->presetModifiedId, true, nullptr);
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    ASSERT_TRUE (folder.getChildFile ("M.rcp").replaceWithData (blob.getData(), blob.getSize()));
    processor.apvts->state.setProperty (manager->currentPresetId, "B", nullptr);
    processor.apvts->state.setProperty (manager->presetModifiedId, false, nullptr);
    openBox();

    pick ("M");
    EXPECT_FLOAT_EQ (knob3(), 2200.0f);
    EXPECT_EQ (box->getText(), "M");

    changeMidGain (2.0f);
    // The loaded state already carries the modified flag, and the text stays "M" through the
    // change.
    EXPECT_EQ (box->getText(), "M");
}

TEST_F (PresetBoxTest, DeletingTheShownPresetRemovesItWithoutAQuestion)
{
    writePresetsAAndB();
    openBox();
    pick ("A");

    box->deleteSelectedPreset();
    // The list is checked only after letMessagesRun, once work queued on the message thread has
    // run.
    letMessagesRun();

    EXPECT_FALSE (folder.getChildFile ("A.rcp").exists());
    EXPECT_EQ (itemTexts(), juce::StringArray ({ "B" }));
    EXPECT_EQ (box->getSelectedItemIndex(), -1);
    EXPECT_EQ (box->getText(), "");
    EXPECT_EQ (box->getTextWhenNothingSelected(), "No Preset Selected");
    // Deleting also clears the name and the modified flag in the tree.
    EXPECT_EQ (processor.apvts->state.getProperty (manager->currentPresetId).toString(), "");
    EXPECT_FALSE ((bool) processor.apvts->state.getProperty (manager->presetModifiedId));
}

// A stored name with no file is shown as text but selects nothing.
TEST_F (PresetBoxTest, NameThatMatchesNoItemIsShownWithoutSelection)
{
    writePreset ("A.rcp");
    processor.apvts->state.setProperty (manager->currentPresetId, "Gone", nullptr);
    openBox();

    EXPECT_EQ (box->getText(), "Gone");
    EXPECT_EQ (box->getSelectedItemIndex(), -1);
}

// The framework's own directory listing writes past its buffer for such names; they cannot be reached through
// its file objects anyway, so the menu leaves them out and lists the rest.
TEST_F (PresetBoxTest, EntriesWhoseNamesNoTextCanHoldAreLeftOut)
{
    writePreset ("A.rcp");
    writePreset ("Keys/Piano.rcp");
    // The paths are built as std::string, since the framework's file objects cannot reach these
    // names.
    const auto root = folder.getFullPathName().toStdString();

    for (const char* name : { "\x80" "abcdefghijklmnopqrstuvwxyz.rcp", "\xc0\x80" "abcdefghijklmnop.rcp", "\x80" "folder" })
    {
        const auto path = root + "/" + name;
        // Each name with .rcp gets a copy of a real preset, so it would load if it were listed;
        // the other name becomes a directory.
        ASSERT_TRUE (std::string (name).find (".rcp") != std::string::npos ? std::filesystem::copy_file (root + "/A.rcp", path)
                                                                        : std::filesystem::create_directory (path));
    }

    openBox();

    // The rest is listed as usual, with the Keys sub-folder still first.
    EXPECT_EQ (itemTexts(), juce::StringArray ({ "Piano", "A" }));
    EXPECT_EQ (managerListNames(), juce::StringArray ({ "Keys/Piano.rcp", "A.rcp" }));
}

// Which names a text of the framework holds byte for byte: those it copies into a buffer of the right size.
TEST (PresetFolderNames, HoldsExactlyWhatDecodesToTheSameLength)
{
    const std::pair<const char*, bool> rows[] = {
        { "Default.rcp", true },
        { "caf\xc3\xa9", true },
        { "\xed\xa0\x80 lone surrogate", true },  // decodes to one three-byte character
        { "a\xff" "b", true },                      // a lead byte with no follower still counts one byte
        { "\x80 stray follower", false },           // decodes to the end of the text
        { "\xc0\x80 overlong zero", false },
        { "x\xe0\x80\x80", false },               // an overlong zero at the end
    };

    // The name is printed in hex because it may not be printable.
    for (const auto& [name, held] : rows)
        EXPECT_EQ (PresetFolder::holdsNameExactly (name), held) << juce::String::toHexString (name, (int) std::strlen (name));
}

// Entries of the preset folder that no read can finish or that no preset can be.
enum class HostileEntry { namedPipe, linkToDevZero, hugeRegularFile, folder, socket, danglingLink };

// One row of the table: its name gives the test's name, and kind picks what makeEntry builds.
struct HostileEntryCase
{
    const char* name;
    HostileEntry kind;
};

// gtest prints a row by its name.
std::ostream& operator<< (std::ostream& stream, const HostileEntryCase& entry) { return stream << entry.name; }

// Every row puts its entry at x.rcp, so the item always reads "x".
class PresetBoxHostileEntry : public PresetBoxTest,
                              public ::testing::WithParamInterface<HostileEntryCase>
{
protected:
    // Makes the entry x.rcp of the row's kind in the preset folder.
    bool makeEntry()
    {
        const auto entry = folder.getChildFile ("x.rcp");
        const auto path = entry.getFullPathName().toStdString();
        std::error_code error;

        switch (GetParam().kind)
        {
            case HostileEntry::namedPipe:
                // Opening a FIFO for reading blocks until a writer appears, and none ever does.
                return mkfifo (path.c_str(), 0600) == 0;

            case HostileEntry::linkToDevZero:
                // Reading through this link never reaches an end.
                std::filesystem::create_symlink ("/dev/zero", path, error);
                return ! error;

            case HostileEntry::hugeRegularFile:
                // A real preset (the third band at 4000 Hz) at its start, so that reading it whole would load it.
                writePreset ("x.rcp", 4000.0f);
                // 200 * 1024 * 1024 = 209715200 bytes; the file grows with zeros after the preset
                // data.
                std::filesystem::resize_file (path, 200 * 1024 * 1024, error);
                return ! error;

            case HostileEntry::folder:
                return entry.createDirectory().wasOk();

            case HostileEntry::socket:
                return bindSocket (path);

            case HostileEntry::danglingLink:
                // The link target "gone" is never created.
                std::filesystem::create_symlink (folder.getChildFile ("gone").getFullPathName().toStdString(), path, error);
                return ! error;
        }

        // Reached only for a kind outside the enum; the caller's assertion then fails.
        return false;
    }

    static bool bindSocket (const std::string& path)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;

        // sun_path must also hold the terminating zero. copy adds none; the zero-initialised
        // address supplies it.
        if (path.size() >= sizeof (address.sun_path))
            return false;

        path.copy (address.sun_path, path.size());
        const auto fd = socket (AF_UNIX, SOCK_STREAM, 0);
        // Binding creates the socket file at path, and it stays after close.
        const auto bound = fd >= 0 && bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;

        if (fd >= 0)
            close (fd);

        return bound;
    }
};

TEST_P (PresetBoxHostileEntry, ChoosingItReturnsAtOnceAndChangesNothing)
{
    writePresetsAAndB();
    ASSERT_TRUE (makeEntry());
    openBox();
    // A is loaded first, so a load from x would show up as a different knob3 or tree.
    pick ("A");
    ASSERT_FLOAT_EQ (knob3(), 2000.0f);

    const auto stateBefore = processor.apvts->state.createCopy();
    const auto itemsBefore = itemTexts();
    const auto started = std::chrono::steady_clock::now();
    {
        // The guard wraps only the pick. The one-second check after the scope is the real bound on
        // how long a pick may take.
        const HangGuard guard (std::string ("Choosing ") + GetParam().name, std::chrono::seconds (10));
        pick ("x");
    }

    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (1));
    EXPECT_FLOAT_EQ (knob3(), 2000.0f);
    EXPECT_TRUE (processor.apvts->state.isEquivalentTo (stateBefore));
    EXPECT_EQ (itemTexts(), itemsBefore);
    // The name is shown although nothing was loaded.
    EXPECT_EQ (box->getText(), "x");
}

// The lambda gives each instance a test-name suffix such as NamedPipe.
INSTANTIATE_TEST_SUITE_P (Table, PresetBoxHostileEntry,
                          ::testing::Values (HostileEntryCase { "NamedPipe", HostileEntry::namedPipe },
                                             HostileEntryCase { "LinkToDevZero", HostileEntry::linkToDevZero },
                                             HostileEntryCase { "HugeRegularFile", HostileEntry::hugeRegularFile },
                                             HostileEntryCase { "Folder", HostileEntry::folder },
                                             HostileEntryCase { "Socket", HostileEntry::socket },
                                             HostileEntryCase { "DanglingLink", HostileEntry::danglingLink }),
                          [] (const auto& row) { return std::string (row.param.name); });
}
