/*
 * Checks PresetFile::read against a table of cases. Each case builds its file in a fresh scratch
 * folder and gives either the exact bytes the read must return, or nothing when the read must
 * refuse. The cases cover whole regular files, empty files, followed links, the size limit at and
 * one byte past PresetFile::maxSize, a file holding more than its reported size, and missing or
 * empty paths.
 */
#include "engine/PresetFileReader.h"
#include "engine/StateTestSupport.h"

#include <filesystem>
#include <functional>

using namespace StateTest;

namespace
{
// Byte i is i*7+3 reduced to a char, so byte 0 is 3 and byte 1 is 10. Adjacent bytes always differ
// by 7, so a shifted or truncated read no longer compares equal.
juce::MemoryBlock pattern (size_t size)
{
    juce::MemoryBlock block (size);
    for (size_t i = 0; i < size; ++i)
        block[i] = (char) (i * 7 + 3);
    return block;
}

// A file of the given size whose bytes the file system keeps as a hole: zeros, taking no space.
juce::File sparseFile (const juce::File& folder, juce::int64 size)
{
    const auto file = folder.getChildFile ("sparse.rcp");
    file.create();
    // Extending through the standard library sets the length without writing data, so the limit
    // can be tested at its full size quickly.
    std::filesystem::resize_file (file.getFullPathName().toStdString(), (std::uintmax_t) size);
    return file;
}

struct Entry
{
    juce::File file;
    std::optional<juce::MemoryBlock> expected; // nothing: refused
};

struct ReaderCase
{
    const char* name;
    // Called inside the test, so each case builds its files in that test's own scratch folder.
    std::function<Entry (const juce::File& folder)> make;
};

// Lets the framework print a case by its name in failure messages.
std::ostream& operator<< (std::ostream& stream, const ReaderCase& row) { return stream << row.name; }

std::vector<ReaderCase> readerCases()
{
    return {
        { "WholeSmallFile", [] (const juce::File& folder)
          {
              const auto file = folder.getChildFile ("small.rcp");
              file.replaceWithData (pattern (1234).getData(), 1234);
              return Entry { file, pattern (1234) };
          } },
        { "EmptyFileGivesNoBytes", [] (const juce::File& folder)
          {
              const auto file = folder.getChildFile ("empty.rcp");
              file.create();
              return Entry { file, juce::MemoryBlock() };
          } },
        { "LinkToARegularFileIsFollowed", [] (const juce::File& folder)
          {
              const auto target = folder.getChildFile ("target.bin");
              target.replaceWithData (pattern (99).getData(), 99);
              const auto link = folder.getChildFile ("link.rcp");
              target.createSymbolicLink (link, true);
              return Entry { link, pattern (99) };
          } },
        { "FileOfTheLargestSize", [] (const juce::File& folder)
          {
              // The expected block is zero-filled to match the hole, at exactly the largest size
              // the reader allows.
              return Entry { sparseFile (folder, PresetFile::maxSize), juce::MemoryBlock ((size_t) PresetFile::maxSize, true) };
          } },
        { "FileOneByteLargerIsRefused", [] (const juce::File& folder)
          {
              return Entry { sparseFile (folder, PresetFile::maxSize + 1), std::nullopt };
          } },
        // Regular, yet it holds more than the size it reports: nothing past that size is read.
        { "FileHoldingMoreThanItReportsGivesOnlyItsReportedSize", [] (const juce::File&)
          {
              // The expected empty block means this file reports a size of zero. A reader that
              // read on to the end of the data would return bytes and fail.
              return Entry { juce::File ("/proc/self/status"), juce::MemoryBlock() };
          } },
        { "MissingFileIsRefused", [] (const juce::File& folder)
          {
              return Entry { folder.getChildFile ("missing.rcp"), std::nullopt };
          } },
        { "EmptyPathIsRefused", [] (const juce::File&)
          {
              return Entry { juce::File(), std::nullopt };
          } },
    };
}

class PresetFileReader : public ::testing::TestWithParam<ReaderCase> {};
} // namespace

TEST_P (PresetFileReader, ReadsWholeRegularFilesWithinTheLimitOnly)
{
    const auto entry = GetParam().make (scratchFolder ("reader"));
    const auto bytes = PresetFile::read (entry.file);

    // A refusal must meet a case that expects none, and a successful read must meet a case that
    // expects bytes.
    ASSERT_EQ (bytes.has_value(), entry.expected.has_value());
    if (bytes.has_value())
    {
        // Sizes are compared first, so the empty shortcut below can only pass when both blocks are
        // empty.
        ASSERT_EQ (bytes->getSize(), entry.expected->getSize());
        // The framework's comparison hands memcmp the null data of an empty block.
        EXPECT_TRUE (bytes->isEmpty() || *bytes == *entry.expected);
    }
}

// The case name becomes the test name, which is why each name is made of letters only.
INSTANTIATE_TEST_SUITE_P (Table, PresetFileReader, ::testing::ValuesIn (readerCases()),
                          [] (const auto& row) { return std::string (row.param.name); });
