// The build's correction of the parameter descriptions that the framework's LV2 helper writes, on small
// manifests of the helper's shape, and its refusal of shapes that it was not written for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// One parameter as the helper writes it, scale points given in the order written.
std::string parameter (const std::string& subject, const std::string& defaultValue, const std::string& minimum,
                       const std::string& maximum, const std::vector<std::string>& points = {})
{
    // Builds one parameter statement. Without points it ends after lv2:maximum.
    auto text = subject + "\n\ta lv2:Parameter ;\n\trdfs:label \"" + subject + "\" ;\n\trdfs:range atom:Float ;\n"
              + "\tlv2:default " + defaultValue + " ;\n\tlv2:minimum " + minimum + " ;\n\tlv2:maximum " + maximum;

    if (points.empty())
        return text + " .\n\n";

    // Labels are the indices "0", "1", …, while rdf:value is pasted verbatim, so a row can inject
    // extra text after a value, as ScalePointOnOneLineWithMore does.
    text += "\t ;\n\tlv2:portProperty lv2:enumeration ;\n\tlv2:scalePoint ";
    for (size_t index = 0; index < points.size(); ++index)
        text += (index == 0 ? "[\n" : ", [\n") + std::string ("\t\trdfs:label \"") + std::to_string (index)
              + "\" ;\n\t\trdf:value " + points[index] + " ;\n\t]";

    return text + " .\n\n";
}

// Only the lv2 and plug prefixes are declared; the rdfs, rdf and atom names that parameter()
// writes go undeclared in these small manifests.
const std::string prefixes = "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                             "@prefix plug:  <https://quillmarsh.example/plugins/viviruz3:> .\n\n";

// This port has lv2:default and lv2:minimum but no lv2:maximum and no lv2:Parameter. The accepted
// rows expect it unchanged in the output.
const std::string plugin = "<https://quillmarsh.example/plugins/viviruz3>\n\ta lv2:Plugin ;\n"
                           "\tlv2:port [\n\t\tlv2:default 1.0 ;\n\t\tlv2:minimum 0.0 ;\n\t] .\n";

std::string manifestWith (const std::string& parameters)
{
    return prefixes + parameters + plugin;
}

std::string replaced (std::string text, const std::string& part, const std::string& replacement = {})
{
    // Replaces only the first occurrence. If part is absent, find returns npos and replace throws
    // std::out_of_range.
    return text.replace (text.find (part), part.size(), replacement);
}

struct Correction
{
    // The awk exit code, or -1 when the process did not exit normally.
    int status;
    std::string output, errors;
};

