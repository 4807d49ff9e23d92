/*
 * Checks that the editor builds its knobs, switches, preset controls, oversampling box and tubes
 * display as the design expects, and that each control and its parameter follow one another.
 * Controls are found through EditorTest's child, by z-order, or childNamed, by component name.
 * knobTable row i therefore belongs to child i and to parameter "knob" i+1. Parameterized suites
 * run one case per table row. Tests that act through clicks or host notifications run the message
 * loop briefly before checking, so queued updates land.
 */
#include "EditorFixture.h"
#include "editor/EmbeddedResources.h"
#include "RenderedPixels.h"

namespace
{
enum class KnobLook { frequency, gain, q, lowCut, bipolar, mix, heat };

struct KnobRow
{
    juce::Slider::SliderStyle style;
    KnobLook look;
    double start, end;
};

// knob1 to knob16 in order, with the range each takes from its parameter.
const KnobRow knobTable[] {
    { juce::Slider::RotaryVerticalDrag, KnobLook::frequency, 50, 200 },
    { juce::Slider::RotaryVerticalDrag, KnobLook::frequency, 100, 820 },
    { juce::Slider::RotaryVerticalDrag, KnobLook::frequency, 600, 8000 },
    { juce::Slider::RotaryVerticalDrag, KnobLook::frequency, 5000, 16000 },
    { juce::Slider::RotaryVerticalDrag, KnobLook::gain, -10, 10 },
    { juce::Slider::RotaryVerticalDrag, KnobLook::gain, -10, 10 },
    { juce::Slider::RotaryVerticalDrag, KnobLook::gain, -10, 10 },
    { juce::Slider::RotaryVerticalDrag, KnobLook::gain, -10, 10 },
    { juce::Slider::RotaryVerticalDrag, KnobLook::q, 0.1, 2 },
    { juce::Slider::RotaryVerticalDrag, KnobLook::q, 0.1, 2 },
    { juce::Slider::RotaryVerticalDrag, KnobLook::q, 0.1, 2 },
    { juce::Slider::LinearHorizontal, KnobLook::lowCut, 30, 80 },
    { juce::Slider::RotaryVerticalDrag, KnobLook::bipolar, -12, 12 },
    { juce::Slider::RotaryVerticalDrag, KnobLook::bipolar, -12, 12 },
    { juce::Slider::RotaryVerticalDrag, KnobLook::mix, 0, 100 },
    { juce::Slider::RotaryVerticalDrag, KnobLook::heat, 1, 2 },
};

// The strip a knob's look draws from, as the picture's size.
juce::Rectangle<int> stripOf (juce::LookAndFeel& look, int& frames)
{
    // frames is reset first because only the film-strip look reports a frame count; the bipolar
    // and mix looks leave it at 0, and any other look gives an empty rectangle.
    frames = 0;
    if (auto* filmStrip = dynamic_cast<FilmStripLookAndFeel*> (&look))
    {
        frames = filmStrip->numFrames;
        return filmStrip->filmStrip.getBounds();
    }
    if (auto* bipolar = dynamic_cast<CustomLookAndFeelBI*> (&look))
        return bipolar->filmStrip.getBounds();
    if (auto* mix = dynamic_cast<CustomLookAndFeelKn*> (&look))
        return mix->filmStrip.getBounds();
    return {};
}

juce::Rectangle<int> expectedStrip (KnobLook look)
{
    switch (look)
    {
        case KnobLook::frequency: return { 137, 8280 };
        case KnobLook::gain:      return { 149, 8700 };
        case KnobLook::q:         return { 113, 7080 };
        case KnobLook::lowCut:    return { 240, 2820 };
        case KnobLook::bipolar:   return { 64, 8320 };
        case KnobLook::mix:       return { 64, 3840 };
        case KnobLook::heat:      return { 143, 8580 };
    }
    return {};
}

class KnobBuildTest : public EditorTest, public ::testing::WithParamInterface<int> {};

TEST_P (KnobBuildTest, KnobHasItsStyleLookStripAndParameterRange)
{
    openEditor();
    const auto index = GetParam();
    const auto& row = knobTable[index];
    // knobTable index and z-order coincide, so child (index) is the knob the row describes.
    auto* knob = dynamic_cast<FadeinPopupSlider*> (child (index));
    ASSERT_NE (knob, nullptr);

    EXPECT_EQ (knob->getSliderStyle(), row.style);
    EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_NEAR (knob->getMinimum(), row.start, 1e-6);
    EXPECT_NEAR (knob->getMaximum(), row.end, 1e-6);

    int frames = 0;
    EXPECT_EQ (stripOf (knob->getLookAndFeel(), frames), expectedStrip (row.look));
    const auto ringLook = row.look == KnobLook::bipolar || row.look == KnobLook::mix;
    // The bipolar and mix looks carry no frame count, so 0 is expected for them and 60 for every
    // other look.
    EXPECT_EQ (frames, ringLook ? 0 : 60);
    // At most one of the two casts may succeed, and only for the look the row names.
    EXPECT_EQ (dynamic_cast<CustomLookAndFeelBI*> (&knob->getLookAndFeel()) != nullptr, row.look == KnobLook::bipolar);
    EXPECT_EQ (dynamic_cast<CustomLookAndFeelKn*> (&knob->getLookAndFeel()) != nullptr, row.look == KnobLook::mix);
}

TEST_P (KnobBuildTest, KnobIsBoundToItsOwnParameter)
{
    openEditor();
    const auto index = GetParam();
    const auto& row = knobTable[index];
    auto* knob = dynamic_cast<juce::Slider*> (child (index));
    // Parameter IDs count from one, so child 0 pairs with "knob1".
    const auto id = "knob" + juce::String (index + 1);
    // A value 30% into the range, e.g. 50 + 0.3 × 150 = 95 for knob1; the next check allows 1% of
    // the range, 1.5 there.
    const auto target = (float) (row.start + 0.3 * (row.end - row.start));

    set (id, target);

    // The knob must hold the parameter's normalized value mapped back into its range.
    EXPECT_NEAR (knob->getValue(), param (id).convertFrom0to1 (param (id).getValue()), 1e-6);
    EXPECT_NEAR (knob->getValue(), target, (row.end - row.start) * 0.01);
    // Double-click must return to the parameter's default, mapped into the range the same way.
    EXPECT_NEAR (knob->getDoubleClickReturnValue(), param (id).convertFrom0to1 (param (id).getDefaultValue()), 1e-6);
}

// Cases are named knob1 to knob16 after the parameter, not the zero-based index.
INSTANTIATE_TEST_SUITE_P (Knobs, KnobBuildTest, ::testing::Range (0, 16),
                          [] (const auto& caseInfo) { return "knob" + std::to_string (caseInfo.param + 1); });

TEST_F (EditorTest, KnobFollowsItsParameterBothWays)
{
    openEditor();
    auto* mid = dynamic_cast<juce::Slider*> (child (5));

    set ("knob6", 4.5f);
    EXPECT_NEAR (mid->getValue(), 4.5, 1e-6);

    // A synchronous notification lets the parameter be checked without running the message loop.
    mid->setValue (-3.0, juce::sendNotificationSync);
    EXPECT_NEAR (param ("knob6").convertFrom0to1 (param ("knob6").getValue()), -3.0, 1e-5);
}

struct SwitchRow
{
    const char* name;
    const char* parameter;
    juce::Rectangle<int> picture;
    bool onByDefault;
};

// One row per switch: component name, parameter ID, expected picture size and whether its
// parameter starts on.
const SwitchRow switchTable[] {
    { "drivetype Button", "driveType power", { 94, 106 }, false },
    { "prePost Button", "prePost power", { 94, 106 }, true },
    { "poweR Button", "poweR power", { 154, 314 }, true },
    { "dswitcH Button", "dswitcH power", { 41, 82 }, false },
    { "lswitcH Button", "lswitcH power", { 41, 82 }, true },
    { "mswitcH Button", "mswitcH power", { 41, 82 }, true },
    { "hswitcH Button", "hswitcH power", { 41, 82 }, true },
    { "aswitcH Button", "aswitcH power", { 41, 82 }, true },
    { "lcutswitcH Button", "lcutswitcH power", { 41, 82 }, false },
};

class SwitchTest : public EditorTest, public ::testing::WithParamInterface<SwitchRow>
{
protected:
    Retrotogglebutton& theSwitch()
    {
        auto* button = dynamic_cast<Retrotogglebutton*> (childNamed (GetParam().name));
        // A gtest ASSERT cannot return from a function that returns a reference, so a missing
        // switch throws instead, which gtest reports as a failure.
        if (button == nullptr)
            throw std::runtime_error (std::string ("no switch ") + GetParam().name);
        return *button;
    }

