/*
 * Builds the plug-in window: creates each control with its film-strip look and picture, attaches
 * them to the processor's parameter state, and opens at the window scale stored in a settings
 * file. Children are laid out on a fixed 1920 x 1080 design grid and keep their design sizes; each
 * resize gives them one uniform scale transform and stores the new scale. The constructor's order
 * matters, since attachments need the controls to exist and the first setSize lays them out, and
 * the destructor detaches the look objects that the children point at.
 */
#include "editor/PluginEditor.h"

#include "editor/EmbeddedResources.h"
#include "engine/PluginProcessor.h"

#include <functional>
#include <tuple>
#include <vector>

namespace
{
    constexpr int designWidth = 1920;
    constexpr int designHeight = 1080;
    // A quarter and one and a half times the design size, both 16:9; the scale limits below follow
    // from the widths as 0.25 and 1.5.
    constexpr int smallestWidth = 480, smallestHeight = 270, largestWidth = 2880, largestHeight = 1620;

    // The window opens at a stored scale as it stands, past the constrainer, so only scales within the
    // window's own limits are stored or taken.
    constexpr WindowScaleSettings::Limits scaleLimits { (double) smallestWidth / designWidth,
                                                        (double) largestWidth / designWidth,
                                                        0.5 };

    // Design rectangles of knob1 to knob16 on the 1920 x 1080 grid.
    const std::array<juce::Rectangle<int>, 16> knobBounds {{
        { 726, 452, 137, 138 }, { 1013, 452, 137, 138 }, { 1299, 452, 137, 138 }, { 1586, 452, 132, 132 },
        { 717, 684, 149, 145 }, { 1004, 684, 149, 145 }, { 1288, 684, 149, 145 }, { 1575, 684, 149, 145 },
        { 734, 857, 113, 118 }, { 1022, 857, 113, 118 }, { 1305, 857, 113, 118 }, { 1531, 920, 260, 47 },
        { 1341, 29, 59, 59 },   { 1414, 29, 59, 59 },   { 1490, 29, 59, 59 },   { 409, 458, 143, 143 }
    }};

    // Indices into knobSliders: index 11 (knob12) is the horizontal low-cut bar, index 15 (knob16)
    // the Heat knob whose range the tubes display copies.
    constexpr int lowCutKnob = 11;
    constexpr int heatKnob = 15;
}

// A static string, empty unless assigned before an editor is made; settingsOptions copies it into
// folderName, which decides the settings file's folder.
juce::String ReruderezAudioProcessorEditor::settingsFolderOverride;

