#include "engine/StateSnapshot.h"

namespace
{
const juce::Identifier idProperty { "id" }, valueProperty { "value" };
} // namespace

StateSnapshot::StateSnapshot (juce::AudioProcessorValueTreeState& state)
    : apvts (state), copy (state.state.createCopy())
{
    apvts.state.addListener (this);
}

StateSnapshot::~StateSnapshot()
{
    apvts.state.removeListener (this);
}

void StateSnapshot::write (juce::OutputStream& stream)
{
    const std::lock_guard<std::mutex> lock (mutex);

    // While a state loads, the parameters are on their way to the values the copy already holds. Otherwise the
    // copy is private, so the values go straight into it rather than into a copy of the copy.
    if (loadsInProgress == 0)
        fillInCurrentValues (copy, apvts);

    copy.writeToStream (stream);
}

void StateSnapshot::replaceState (const juce::ValueTree& newState)
{
    // A save meanwhile writes the incoming state, which loads as the state after this load does. The lock is
    // not held across the load itself: that tells the host of every parameter, and a host may take locks of
    // its own there that its saving thread holds while it waits for this one.
    {
        const std::lock_guard<std::mutex> lock (mutex);
        ++loadsInProgress;
        copy = newState.createCopy();
    }

    apvts.replaceState (newState);

    const std::lock_guard<std::mutex> lock (mutex);
    --loadsInProgress;
    refresh();
}

void StateSnapshot::fillInCurrentValues (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& state)
{
    for (auto child : tree)
        if (const auto* value = state.getRawParameterValue (child[idProperty].toString()))
            child.setProperty (valueProperty, value->load(), nullptr);
}

// Called with the lock held.
void StateSnapshot::refresh()
{
    // After a restore on a host's thread, the state object's lock keeps its timer from writing into the tree
    // while it is copied (its flush only writes parameter values, which this listener passes over). On the
    // message thread the timer cannot run meanwhile, and a save there must call no listener.
    copy = juce::MessageManager::existsAndIsCurrentThread() ? apvts.state.createCopy() : apvts.copyState();
}

void StateSnapshot::noteChange()
{
    // Outside a restore, only the message thread changes the tree (the preset box and manager), so the copy
    // follows at once there. A restore, on any thread, brings the copy up to date itself when it is done.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    const std::lock_guard<std::mutex> lock (mutex);

    if (loadsInProgress == 0)
        refresh();
}

void StateSnapshot::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The state object's timer copies parameter values into the tree many times a second; a save takes them
    // from the parameters themselves, so those copies leave the snapshot as it is.
    if (property == valueProperty && tree.getParent() == apvts.state
        && apvts.getParameter (tree[idProperty].toString()) != nullptr)
        return;

    noteChange();
}
