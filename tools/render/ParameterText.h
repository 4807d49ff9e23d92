#pragma once

// What the command line may give a parameter: a number within its range (for a switch or a choice, one of its
// steps), or the plug-in's own text for one of those steps in any letter case. Anything else is refused: the
// plug-in's text parser would quietly read it as some other value ("abc" as the lowest frequency, "16x" as "off").

#include "tools/render/AudioUnitHost.h"

#include <optional>
#include <string>

std::optional<float> parameterValueFromText (const HostedParameter& parameter, const std::string& text);

// What the parameter takes, for a message: "values from 600 to 8000", "0, 1 or the names Off, On".
std::string describeAcceptedValues (const HostedParameter& parameter);
