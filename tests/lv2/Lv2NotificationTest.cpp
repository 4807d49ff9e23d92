// What a host's own controls for the LV2 show: the values that the plug-in writes to its notification port.
#include "Lv2TestSupport.h"

#include <vector>

using namespace Lv2Test;
using HostParameters::parameterTable;

namespace
{
using Values = std::map<std::string, float>;  // by property URI, in the parameters' own units

Values defaultValues()
{
    Values values;
    for (const auto& row : parameterTable)
        values[propertyOf (row.id)] = row.defaultValue;
    return values;
}

// A session's values away from the defaults: a skewed knob, a plain one, a switch each way and the choice.
const Values sessionChanges {
    { propertyOf ("knob13"),        -3.5f },
    { propertyOf ("knob15"),        35.0f },
    { propertyOf ("knob3"),       2500.0f },
    { propertyOf ("poweR power"),    0.0f },
    { propertyOf ("dswitcH power"),  1.0f },
    { propertyOf ("os"),             2.0f },
};

std::vector<Lv2Host::PatchSet> messagesFor (const Values& values)
{
    std::vector<Lv2Host::PatchSet> messages;
    for (const auto& [property, value] : values)
        messages.push_back ({ property, value });
    return messages;
}

// Exactly one value for each parameter, each the expected one; nothing else.
void expectOneValuePerParameter (const std::vector<Lv2Host::PatchSet>& written, const Values& expected)
{
    std::map<std::string, std::vector<float>> received;
    for (const auto& message : written)
        received[message.property].push_back (message.value);

    for (const auto& row : parameterTable)
    {
        const auto property = propertyOf (row.id);
        const auto& values = received[property];
        EXPECT_EQ (values.size(), 1u) << row.id;

        for (const auto value : values)
            EXPECT_NEAR (value, expected.at (property), 1.0e-5f * (row.end - row.start)) << row.id;
    }

    EXPECT_EQ (written.size(), std::size (parameterTable));
}

using Lv2Notifications = Lv2HostTest;
} // namespace

TEST_F (Lv2Notifications, FirstBlockAfterActivationCarriesEveryDefaultOnce)
{
    Lv2Host::Instance instance (world);
    ASSERT_TRUE (instance.isValid());
    instance.activate();

    expectOneValuePerParameter (instance.run(), defaultValues());
    EXPECT_TRUE (instance.run().empty()) << "values that did not change are not sent again";
}

//==============================================================================
struct RestoreRow
{
    const char* name;
    bool processedBeforeRestore;  // a preset loaded into a running instance, or a session that is reopened
};

void PrintTo (const RestoreRow& row, std::ostream* stream) { *stream << row.name; }

class Lv2StateRestore : public Lv2HostTest, public ::testing::WithParamInterface<RestoreRow> {};

TEST_P (Lv2StateRestore, FirstBlockAfterRestoreCarriesEveryRestoredValueOnce)
{
    std::string savedState;
    {
        Lv2Host::Instance saved (world);
        ASSERT_TRUE (saved.isValid());
        saved.activate();
        saved.run (messagesFor (sessionChanges));
        savedState = saved.saveState();
    }
    ASSERT_FALSE (savedState.empty());

    auto expected = defaultValues();
    for (const auto& [property, value] : sessionChanges)
        expected[property] = value;

    Lv2Host::Instance restored (world);
    ASSERT_TRUE (restored.isValid());

    if (GetParam().processedBeforeRestore)
    {
        restored.activate();
        restored.run();
        ASSERT_TRUE (restored.restoreState (savedState));
    }
    else
    {
        ASSERT_TRUE (restored.restoreState (savedState));
        restored.activate();
    }

    expectOneValuePerParameter (restored.run(), expected);
    EXPECT_TRUE (restored.run().empty());
}

INSTANTIATE_TEST_SUITE_P (Hosts, Lv2StateRestore,
                          ::testing::Values (RestoreRow { "IntoARunningInstance", true },
                                             RestoreRow { "BeforeTheFirstBlock", false }),
                          [] (const ::testing::TestParamInfo<RestoreRow>& row) { return std::string (row.param.name); });