    bool parameterOn() { return param (GetParam().parameter).getValue() >= 0.5f; }

    // Runs the message loop for 30 ms so updates queued by a click or a host notification reach
    // the switch or parameter before the check.
    static void letMessagesRun() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }
};

TEST_P (SwitchTest, ShowsItsParameterWithItsPicture)
{
    openEditor();

    EXPECT_EQ (theSwitch().buttonImage.getBounds(), GetParam().picture);
    EXPECT_EQ (theSwitch().getToggleState(), GetParam().onByDefault);
}

TEST_P (SwitchTest, ClickFlipsOnlyItsOwnParameter)
{
    openEditor();

    theSwitch().triggerClick();
    letMessagesRun();
    EXPECT_EQ (parameterOn(), ! GetParam().onByDefault);

    // Every other switch's parameter must still hold its default, so a click reaches no parameter
    // but its own.
    for (const auto& row : switchTable)
    {
        if (juce::String (row.parameter) != GetParam().parameter)
        {
            EXPECT_EQ (param (row.parameter).getValue() >= 0.5f, row.onByDefault) << row.parameter;
        }
    }

    // The second click must bring the parameter back to its default.
    theSwitch().triggerClick();
    letMessagesRun();
    EXPECT_EQ (parameterOn(), GetParam().onByDefault);
}

