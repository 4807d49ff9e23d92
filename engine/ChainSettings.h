/*
 * Plain values with defaults, filled by `readChainSettings` once per host block in `processBlock`,
 * then passed by const reference to each chunk of that block, so every chunk runs with the same
 * settings.
 */
#pragma once

// Everything the equaliser and drive chain reads, taken once per block.
struct ChainSettings
{
    bool lowCutOn = false;
    bool lowBandOn = false;
    bool midBandOn = false;
    bool highBandOn = false;
    bool airBandOn = false;
    bool driveOn = false;
    bool drivePost = false;
    bool driveType = false;

    float lowCutFreq = 30.0f;
    float lowBandFreq = 50.0f, lowBandQ = 0.1f, lowBandGain = 1.0f;
    float midBandFreq = 100.0f, midBandQ = 0.1f, midBandGain = 1.0f;
    float highBandFreq = 1000.0f, highBandQ = 0.1f, highBandGain = 1.0f;
    float airBandFreq = 8000.0f, airBandGain = 1.0f;

    float heat = 1.0f;
    float heatSquared = 1.0f;
    double scaledCurveDivisor = 0.5;
    double twiceHeat = 2.0;
    double fixedCurveDivisor = 1.2;
};
