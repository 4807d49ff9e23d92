/*
 * Tests WindowScaleSettings over a machine-wide and a user settings file kept in a fresh folder
 * under the home directory, which the fixture deletes afterwards. The limits read as minimum 0.25,
 * maximum 1.5 and default 0.5. The default is what storedScale returns when nothing can be read,
 * and what a NaN is stored as. The tests cover entries that block or never end, a size limit,
 * clamping, and files the framework's PropertiesFile still reads. They also cover falling back to
 * the user file and the write made on opening.
 */
#include "editor/WindowScaleSettings.h"
#include "support/HangGuard.h"
#include "support/HostileEntry.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr WindowScaleSettings::Limits limits { 0.25, 1.5, 0.5 };

// The machine-wide and the user's file in folders of their own, apart as they are in the product.
class ScaleSettingsTest : public ::testing::Test
{
protected:
    ScaleSettingsTest()
    {
        // getNonexistentChildFile gives each test a folder of its own, so no test sees another's
        // files.
        folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("scale-settings", {}, false);
        files = { folder.getChildFile ("machine/Viviruz3.settings"), folder.getChildFile ("user/Viviruz3.settings") };
    }

    ~ScaleSettingsTest() override { folder.deleteRecursively(); }

    // As root every folder can be written; a regular file in the folder's place keeps the file from being made.
    void makeMachineWideFileUnwritable()
    {
        ASSERT_TRUE (folder.createDirectory());
        // Making machine/…settings would need the folder machine, and a regular file now holds
        // that path.
        ASSERT_TRUE (folder.getChildFile ("machine").replaceWithText ("a file where the folder should be"));
    }

    // A new instance reads from disk, not from what an earlier instance holds.
    double scaleReadAfresh() const { return WindowScaleSettings (files, limits).storedScale(); }

    static juce::String frameworkValue (const juce::File& file, const juce::String& key)
    {
        // Reading through the framework directly checks the format on disk. "(missing)" marks an
        // absent key.
        return juce::PropertiesFile (file, {}).getValue (key, "(missing)");
    }

    juce::File folder;
    WindowScaleSettings::Files files;
};

enum class Where { machineWidePath, userPathWithMachineWideUnwritable };

struct HostileCase
{
    HostileEntry kind;
    Where where;
    bool scaleCanBeStored;
};

// Used both when gtest prints a row and for the test's name.
void PrintTo (const HostileCase& c, std::ostream* os)
{
    *os << nameOf (c.kind) << (c.where == Where::machineWidePath ? "AtMachineWidePath" : "AtUserPath");
}

class HostileSettingsEntryTest : public ScaleSettingsTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P (HostileSettingsEntryTest, ReadsAsNothingStoredAtOnceAndTheScaleIsStillKeptWherePossible)
{
    if (GetParam().where == Where::machineWidePath)
    {
        ASSERT_TRUE (makeHostileEntry (GetParam().kind, files.machineWide));
    }
    else
    {
        makeMachineWideFileUnwritable();
        ASSERT_TRUE (makeHostileEntry (GetParam().kind, files.user));
    }

    {
        const HangGuard guard ("Reading the window scale", std::chrono::seconds (10));
        WindowScaleSettings settings (files, limits);
        // The hostile entry reads as nothing stored, so the default 0.5 comes back.
        EXPECT_EQ (settings.storedScale(), 0.5);
        // The settings object ends with the scope before the scale is read afresh.
        settings.storeScale (0.75);
    }

    EXPECT_EQ (scaleReadAfresh(), GetParam().scaleCanBeStored ? 0.75 : 0.5);
}

std::vector<HostileCase> hostileCases()
{
    std::vector<HostileCase> cases;

    for (const auto kind : { HostileEntry::namedPipe, HostileEntry::linkToDevZero, HostileEntry::folder, HostileEntry::danglingLink })
    {
        cases.push_back ({ kind, Where::machineWidePath, true });
        // With the machine-wide path blocked, a folder at the user path leaves nowhere to store
        // the scale. The expected result is 0.5 only in that case.
        cases.push_back ({ kind, Where::userPathWithMachineWideUnwritable, kind != HostileEntry::folder });
    }

    return cases;
}

INSTANTIATE_TEST_SUITE_P (Table, HostileSettingsEntryTest, ::testing::ValuesIn (hostileCases()),
                          [] (const auto& row)
                          {
                              std::ostringstream name;
                              PrintTo (row.param, &name);
                              return name.str();
                          });

class OversizedSettingsTest : public ScaleSettingsTest, public ::testing::WithParamInterface<juce::int64> {};