juce::PropertiesFile::Options ReruderezAudioProcessorEditor::settingsOptions()
{
    juce::PropertiesFile::Options options;
    // With commonToAllUsers set, the stored scale sits in a location shared by every user account,
    // written as XML.
    options.applicationName = "Viviruz3";
    options.filenameSuffix = "settings";
    options.folderName = settingsFolderOverride;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = true;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

ReruderezAudioProcessorEditor::ReruderezAudioProcessorEditor (ReruderezAudioProcessor& p)
    : AudioProcessorEditor (p),
      audioProcessor (p),
      presetBox (*p.presetManager),
      levelStrip1 (p.levelValue, 1.0f),
      levelStrip2 (p.levelValue, 1.0f),
      inputMeter (p.inputLevelLeft, p.inputLevelRight),
      outputMeter (p.outputLevelLeft, p.outputLevelRight),
      scaleSettings (WindowScaleSettings::Files::of (settingsOptions()), scaleLimits)
{
    // Tips show after 100 ms of hovering and draw with tooltipLook, which the destructor detaches
    // again.
    tooltipWindow.setMillisecondsBeforeTipAppears (100);
    tooltipWindow.setLookAndFeel (&tooltipLook);

    // buildControls makes the sliders, buttons and boxes, bindControls attaches them and reads the
    // Heat range that its attachment sets, and only then does openAtStoredScale call setSize,
    // whose resized() lays out children that must already exist.
    buildControls();
    bindControls();
    openAtStoredScale();
}

// Adds every child in its z-order, with its look and picture.
void ReruderezAudioProcessorEditor::buildControls()
{
    // All five linear-mapped looks get 60 frames; the bipolar, mix and reverse looks load their
    // own strips in their constructors.
    const std::pair<FilmStripLookAndFeel*, juce::Image> strips[] {
        { &frequencyKnobLook, EmbeddedResources::frequencyKnobStrip() },
        { &qKnobLook, EmbeddedResources::qKnobStrip() },
        { &heatKnobLook, EmbeddedResources::heatKnobStrip() },
        { &lowCutLook, EmbeddedResources::lowCutBarStrip() },
        { &gainKnobLook, EmbeddedResources::gainKnobStrip() }
    };

    for (const auto& [look, strip] : strips)
    {
        look->filmStrip = strip;
        look->numFrames = 60;
    }

    // The index picks both the style and the look: only index 11 is a horizontal bar, every other
    // knob is a rotary dragged vertically.
    for (int i = 0; i < numKnobs; ++i)
    {
        const auto style = i == lowCutKnob ? juce::Slider::LinearHorizontal : juce::Slider::RotaryVerticalDrag;
        auto& knob = knobSliders[(size_t) i];
        knob = std::make_unique<FadeinPopupSlider> (style, juce::Slider::NoTextBox);
        addAndMakeVisible (*knob);
        knob->setLookAndFeel (lookOfKnob (i));
    }

    // A 20-frame tubes strip, driven by the Heat knob's value once bindControls links them.
    tubesDisplay = std::make_unique<FilmStripDisplay> (EmbeddedResources::tubesStrip(), 20);
    addAndMakeVisible (*tubesDisplay);

    addAndMakeVisible (presetBox);
    presetBox.setLookAndFeel (&presetLook);

    // Each preset button gets its icon and a click action that forwards to the matching presetBox
    // method.
    const std::tuple<RetroCircuitSimpleButton*, juce::Image, std::function<void()>> presetButtons[] {
        { &saveButton, EmbeddedResources::saveIcon(), [this] { presetBox.savePreset(); } },
        { &deleteButton, EmbeddedResources::deleteIcon(), [this] { presetBox.deleteSelectedPreset(); } },
        { &previousButton, EmbeddedResources::previousIcon(), [this] { presetBox.selectPreviousPreset(); } },
        { &nextButton, EmbeddedResources::nextIcon(), [this] { presetBox.selectNextPreset(); } }
    };

    for (const auto& [button, icon, action] : presetButtons)
    {
        button->buttonImage = icon;
        button->onClick = action;
        addAndMakeVisible (*button);
    }

    // The drive-type and pre/post switches share the slide picture, and the six lamp switches
    // share one lamp picture.
    const std::pair<Retrotogglebutton*, juce::Image> switches[] {
        { &drivetypeButton, EmbeddedResources::slideSwitchImage() },
        { &prePostButton, EmbeddedResources::slideSwitchImage() },
        { &powerButton, EmbeddedResources::powerLampImage() },
        { &dswitchButton, EmbeddedResources::lampSwitchImage() },
        { &lswitchButton, EmbeddedResources::lampSwitchImage() },
        { &mswitchButton, EmbeddedResources::lampSwitchImage() },
        { &hswitchButton, EmbeddedResources::lampSwitchImage() },
        { &aswitchButton, EmbeddedResources::lampSwitchImage() },
        { &lcutswitchButton, EmbeddedResources::lampSwitchImage() }
    };

    for (const auto& [button, picture] : switches)
    {
        button->buttonImage = picture;
        addAndMakeVisible (*button);
    }

    // Item IDs start at 1, so the first choice has ID 1.
    oversamplingBox.addItemList (audioProcessor.oversamplingChoices, 1);
    addAndMakeVisible (oversamplingBox);
    oversamplingBox.setLookAndFeel (&presetLook);
}

// Attachments give each control its parameter's range and value, so they come after the controls.
void ReruderezAudioProcessorEditor::bindControls()
{
    // apvts is dereferenced unchecked, so the processor's state must exist before any editor is
    // built.
    auto& state = *audioProcessor.apvts;

    // Knob i binds parameter "knob" + (i + 1): knobSliders[0] to knob1, knobSliders[15] to knob16.
    for (int i = 0; i < numKnobs; ++i)
        sliderAttachments[(size_t) i] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            state, "knob" + juce::String (i + 1), *knobSliders[(size_t) i]);

    // Only after its attachment does the Heat knob carry the parameter's range.
    auto& heat = *knobSliders[heatKnob];
    const auto heatRange = heat.getRange();
    // Interval 0 and skew 1 make the display range plain linear, so the tubes follow the value
    // itself even if the parameter's range is skewed.
    tubesDisplay->displayRange = juce::NormalisableRange<float> ((float) heatRange.getStart(), (float) heatRange.getEnd(),
                                                                 0.0f, 1.0f, false);
    // referTo shares the slider's Value, so the display's listener repaints it whenever the knob's
    // value changes, including changes the attachment makes.
    tubesDisplay->displayValue.referTo (heat.getValueObject());

    const std::pair<const char*, Retrotogglebutton*> switchBindings[] {
        { "driveType power", &drivetypeButton },
        { "prePost power", &prePostButton },
        { "poweR power", &powerButton },
        { "lswitcH power", &lswitchButton },
        { "mswitcH power", &mswitchButton },
        { "hswitcH power", &hswitchButton },
        { "aswitcH power", &aswitchButton },
        { "lcutswitcH power", &lcutswitchButton },
        { "dswitcH power", &dswitchButton }
    };

    // Indexed in step with switchBindings, so the two arrays need the same count and order; the
    // parameter IDs must match exactly, odd capitals included.
    for (size_t i = 0; i < buttonAttachments.size(); ++i)
        buttonAttachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            state, switchBindings[i].first, *switchBindings[i].second);

    // The attachment maps the parameter through the item count, so the items must be there first.
    oversamplingAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, "os", oversamplingBox);
}

