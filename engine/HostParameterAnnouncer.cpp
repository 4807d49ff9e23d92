/*
 * Sends every parameter's current value to its listeners, but only when the processor runs inside
 * the LV2 wrapper.
 */
#include "engine/HostParameterAnnouncer.h"

void HostParameterAnnouncer::announceCurrentValues (juce::AudioProcessor& processor)
{
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_LV2)
        return;

    for (auto* parameter : processor.getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}
