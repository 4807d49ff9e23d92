#include "engine/LevelTracking.h"

void EnvelopeFollower::prepare (float newSampleRate) { sampleRate = newSampleRate; envelope = 0.0f; }
float EnvelopeFollower::process (float) { return envelope; }
void RMSLevelDetector::initialize (float, float, int) { history.clear(); writeIndex = 0; }
void RMSLevelDetector::push (float) {}
