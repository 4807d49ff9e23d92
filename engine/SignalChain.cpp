#include "engine/PluginProcessor.h"

ChainSettings ReruderezAudioProcessor::readChainSettings() const { return {}; }
void ReruderezAudioProcessor::updateFilters (const ChainSettings&, double) {}
float ReruderezAudioProcessor::processChainSample (int, float sample, const ChainSettings&) { return sample; }
float ReruderezAudioProcessor::applyDrive (float sample, const ChainSettings&) const { return sample; }
