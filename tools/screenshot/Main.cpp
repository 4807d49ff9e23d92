// Writes a picture of the editor, as it opens in a fresh install, to the PNG named on the command line.
#include <JuceHeader.h>

#include "editor/PluginEditor.h"
#include "engine/PluginProcessor.h"

#include <cstdlib>
#include <iostream>
#include <memory>

namespace
{
// The processor writes its default preset and the editor its settings file under HOME;
// a throw-away home keeps the picture independent of (and harmless to) the user's files.
juce::File makeTemporaryHome()
{
    auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getNonexistentChildFile ("viviruz3-screenshot-home", {}, false);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_DOCUMENTS_DIR");
    return home;
}

bool writePng (const juce::Image& image, const juce::File& target)
{
    target.getParentDirectory().createDirectory();
    target.deleteFile();
    juce::FileOutputStream stream (target);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: viviruz3_screenshot OUTPUT.png\n";
        return 2;
    }

    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto home = makeTemporaryHome();

    // On Linux the machine-wide settings file lives outside HOME (/var): keep both files in the throw-away home.
    ReruderezAudioProcessorEditor::settingsFolderOverride = home.getFullPathName();

    bool written = false;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        auto processor = std::make_unique<ReruderezAudioProcessor>();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());

        if (editor != nullptr)
        {
            // Let asynchronous updates (value listeners, attachments) settle before the snapshot.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
            written = writePng (editor->createComponentSnapshot (editor->getLocalBounds()), target);
        }
        editor.reset();
        processor.reset();
    }

    home.deleteRecursively();

    if (! written)
    {
        std::cerr << "could not write " << target.getFullPathName() << "\n";
        return 1;
    }
    std::cout << "wrote " << target.getFullPathName() << "\n";
    return 0;
}
