# Corrects the parameter descriptions in the dsp.ttl that the framework's LV2 helper writes:
#   awk -f lv2-scale-points.awk dsp.ttl > corrected.ttl
# The helper gives a discrete parameter its range in the parameter's own units but writes its scale points
# normalised, i / (n - 1): the choice 0 to 3 got points at 0, 0.333, 0.667 and 1, so hosts that list them
# selected the wrong value. Each point becomes minimum + i * (maximum - minimum) / (n - 1); points that
# already are so stay. Every parameter must have one numeric default, minimum and maximum with
# minimum <= default <= maximum and minimum < maximum. Any other shape stops with a message and status 1:
# the helper's output has changed and this script must be looked at again.

function fail(message)
{
    printf "%s: %s: %s\n", FILENAME, (subject == "" ? "manifest" : subject), message > "/dev/stderr"
    failed = 1
    exit 1
}

function isNumber(text)
{
    return text ~ /^-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?$/
}

function near(a, b,    difference, magnitude)
{
    difference = a - b
    magnitude = b < 0 ? -b : b
    return (difference < 0 ? -difference : difference) <= 1.0e-5 * (1 + magnitude)
}

# The value after the key on a line such as "<tab>lv2:minimum -12 ;".
function numberOn(line,    fields)
{
    split(line, fields, /[ \t]+/)
    if (! isNumber(fields[3]))
        fail("not a number: " line)
    return fields[3] + 0
}

function flush(    i)
{
    for (i = 1; i <= lineCount; ++i)
        print lines[i]
    lineCount = 0
}

function checkParameter(    i, step, allNormalised, allReal)
{
    if (defaults != 1 || minimums != 1 || maximums != 1)
        fail("expected one lv2:default, lv2:minimum and lv2:maximum")
    if (! (minimum < maximum))
        fail("the range " minimum " to " maximum " is empty")
    if (! (minimum <= defaultValue && defaultValue <= maximum))
        fail("default " defaultValue " outside the range " minimum " to " maximum)
    if (points == 1)
        fail("a single scale point")
    if (points == 0)
        return

    allNormalised = 1
    allReal = 1
    step = (maximum - minimum) / (points - 1)

    for (i = 1; i <= points; ++i)
    {
        allNormalised = allNormalised && near(point[i], (i - 1) / (points - 1))
        allReal = allReal && near(point[i], minimum + (i - 1) * step)
    }

    if (allReal)
        return
    if (! allNormalised)
        fail("scale points are neither normalised nor in the parameter's units")

    for (i = 1; i <= points; ++i)
        lines[pointLine[i]] = sprintf("\t\trdf:value %.9g ;", minimum + (i - 1) * step)
}

{
    lines[++lineCount] = $0
}

# A statement starts at the first column; a parameter's says so on its next line.
! inStatement && /^[^ \t@]/ {
    inStatement = 1
    subject = $1
    isParameter = 0
    defaults = minimums = maximums = points = 0
}

inStatement && /^\ta lv2:Parameter ;$/ {
    isParameter = 1
    ++parameters
}

inStatement && /^\tlv2:default / { ++defaults; defaultValue = numberOn($0) }
inStatement && /^\tlv2:minimum / { ++minimums; minimum = numberOn($0) }
inStatement && /^\tlv2:maximum / { ++maximums; maximum = numberOn($0) }

/rdf:value/ {
    if (! (inStatement && isParameter && /^\t\trdf:value [^ \t]+ ;$/))
        fail("unexpected scale point line: " $0)
    point[++points] = numberOn($0)
    pointLine[points] = lineCount
}

inStatement && /[ \t]\.$/ {
    if (isParameter)
        checkParameter()
    inStatement = 0
    subject = ""
}

! inStatement {
    flush()
}

END {
    if (failed)
        exit 1
    if (inStatement)
        fail("the last statement does not end")
    if (parameters == 0)
        fail("no lv2:Parameter found")
    flush()
}
