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

    if (stale && loadsInProgress == 0 && juce::MessageManager::existsAndIsCurrentThread())
        refresh();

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

    // On a host's thread the state object's lock keeps its timer from writing into the tree while it is copied.
    // That lock comes first wherever both are taken (the timer's flush reaches this listener through the preset
    // box), so it is never taken while this one is held.
    const auto onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    const auto restored = onMessageThread ? juce::ValueTree() : apvts.copyState();

    const std::lock_guard<std::mutex> lock (mutex);
    --loadsInProgress;
    copy = onMessageThread ? apvts.state.createCopy() : restored;
}

void StateSnapshot::fillInCurrentValues (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& state)
{
    for (auto child : tree)
        if (const auto* value = state.getRawParameterValue (child[idProperty].toString()))
            child.setProperty (valueProperty, value->load(), nullptr);
}

// On the message thread, with the lock held; a save there must call no listener.
void StateSnapshot::refresh()
{
    copy = apvts.state.createCopy();
    stale = false;
}

void StateSnapshot::noteChange()
{
    // Outside a restore, only the message thread changes the tree (the preset box and manager), so the copy
    // follows at once there. A restore, on any thread, brings the copy up to date itself when it is done; a
    // change that the message thread makes meanwhile reaches the copy with its next change or save there.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    const std::lock_guard<std::mutex> lock (mutex);

    if (loadsInProgress == 0)
        refresh();
    else
        stale = true;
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
