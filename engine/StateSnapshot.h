#pragma once

#include <JuceHeader.h>

#include <mutex>

// Hosts save the state from threads of their own, at any moment, while the message thread changes the state
// tree: presets are loaded, saved and deleted, and the state object copies parameter values into it. A save
// therefore never reads the live tree: it writes this private copy of it, kept current from the tree's own
// notifications, with every parameter's current value filled in.
class StateSnapshot : private juce::ValueTree::Listener
{
public:
    // Copies the tree as it stands and follows it from then on.
    explicit StateSnapshot (juce::AudioProcessorValueTreeState& state);
    ~StateSnapshot() override;

    // Writes the whole state, on any thread: the state after the latest change, or, while a restore is under
    // way, the state that it brings.
    void write (juce::OutputStream& stream);

    // Replaces the live tree, on any thread, so that no save meanwhile sees the parameters of one state with
    // the tree of another.
    void replaceState (const juce::ValueTree& newState);

    // Gives each direct child whose "id" names a parameter that parameter's current value.
    static void fillInCurrentValues (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& state);

private:
    void refresh();
    void noteChange();

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override                { noteChange(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override         { noteChange(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override                 { noteChange(); }
    void valueTreeRedirected (juce::ValueTree&) override                                  { noteChange(); }

    juce::AudioProcessorValueTreeState& apvts;

    // Never held while the host hears of a parameter, nor while the state object's own lock is taken.
    std::mutex mutex;
    juce::ValueTree copy;
    // Restores under way, and whether the message thread changed the tree during one; both under the lock.
    int loadsInProgress = 0;
    bool stale = false;

    JUCE_DECLARE_NON_COPYABLE (StateSnapshot)
};