// A settings file in the framework's format holding the scale 0.75, padded to the given size.
TEST_P (OversizedSettingsTest, OnlyAFileWithinTheSizeLimitIsRead)
{
    const auto fileWithPadding = [] (int padding)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"sizeRatio\" val=\"0.75\"/>\n"
               "  <VALUE name=\"padding\" val=\"" + juce::String::repeatedString ("x", padding) + "\"/>\n</PROPERTIES>\n";
    };
    const auto size = GetParam();
    // The padding makes the file exactly size bytes. It is size minus the length of the same file
    // with no padding, and each 'x' is one UTF-8 byte.
    const auto text = fileWithPadding ((int) (size - (juce::int64) fileWithPadding (0).getNumBytesAsUTF8()));

    ASSERT_TRUE (folder.getChildFile ("machine").createDirectory());
    ASSERT_TRUE (files.machineWide.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    ASSERT_EQ (files.machineWide.getSize(), size);

    // A file of exactly maxFileSize bytes is read. One byte more and the default 0.5 comes back.
    EXPECT_EQ (scaleReadAfresh(), size <= WindowScaleSettings::maxFileSize ? 0.75 : 0.5);
}

INSTANTIATE_TEST_SUITE_P (Sizes, OversizedSettingsTest,
                          ::testing::Values (WindowScaleSettings::maxFileSize, WindowScaleSettings::maxFileSize + 1),
                          [] (const auto& row) { return row.param <= WindowScaleSettings::maxFileSize ? "AtTheLimit" : "OneByteOver"; });

struct StoredScaleCase
{
    const char* name;
    double given, stored;
};

void PrintTo (const StoredScaleCase& c, std::ostream* os) { *os << c.name; }

class StoredScaleTest : public ScaleSettingsTest, public ::testing::WithParamInterface<StoredScaleCase> {};

TEST_P (StoredScaleTest, IsKeptWithinTheLimits)
{
    WindowScaleSettings (files, limits).storeScale (GetParam().given);

    EXPECT_EQ (frameworkValue (files.machineWide, "sizeRatio").getDoubleValue(), GetParam().stored);
}

// 1/1920 ≈ 0.00052 is raised to 0.25, and 10000/1920 ≈ 5.21 is lowered to 1.5. A NaN compares with
// neither bound and is stored as the default 0.5.
INSTANTIATE_TEST_SUITE_P (Table, StoredScaleTest, ::testing::Values (
    StoredScaleCase { "within", 0.625, 0.625 },
    StoredScaleCase { "one_pixel_wide", 1.0 / 1920.0, 0.25 },
    StoredScaleCase { "ten_thousand_pixels_wide", 10000.0 / 1920.0, 1.5 },
    StoredScaleCase { "infinite", std::numeric_limits<double>::infinity(), 1.5 },
    StoredScaleCase { "not_a_number", std::numeric_limits<double>::quiet_NaN(), 0.5 }),
    [] (const auto& row) { return std::string (row.param.name); });

// The key "other" survives storeScale, so storing rewrites one value and keeps the rest of the
// file.
TEST_F (ScaleSettingsTest, FilesStayWhatTheFrameworkReadsAndWrites)
{
    {
        juce::PropertiesFile written (files.machineWide, {});
        written.setValue ("sizeRatio", 0.75);
        written.setValue ("other", "kept");
        ASSERT_TRUE (written.save());
    }

    {
        WindowScaleSettings settings (files, limits);
        EXPECT_EQ (settings.storedScale(), 0.75);
        settings.storeScale (1.25);
    }

    // The scale is stored as the text "1.25", as PropertiesFile writes it.
    EXPECT_EQ (frameworkValue (files.machineWide, "sizeRatio"), "1.25");
    EXPECT_EQ (frameworkValue (files.machineWide, "other"), "kept");
}

TEST_F (ScaleSettingsTest, UnwritableMachineWideFileLeavesTheScaleInTheUsersFile)
{
    makeMachineWideFileUnwritable();

    // The store moves to the user file, and a fresh read finds it there.
    WindowScaleSettings (files, limits).storeScale (1.25);

    EXPECT_EQ (frameworkValue (files.user, "sizeRatio"), "1.25");
    EXPECT_EQ (scaleReadAfresh(), 1.25);
}

// The write leaves nothing else behind, hidden temporary files included.
TEST_F (ScaleSettingsTest, OpeningWritesTheMachineWideFileToLearnThatItCanBeWritten)
{
    // Opening alone creates the machine-wide file. Its folder then holds exactly one entry, and
    // the user file is left alone.
    WindowScaleSettings settings (files, limits);

    EXPECT_TRUE (files.machineWide.existsAsFile());
    EXPECT_EQ (files.machineWide.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    EXPECT_FALSE (files.user.exists());
}
} // namespace
