// The parameter descriptions of the built bundle, read by lilv as hosts outside the framework read them.
#include "Lv2TestSupport.h"

#include <lv2/core/lv2.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace Lv2Test;
using HostParameters::parameterTable;

namespace
{
class Lv2ManifestParameter : public Lv2HostTest, public ::testing::WithParamInterface<HostParameters::Row>
{
protected:
    void SetUp() override
    {
        Lv2HostTest::SetUp();
        subject = lilv_new_uri (world.world, propertyOf (GetParam().id).c_str());
    }

    void TearDown() override
    {
        lilv_node_free (subject);
    }

    // The single value of a property of the parameter (or of another node).
    LilvNode* valueOf (const char* predicateUri, const LilvNode* node = nullptr) const
    {
        auto* predicate = lilv_new_uri (world.world, predicateUri);
        auto* value = lilv_world_get (world.world, node != nullptr ? node : subject, predicate, nullptr);
        lilv_node_free (predicate);
        return value;
    }

    float numberOf (const char* predicateUri) const
    {
        auto* value = valueOf (predicateUri);
        const auto number = value != nullptr && (lilv_node_is_float (value) || lilv_node_is_int (value))
                                ? lilv_node_as_float (value) : std::nanf ("");
        lilv_node_free (value);
        return number;
    }

    std::string textOf (const char* predicateUri, const LilvNode* node = nullptr) const
    {
        auto* value = valueOf (predicateUri, node);
        std::string text = value != nullptr ? lilv_node_as_string (value) : "";
        lilv_node_free (value);
        return text;
    }

    // Scale points as (value, label), ordered by value.
    std::vector<std::pair<float, std::string>> scalePoints() const
    {
        std::vector<std::pair<float, std::string>> points;
        auto* predicate = lilv_new_uri (world.world, LV2_CORE__scalePoint);
        auto* nodes = lilv_world_find_nodes (world.world, subject, predicate, nullptr);

        LILV_FOREACH (nodes, it, nodes)
        {
            const auto* point = lilv_nodes_get (nodes, it);
            auto* value = valueOf (LILV_NS_RDF "value", point);
            points.emplace_back (value != nullptr ? lilv_node_as_float (value) : std::nanf (""),
                                 textOf (LILV_NS_RDFS "label", point));
            lilv_node_free (value);
        }

        lilv_nodes_free (nodes);
        lilv_node_free (predicate);
        std::sort (points.begin(), points.end());
        return points;
    }

    LilvNode* subject = nullptr;
};
} // namespace

// Ranges and defaults in the parameters' own units: the skew of the gain knobs is the plug-in's business,
// so their default is 0 dB on a plain -12 to 12 range.
TEST_P (Lv2ManifestParameter, MatchesTheParameterTable)
{
    const auto& row = GetParam();
    const auto tolerance = 1.0e-5f * (row.end - row.start);

    EXPECT_EQ (textOf (LILV_NS_RDFS "label"), row.name);
    EXPECT_NEAR (numberOf (LV2_CORE__minimum), row.start, tolerance);
    EXPECT_NEAR (numberOf (LV2_CORE__maximum), row.end, tolerance);
    EXPECT_NEAR (numberOf (LV2_CORE__default), row.defaultValue, tolerance);

    // A switch or a choice lists each of its values, start, start + 1, ..., with the text that the
    // plug-in shows for it; a knob lists none.
    std::vector<std::pair<float, std::string>> expectedPoints;
    const auto texts = HostParameters::valueTexts (row.kind);
    for (size_t index = 0; index < texts.size(); ++index)
        expectedPoints.emplace_back (row.start + (float) index, texts[index]);

    EXPECT_EQ (scalePoints(), expectedPoints);
}

INSTANTIATE_TEST_SUITE_P (Table, Lv2ManifestParameter, ::testing::ValuesIn (parameterTable),
                          [] (const ::testing::TestParamInfo<HostParameters::Row>& row)
                          {
                              std::string name = row.param.id;
                              std::replace (name.begin(), name.end(), ' ', '_');
                              return name;
                          });
