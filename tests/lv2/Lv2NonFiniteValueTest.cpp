// NaN or infinity sent by an LV2 host as a parameter's value: the sound goes on, and the session saved
// afterwards restores every setting.
#include "Lv2TestSupport.h"
#include "support/NonFiniteValues.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

using namespace Lv2Test;
using HostParameters::parameterTable;

namespace
{
// Drive on and the low band raised, so that a restore which loses them shows.
const std::map<std::string, float> sessionValues { { propertyOf ("dswitcH power"), 1.0f }, { propertyOf ("knob5"), 6.0f } };

// Runs a block of a 1 kHz sine at 48 kHz, continuing from the given sample.
void runSine (Lv2Host::Instance& instance, int firstSample)
{
    for (int channel = 0; channel < 2; ++channel)
        for (int n = 0; n < blockSize; ++n)
            instance.input (channel)[(size_t) n] = 0.5f * std::sin (0.1309f * (float) (firstSample + n));

    instance.run();
}

float rms (const std::vector<float>& samples)
{
    double sum = 0.0;
    for (const auto x : samples)
        sum += (double) x * x;
    return (float) std::sqrt (sum / (double) samples.size());
}

bool allFinite (const std::vector<float>& samples)
{
    return std::all_of (samples.begin(), samples.end(), [] (float x) { return std::isfinite (x); });
}

using Lv2NonFiniteValue = Lv2HostTest;
} // namespace

TEST_F (Lv2NonFiniteValue, KeepsTheSoundAndTheSavedSessionRestoresEverySetting)
{
    std::vector<Lv2Host::PatchSet> session;
    for (const auto& [property, value] : sessionValues)
        session.push_back ({ property, value });

    for (const auto& row : parameterTable)
        for (const auto& nonFinite : nonFiniteValues)
        {
            SCOPED_TRACE (testing::Message() << row.id << " at " << nonFinite.name);

            std::string savedState;
            {
                Lv2Host::Instance instance (world);
                ASSERT_TRUE (instance.isValid());
                instance.activate();
                instance.run (session);
                instance.run ({ { propertyOf (row.id), nonFinite.value } });

                // Past the gains' first fade-in.
                for (int block = 0; block < 4; ++block)
                    runSine (instance, block * blockSize);

                for (int channel = 0; channel < 2; ++channel)
                {
                    EXPECT_TRUE (allFinite (instance.output (channel))) << "channel " << channel;
                    EXPECT_GT (rms (instance.output (channel)), 0.05f) << "channel " << channel;
                }

                savedState = instance.saveState();
            }
            ASSERT_FALSE (savedState.empty());

            Lv2Host::Instance restored (world);
            ASSERT_TRUE (restored.isValid());
            ASSERT_TRUE (restored.restoreState (savedState));
            restored.activate();

            // The first block after a restore carries every restored value.
            std::map<std::string, float> values;
            for (const auto& message : restored.run())
                values[message.property] = message.value;

            for (const auto& other : parameterTable)
            {
                const auto property = propertyOf (other.id);
                ASSERT_EQ (values.count (property), 1u) << other.id;
                EXPECT_TRUE (std::isfinite (values[property])) << other.id;

                // NaN leaves the parameter as it was; the wrapper turns infinity into the end of the range
                // before the plug-in sees it.
                const auto inSession = sessionValues.find (property);
                const auto expected = inSession != sessionValues.end() ? inSession->second : other.defaultValue;
                if (other.id != row.id || std::isnan (nonFinite.value))
                {
                    EXPECT_NEAR (values[property], expected, 1.0e-5f * (other.end - other.start)) << other.id;
                }
            }
        }
}
