#pragma once

#include <JuceHeader.h>

#include <atomic>
#include <mutex>

// Hosts save the state from threads of their own, at any moment, while the message thread changes the state
// tree: presets are loaded, saved and deleted, and the state object copies parameter values into it. A save
// therefore never reads the live tree: it writes this private copy of it, kept current from the tree's own
// notifications, with every parameter's current value filled in.
class StateSnapshot : private juce::ValueTree::Listener,
                      private juce::AsyncUpdater
{
public:
    // Copies the tree as it stands and follows it from then on.
    explicit StateSnapshot (juce::AudioProcessorValueTreeState& state);
    ~StateSnapshot() override;

    // Writes the whole state, on any thread. On the message thread it holds every change made so far;
    // elsewhere it may be the state from just before the message thread's latest change.
    void write (juce::OutputStream& stream);

    // Replaces the live tree and then the copy, on any thread, so that no save sees the parameters of one
    // state with the tree of another.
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
    void handleAsyncUpdate() override;

    juce::AudioProcessorValueTreeState& apvts;

    // Never held while the host hears of anything, nor while a listener of the live tree runs.
    std::mutex mutex;
    juce::ValueTree copy;
    std::atomic<bool> stale { false };
    // Restores under way, counted under the lock.
    int loadsInProgress = 0;

    JUCE_DECLARE_NON_COPYABLE (StateSnapshot)
};