std::string contentsOf (const fs::path& file)
{
    // A missing file reads as an empty string.
    std::ifstream stream (file);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

Correction correct (const std::string& manifest)
{
    // Every call uses the same folder under HOME and removes it afterwards, so calls must not
    // overlap.
    const auto folder = fs::path (std::getenv ("HOME")) / "scale-point-correction";
    fs::create_directories (folder);
    std::ofstream (folder / "dsp.ttl") << manifest;

    const auto command = "awk -f '" VIVIRUZ3_LV2_SCALE_POINTS_SCRIPT "' '" + (folder / "dsp.ttl").string() + "' > '"
                       + (folder / "out").string() + "' 2> '" + (folder / "errors").string() + "'";
    const auto status = std::system (command.c_str());

    Correction result { WIFEXITED (status) ? WEXITSTATUS (status) : -1,
                        contentsOf (folder / "out"), contentsOf (folder / "errors") };
    fs::remove_all (folder);
    return result;
}

struct CorrectionRow
{
    const char* name;
    std::string manifest;
    std::string corrected;      // what comes out when it is accepted
    const char* refusal = "";   // or part of the message with which it is refused
};

// Four points at steps of 1/3, rounded to six digits. The script scales each one by value × (max −
// min) + min, so 0.333333 on 0..3 gives 1, and 0.25 on −2..2 gives −1.
const std::vector<std::string> normalisedChoice { "0", "0.333333", "0.666667", "1" };

std::vector<CorrectionRow> correctionRows()
{
    // The knob has no points and is expected to pass through unchanged next to the choice.
    const auto knob = parameter ("plug:knob13", "0", "-12", "12");
    const auto choice = parameter ("plug:os", "0", "0", "3", normalisedChoice);

    // The first four rows must be accepted; each later row names part of the one-line message it
    // must be refused with.
    return {
        { "NormalisedPointsOfAChoiceTakeItsValues", manifestWith (knob + choice),
          manifestWith (knob + parameter ("plug:os", "0", "0", "3", { "0", "1", "2", "3" })) },
        { "ARangeAwayFromZeroIsKept",
          manifestWith (parameter ("plug:shift", "0", "-2", "2", { "0", "0.25", "0.5", "0.75", "1" })),
          manifestWith (parameter ("plug:shift", "0", "-2", "2", { "-2", "-1", "0", "1", "2" })) },
        { "PointsAlreadyInTheParametersUnitsStay",
          manifestWith (parameter ("plug:os", "2", "0", "3", { "0", "1", "2", "3" })),
          manifestWith (parameter ("plug:os", "2", "0", "3", { "0", "1", "2", "3" })) },
        { "SwitchPointsStay",
          manifestWith (knob + parameter ("plug:poweR_20power", "1", "0", "1", { "0", "1" })),
          manifestWith (knob + parameter ("plug:poweR_20power", "1", "0", "1", { "0", "1" })) },

        { "PointsOfNeitherKind", manifestWith (parameter ("plug:os", "0", "0", "3", { "0", "0.4", "0.6", "1" })),
          "", "neither normalised" },
        { "ASinglePoint", manifestWith (parameter ("plug:os", "0", "0", "3", { "0" })), "", "a single scale point" },
        { "DefaultOutsideTheRange", manifestWith (parameter ("plug:knob15", "101", "0", "100")), "", "outside the range" },
        { "EmptyRange", manifestWith (parameter ("plug:knob15", "0", "0", "0")), "", "is empty" },
        { "ValueThatIsNoNumber", manifestWith (parameter ("plug:knob15", "100", "0", "1e")), "", "not a number" },
        { "NoMinimum", manifestWith (replaced (knob, "\tlv2:minimum -12 ;\n")), "", "expected one lv2:default" },
        { "TwoDefaults", manifestWith (replaced (knob, "\tlv2:minimum", "\tlv2:default 1 ;\n\tlv2:minimum")),
          "", "expected one lv2:default" },
        { "ScalePointOutsideAParameter", manifestWith (replaced (choice, "\ta lv2:Parameter ;\n")),
          "", "unexpected scale point" },
        { "ScalePointOnOneLineWithMore",
          manifestWith (parameter ("plug:os", "0", "0", "3", { "0 ; rdfs:comment \"x\"", "1" })),
          "", "unexpected scale point" },
        { "StatementWithoutEnd", prefixes + replaced (knob, " .\n\n"), "", "does not end" },
        { "NoParameterAtAll", manifestWith (""), "", "no lv2:Parameter" },
    };
}

class ScalePointCorrection : public ::testing::TestWithParam<CorrectionRow> {};
} // namespace

TEST_P (ScalePointCorrection, CorrectsOrRefuses)
{
    const auto& row = GetParam();
    const auto result = correct (row.manifest);

    // An empty refusal marks a row that must be accepted.
    if (*row.refusal != 0)
    {
        EXPECT_EQ (result.status, 1);
        EXPECT_NE (result.errors.find (row.refusal), std::string::npos) << result.errors;
        // Checks that the only newline is the last character. Empty errors would also pass, since
        // npos equals size() − 1 when size is 0, but the check above catches that case.
        EXPECT_EQ (result.errors.find ('\n'), result.errors.size() - 1) << "one line naming the problem";
    }
    else
    {
        EXPECT_EQ (result.status, 0) << result.errors;
        EXPECT_EQ (result.output, row.corrected);
        // Running the script again on its own output must change nothing.
        EXPECT_EQ (correct (result.output).output, row.corrected) << "a corrected manifest stays as it is";
    }
}

INSTANTIATE_TEST_SUITE_P (Manifests, ScalePointCorrection, ::testing::ValuesIn (correctionRows()),
                          [] (const ::testing::TestParamInfo<CorrectionRow>& row) { return std::string (row.param.name); });
