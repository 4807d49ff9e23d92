#pragma once

// Just enough of the WAV format for the render tool: reads 16- and 24-bit PCM and 32-bit float,
// mono or stereo; writes 32-bit float so that nothing above full scale is clipped.

#include <cstdint>
#include <string>
#include <vector>

struct AudioData
{
    double sampleRate = 48000.0;
    std::vector<std::vector<float>> channels;  // one vector per channel, all the same length

    std::size_t numFrames() const { return channels.empty() ? 0 : channels.front().size(); }
};

// Both throw std::runtime_error with a message that names the file and the problem; reading throws FileRefused
// (RegularFile.h) when the file cannot be used at all.
AudioData readWavFile (const std::string& path);
void writeWavFile (const std::string& path, const AudioData& audio);
