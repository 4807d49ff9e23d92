/*
 * Reads and writes WAV files for the render tool. readWavFile loads the whole file through
 * readRegularFile and walks its RIFF chunks from byte 12. It takes the format from a fmt chunk and
 * decodes the first data chunk after it into one float vector per channel. writeWavFile builds a
 * complete 32-bit float file in memory (RIFF header, then the fmt, fact and data chunks) and
 * writes it in one go. Both sides check fitsFloatWav, so an input whose render could not be
 * written is refused at read time.
 */
#include "tools/render/WavFile.h"

#include "tools/render/RegularFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

namespace
{
constexpr std::uint16_t formatPcm = 1;
constexpr std::uint16_t formatFloat = 3;
constexpr std::uint16_t formatExtensible = 0xfffe;

// The rates the plug-in serves. A header may claim any 32-bit rate; one outside these is refused before the
// plug-in is prepared with it.
constexpr std::uint32_t lowestRate = 1000;
constexpr std::uint32_t highestRate = 768000;

// RIFF sizes are 32 bits and count what follows the 8-byte RIFF header, so no WAV file is larger than this.
constexpr std::uint64_t largestWavFile = 8 + 0xffffffffull;

// The output is written as 32-bit float, whose RIFF size counts 50 header bytes besides the samples.
bool fitsFloatWav (std::uint64_t frames, std::uint64_t channels)
{
    // The 50 is 4 bytes for "WAVE", 26 for fmt, 12 for fact and 8 for the data header. Stereo with
    // 500,000,000 frames gives 4,000,000,050 bytes and fits; with 540,000,000 frames it gives
    // 4,320,000,050 and fails. The sums are 64-bit, so they do not wrap first.
    return frames * channels * 4 + 50 <= 0xffffffffull;
}

std::uint32_t readLittleEndian (const unsigned char* bytes, int count)
{
    std::uint32_t value = 0;
    // Builds the value from the highest byte down, so the bytes {0x34, 0x12} with count 2 give
    // 0x1234; count must be 1 to 4.
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

void appendLittleEndian (std::string& out, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        out.push_back ((char) ((value >> (8 * i)) & 0xff));
}

struct Format
{
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
};

Format parseFormat (const unsigned char* chunk, std::uint32_t size, const std::string& path)
{
    if (size < 16)
        throw std::runtime_error (path + ": fmt chunk too short");

    Format format;
    format.tag = (std::uint16_t) readLittleEndian (chunk, 2);
    format.channels = (std::uint16_t) readLittleEndian (chunk + 2, 2);
    format.sampleRate = readLittleEndian (chunk + 4, 4);
    // Byte rate and block align (offsets 8 and 12) are never read; the frame size is derived from
    // the bits and channels instead.
    format.bitsPerSample = (std::uint16_t) readLittleEndian (chunk + 14, 2);

    // The extensible header keeps the real format tag in the first two bytes of its sub-format.
    if (format.tag == formatExtensible)
    {
        if (size < 40)
            throw std::runtime_error (path + ": extensible fmt chunk too short");
        format.tag = (std::uint16_t) readLittleEndian (chunk + 24, 2);
    }

    const bool pcm = format.tag == formatPcm && (format.bitsPerSample == 16 || format.bitsPerSample == 24);
    const bool floating = format.tag == formatFloat && format.bitsPerSample == 32;

    if (! pcm && ! floating)
        throw std::runtime_error (path + ": only 16- or 24-bit PCM and 32-bit float are supported");
    if (format.channels != 1 && format.channels != 2)
        throw std::runtime_error (path + ": only mono or stereo files are supported");
    if (format.sampleRate < lowestRate || format.sampleRate > highestRate)
        throw FileRefused (path + ": sample rate " + std::to_string (format.sampleRate) + " Hz is outside "
                           + std::to_string (lowestRate) + " to " + std::to_string (highestRate) + " Hz");

    return format;
}

float decodeSample (const unsigned char* bytes, const Format& format)
{
    if (format.tag == formatFloat)
    {
        const auto bits = readLittleEndian (bytes, 4);
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    if (format.bitsPerSample == 16)
        return (float) (std::int16_t) readLittleEndian (bytes, 2) / 32768.0f;

    // Shift the 24 bits to the top of an int32 so the sign comes along.
    const auto value = (std::int32_t) (readLittleEndian (bytes, 3) << 8) >> 8;
    return (float) value / 8388608.0f;
}
} // namespace

AudioData readWavFile (const std::string& path)
{
    const auto bytes = readRegularFile (path, largestWavFile, "the largest a WAV file can be");

    if (bytes.size() < 12 || std::memcmp (bytes.data(), "RIFF", 4) != 0 || std::memcmp (bytes.data() + 8, "WAVE", 4) != 0)
        throw std::runtime_error (path + ": not a RIFF/WAVE file");

    Format format;
    bool haveFormat = false;
    std::size_t position = 12;

    // Each pass needs a whole 8-byte chunk header. A shorter tail ends the loop and leads to the
    // "no data chunk" error.
    while (position + 8 <= bytes.size())
    {
        const auto* header = bytes.data() + position;
        const auto chunkSize = readLittleEndian (header + 4, 4);
        const auto* body = header + 8;
        // This counts the bytes after this chunk's header, which is the most its body can hold.
        const auto available = bytes.size() - position - 8;

        if (std::memcmp (header, "fmt ", 4) == 0)
        {
            // A fmt chunk must fit entirely in the file, unlike the data chunk below.
            if (chunkSize > available)
                throw std::runtime_error (path + ": fmt chunk runs past the end of the file");
            // A later fmt chunk replaces an earlier one; the data chunk uses whichever came last
            // before it.
            format = parseFormat (body, chunkSize, path);
            haveFormat = true;
        }
        else if (std::memcmp (header, "data", 4) == 0)
        {
            if (! haveFormat)
                throw std::runtime_error (path + ": data chunk before fmt chunk");

            // A writer that stopped early leaves a size past the end: read what is there.
            const auto dataSize = std::min<std::size_t> (chunkSize, available);
            const auto bytesPerSample = (std::size_t) format.bitsPerSample / 8;
            const auto frameSize = bytesPerSample * format.channels;
            // Bytes after the last whole frame are dropped: 10 bytes of 16-bit stereo (4-byte
            // frames) give 2 frames.
            const auto frames = dataSize / frameSize;

            // Refused before any work: its render could not be written.
            if (! fitsFloatWav (frames, format.channels))
                throw FileRefused (path + ": too long; its render would not fit in a WAV file of 32-bit float samples");

            AudioData audio;
            audio.sampleRate = format.sampleRate;
            audio.channels.assign (format.channels, std::vector<float> (frames));

            for (std::size_t frame = 0; frame < frames; ++frame)
                for (std::size_t channel = 0; channel < format.channels; ++channel)
                    audio.channels[channel][frame] = decodeSample (body + frame * frameSize + channel * bytesPerSample, format);

            return audio;
        }

        // An odd-sized chunk body is followed by one pad byte, so a 17-byte chunk advances 8 + 17
        // + 1 = 26. A size that runs past the end moves position beyond the file, and the loop
        // ends.
        position += 8 + (std::size_t) chunkSize + (chunkSize & 1);
    }

    throw std::runtime_error (path + ": no data chunk");
}

void writeWavFile (const std::string& path, const AudioData& audio)
{
    // This is checked before the 32-bit casts below, which it keeps from dropping high bits of the
    // frame count.
    if (! fitsFloatWav (audio.numFrames(), audio.channels.size()))
        throw std::runtime_error (path + ": too long for a WAV file of 32-bit float samples");

    const auto channels = (std::uint32_t) audio.channels.size();
    const auto frames = (std::uint32_t) audio.numFrames();
    const auto dataSize = frames * channels * 4;

    std::string out;
    // The 58 is the 8-byte RIFF header plus the 50 header bytes that its size field counts.
    out.reserve (58 + dataSize);
    out += "RIFF";
    // The RIFF size counts everything after its own first 8 bytes.
    appendLittleEndian (out, 50 + dataSize, 4);
    out += "WAVEfmt ";
    // The fmt body is 18 bytes: the 16 basic bytes plus a zero extension size, which is the last
    // 2-byte write below.
    appendLittleEndian (out, 18, 4);
    appendLittleEndian (out, formatFloat, 2);
    appendLittleEndian (out, channels, 2);
    appendLittleEndian (out, (std::uint32_t) audio.sampleRate, 4);
    // Byte rate, for example 48000 Hz stereo: 48000 × 2 × 4 = 384000.
    appendLittleEndian (out, (std::uint32_t) audio.sampleRate * channels * 4, 4);
    appendLittleEndian (out, channels * 4, 2);
    appendLittleEndian (out, 32, 2);
    appendLittleEndian (out, 0, 2);
    // The fact chunk holds the frame count that WAV files of non-PCM formats carry.
    out += "fact";
    appendLittleEndian (out, 4, 4);
    appendLittleEndian (out, frames, 4);
    out += "data";
    appendLittleEndian (out, dataSize, 4);

    // This relies on every channel being at least as long as the first, which is the channel
    // numFrames measures.
    for (std::uint32_t frame = 0; frame < frames; ++frame)
    {
        for (const auto& channel : audio.channels)
        {
            std::uint32_t bits;
            // memcpy takes the float's bits unchanged, and appendLittleEndian stores them low byte
            // first on any machine, matching decodeSample.
            std::memcpy (&bits, &channel[frame], sizeof (bits));
            appendLittleEndian (out, bits, 4);
        }
    }

    // The target is truncated only here, after the whole file has been built, so the size refusal
    // above leaves an existing file untouched.
    std::ofstream file (path, std::ios::binary | std::ios::trunc);
    if (! file.write (out.data(), (std::streamsize) out.size()) || ! file.flush())
        throw std::runtime_error (path + ": cannot write");
}
