#pragma once

#include "tools/render/WavFile.h"

// A few seconds of stereo test material: a sustained chord with a drum-like hit every half second,
// so the equaliser bands and the drive both have something to work on. Always the same samples.
AudioData makeDemoSignal (double sampleRate = 48000.0, double seconds = 4.0);