TEST_P (SwitchTest, FollowsAutomation)
{
    openEditor();

    // The opposite of the default, 0 for a switch that starts on and 1 for one that starts off, so
    // the toggle must change to pass.
    param (GetParam().parameter).setValueNotifyingHost (GetParam().onByDefault ? 0.0f : 1.0f);
    letMessagesRun();

    EXPECT_EQ (theSwitch().getToggleState(), ! GetParam().onByDefault);
}

INSTANTIATE_TEST_SUITE_P (Switches, SwitchTest, ::testing::ValuesIn (switchTable),
                          [] (const auto& caseInfo)
                          {
                              // Spaces are dropped because gtest case names allow only letters,
                              // digits and underscores, e.g. "drivetype Button" becomes
                              // "drivetypeButton".
                              return juce::String (caseInfo.param.name).removeCharacters (" ").toStdString();
                          });

TEST_F (EditorTest, PresetButtonsCarryTheirIcons)
{
    openEditor();

    for (const auto* name : { "Save Button", "Delete Button", "Previous Preset Button", "Next Preset Button" })
    {
        auto* button = dynamic_cast<RetroCircuitSimpleButton*> (childNamed (name));
        ASSERT_NE (button, nullptr) << name;
        EXPECT_EQ (button->buttonImage.getBounds(), juce::Rectangle<int> (28, 56)) << name;
    }
}

TEST_F (EditorTest, PresetBoxSitsOverThePanelAndTheButtonsStepThroughItsPresets)
{
    openEditor();
    auto* presets = dynamic_cast<PresetBox*> (child (17));
    ASSERT_NE (presets, nullptr);
    EXPECT_NE (dynamic_cast<PresetLookAndFeel*> (&presets->getLookAndFeel()), nullptr);
    ASSERT_GE (presets->getNumItems(), 1);

    // With nothing selected, Next must pick the first preset, and Previous from the first must
    // wrap to the last.
    presets->setSelectedItemIndex (-1, juce::dontSendNotification);
    dynamic_cast<juce::Button*> (childNamed ("Next Preset Button"))->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (presets->getSelectedItemIndex(), 0);

    dynamic_cast<juce::Button*> (childNamed ("Previous Preset Button"))->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (presets->getSelectedItemIndex(), presets->getNumItems() - 1);
}

