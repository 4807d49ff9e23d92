/*
 * Turns command-line text into a value for a hosted parameter, and describes what it would accept.
 * parameterValueFromText first tries the text as a number. A parameter without step names takes
 * any number from minValue to maxValue inclusive. A parameter with step names takes only a number
 * exactly equal to what stepValue gives for one of its steps. Text that is not a number is matched
 * against the step names, ignoring letter case. describeAcceptedValues lists those same choices
 * for an error message.
 */
#include "tools/render/ParameterText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace
{
// The whole text must be a finite decimal number ("4.5", "-10", "+3", "8e3", ".5"): no spaces, units, hex, inf or nan.
std::optional<float> parseNumber (const std::string& text)
{
    const auto* first = text.data();
    const auto* last = first + text.size();

    // from_chars takes no plus sign; one is allowed in front of a digit or a point.
    if (text.size() > 1 && text[0] == '+' && (std::isdigit ((unsigned char) text[1]) || text[1] == '.'))
        ++first;

    float value = 0.0f;
    const auto [end, error] = std::from_chars (first, last, value, std::chars_format::general);
    // from_chars stops at the first character it cannot use, so end != last refuses trailing text
    // such as "16x". Any error refuses the text, including "1e50", which is out of float range.
    // isfinite refuses the "inf" and "nan" spellings that from_chars itself accepts.
    if (error != std::errc() || end != last || ! std::isfinite (value))
        return std::nullopt;

    return value;
}

bool equalIgnoringCase (const std::string& a, const std::string& b)
{
    // Names of different lengths never match; otherwise bytes are compared one by one after
    // tolower.
    return a.size() == b.size()
        && std::equal (a.begin(), a.end(), b.begin(),
                       [] (char x, char y) { return std::tolower ((unsigned char) x) == std::tolower ((unsigned char) y); });
}

std::string numberText (float value)
{
    char text[32];
    // %g keeps six significant digits and drops trailing zeros, so 8000.0f prints as "8000" and
    // 0.5f as "0.5".
    std::snprintf (text, sizeof (text), "%g", (double) value);
    return text;
}
} // namespace

std::optional<float> parameterValueFromText (const HostedParameter& parameter, const std::string& text)
{
    const auto& info = parameter.info;
    const auto& names = parameter.stepNames;

    if (const auto number = parseNumber (text))
    {
        if (names.empty())
            return *number >= info.minValue && *number <= info.maxValue ? number : std::nullopt;

        // This compares floats exactly, so a number lying between two step values matches neither
        // and is refused.
        for (std::uint32_t step = 0; step < names.size(); ++step)
            if (*number == stepValue (info, step))
                return stepValue (info, step);

        return std::nullopt;
    }

    // Only text that did not parse as a number gets here, so a step named "2" is matched only by
    // the numeric branch above.
    for (std::uint32_t step = 0; step < names.size(); ++step)
        if (equalIgnoringCase (text, names[step]))
            return stepValue (info, step);

    return std::nullopt;
}

std::string describeAcceptedValues (const HostedParameter& parameter)
{
    const auto& names = parameter.stepNames;
    if (names.empty())
        return "values from " + numberText (parameter.info.minValue) + " to " + numberText (parameter.info.maxValue);

    std::string steps, stepNames;
    for (std::uint32_t step = 0; step < names.size(); ++step)
    {
        steps += (step > 0 ? ", " : "") + numberText (stepValue (parameter.info, step));
        stepNames += (step > 0 ? ", " : "") + names[step];
    }

    return steps + " or the names " + stepNames;
}