void ReruderezAudioProcessorEditor::openAtStoredScale()
{
    // The aspect ratio and size limits are applied only when the editor has a constrainer.
    if (auto* sizeConstrainer = getConstrainer())
    {
        sizeConstrainer->setFixedAspectRatio ((double) designWidth / (double) designHeight);
        sizeConstrainer->setSizeLimits (smallestWidth, smallestHeight, largestWidth, largestHeight);
    }

    // Example: a stored scale of 0.5 opens a 960 x 540 window.
    const auto ratio = scaleSettings.storedScale();

    setResizable (true, true);
    setSize ((int) (designWidth * ratio), (int) (designHeight * ratio));
}

ReruderezAudioProcessorEditor::~ReruderezAudioProcessorEditor()
{
    // An open menu draws with presetLook, which goes before presetBox does.
    presetBox.hidePopup();
    // The oversampling box draws its menu with presetLook too.
    oversamplingBox.hidePopup();

    // Clearing each child's look in the destructor body happens before any member is destroyed, so
    // no child is left pointing at a look object as it goes.
    for (auto& knob : knobSliders)
        knob->setLookAndFeel (nullptr);

    tubesDisplay->setLookAndFeel (nullptr);
    presetBox.setLookAndFeel (nullptr);

    for (auto* button : { &drivetypeButton, &prePostButton, &powerButton, &lswitchButton, &mswitchButton,
                          &hswitchButton, &aswitchButton, &lcutswitchButton, &dswitchButton })
        button->setLookAndFeel (nullptr);

    oversamplingBox.setLookAndFeel (nullptr);
    tooltipWindow.setLookAndFeel (nullptr);
}

juce::LookAndFeel* ReruderezAudioProcessorEditor::lookOfKnob (int index)
{
    // Indices 0-3 get the frequency look, 4-7 gain, 8-10 Q, 11 low cut, 12-13 bipolar, 14 mix and
    // 15 heat.
    if (index < 4)  return &frequencyKnobLook;
    if (index < 8)  return &gainKnobLook;
    if (index < 11) return &qKnobLook;
    if (index == lowCutKnob) return &lowCutLook;
    if (index < 14) return &bipolarKnobLook;
    if (index == 14) return &mixKnobLook;
    return &heatKnobLook;
}

void ReruderezAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff323e44));
    g.setColour (juce::Colours::black);

    // Fetched on every paint; the helper returns the cached copy while juce::ImageCache still
    // holds it, and the whole 1920 x 1080 design is stretched over the window.
    background = EmbeddedResources::backgroundImage();
    g.drawImage (background, 0, 0, getWidth(), getHeight(), 0, 0, designWidth, designHeight, false);
}

void ReruderezAudioProcessorEditor::resized()
{
    // Scale from the width alone, which the 16:9 aspect ratio ties to the height; a 960-wide
    // window gives 0.5.
    const auto ratio = (float) getWidth() / (float) designWidth;

    // Stored on every resize, including the first one from openAtStoredScale, so the next editor
    // opens at the last size.
    scaleSettings.storeScale ((double) ratio);

    std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> layout;

    // knobBounds is in the same order as knobSliders, knob1 first.
    for (size_t i = 0; i < knobSliders.size(); ++i)
        layout.emplace_back (knobSliders[i].get(), knobBounds[i]);

    // The preset buttons have 56 x 112 design rectangles, and RetroCircuitSimpleButton paints its
    // picture into the top 56 x 56.
    layout.insert (layout.end(), {
        { tubesDisplay.get(), { 210, 59, 439, 265 } },
        { &presetBox, { 675, 25, 390, 70 } },
        { &saveButton, { 1200, 31, 56, 112 } },
        { &deleteButton, { 1258, 31, 56, 112 } },
        { &previousButton, { 1074, 31, 56, 112 } },
        { &nextButton, { 1122, 31, 56, 112 } },
        { &drivetypeButton, { 437, 639, 94, 53 } },
        { &prePostButton, { 437, 700, 94, 53 } },
        { &powerButton, { 146, 367, 154, 157 } },
        { &dswitchButton, { 363, 393, 40, 40 } },
        { &lswitchButton, { 701, 393, 40, 40 } },
        { &mswitchButton, { 990, 393, 40, 40 } },
        { &hswitchButton, { 1263, 393, 40, 40 } },
        { &aswitchButton, { 1560, 393, 40, 40 } },
        { &lcutswitchButton, { 1526, 876, 40, 40 } },
        { &outputMeter, { 132, 403, 1200, 50 } },
        { &oversamplingBox, { 236, 29, 100, 60 } }
    });

    // Children keep their design sizes; one uniform transform shows them at the window's scale.
    for (const auto& [child, bounds] : layout)
    {
        // Bounds are in design units and the transform scales them: at 0.5 the preset box at
        // 675,25, 390 x 70, shows at 337.5,12.5, 195 x 35 window pixels.
        child->setBounds (bounds);
        child->setTransform (juce::AffineTransform::scale (ratio));
    }
}