TEST_F (EditorTest, DeleteButtonDeletesTheShownPreset)
{
    // Saved before the editor opens, so the file exists when the editor and its preset box are
    // built.
    const auto doomed = processor.presetManager->presetDirectory.getChildFile ("Doomed.rcp");
    processor.presetManager->savePresetInternal (nullptr, doomed);
    openEditor();
    auto* presets = dynamic_cast<PresetBox*> (child (17));
    ASSERT_NE (presets, nullptr);

    // Selected without notification, so only the box's shown text names "Doomed" when the delete
    // button is clicked.
    for (int i = 0; i < presets->getNumItems(); ++i)
        if (presets->getItemText (i) == "Doomed")
            presets->setSelectedItemIndex (i, juce::dontSendNotification);
    ASSERT_EQ (presets->getText(), "Doomed");

    dynamic_cast<juce::Button*> (childNamed ("Delete Button"))->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_FALSE (doomed.exists());
    EXPECT_EQ (presets->getSelectedItemIndex(), -1);
}

class OversamplingBoxTest : public EditorTest
{
protected:
    juce::ComboBox& box() { return *dynamic_cast<juce::ComboBox*> (child (31)); }
};

TEST_F (OversamplingBoxTest, ListsTheChoicesAndShowsOff)
{
    openEditor();

    ASSERT_EQ (box().getNumItems(), 4);
    const char* texts[] { "off", "2x", "4x", "8x" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (box().getItemText (i), texts[i]);
        // Item IDs are one-based: item i has ID i + 1.
        EXPECT_EQ (box().getItemId (i), i + 1);
    }

    EXPECT_EQ (box().getText(), "off");
    EXPECT_NE (dynamic_cast<PresetLookAndFeel*> (&box().getLookAndFeel()), nullptr);
}

TEST_F (OversamplingBoxTest, FollowsTheParameterBothWays)
{
    openEditor();

    // The value 2 must end in the third item, "4x"; the reverse check sets ID 4 and expects index
    // 3.
    set ("os", 2.0f);
    EXPECT_EQ (box().getText(), "4x");

    box().setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (param ("os")).getIndex(), 3);
}

class TubesDisplayTest : public EditorTest
{
protected:
    FilmStripDisplay& tubes() { return *dynamic_cast<FilmStripDisplay*> (child (16)); }
};

TEST_F (TubesDisplayTest, FollowsTheHeatKnobOverItsRange)
{
    openEditor();

    // The display range matches knob16's range of 1 to 2 in knobTable.
    EXPECT_FLOAT_EQ (tubes().displayRange.start, 1.0f);
    EXPECT_FLOAT_EQ (tubes().displayRange.end, 2.0f);

    set ("knob16", 1.5f);
    EXPECT_DOUBLE_EQ ((double) tubes().displayValue.getValue(), 1.5);
}

TEST_F (TubesDisplayTest, ShowsTheTubesFrameOfTheHeat)
{
    openEditor();
    set ("knob16", 1.5f);

    const auto shown = RenderedPixels::snapshot (tubes());
    // The expected picture is one 439 × 265 frame cut from the tubes strip at a y offset of 10 ×
    // 265, the frame expected for a heat of 1.5.
    const auto expected = RenderedPixels::render (439, 265, [] (juce::Graphics& g)
    {
        g.drawImage (EmbeddedResources::tubesStrip(), 0, 0, 439, 265, 0, 10 * 265, 439, 265);
    });

    // Pixels are compared on a grid of every 13th column and 11th row, not every pixel.
    for (int y = 0; y < 265; y += 11)
        for (int x = 0; x < 439; x += 13)
            ASSERT_EQ (shown.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << ", " << y;
}
}
