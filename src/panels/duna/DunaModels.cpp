#include "panels/duna/DunaModels.h"

#include "devices/duna/DunaRegisters.h"

namespace DunaModels {

namespace {

// Firmware from this version on can move the test pattern of the models that ask for it.
constexpr quint32 LastFirmwareWithoutPatternPosition = 32767;

struct Row
{
    quint32 dev;
    const char *name;
    Layout layout;
};

// Models in the order of their codes. Duna-Mek has two codes, the later one with the
// "Centering" button and the movable pattern.
const std::array<Row, 6> Rows = {{
    {18, "Duna-Mek", {8, false, false, false, true, true, false, PatternPosition::Never}},
    {21,
     "Duna-Tir",
     {8, true, false, false, true, true, true, PatternPosition::WhenNewFirmwarePatternOn}},
    {22, "Duna-Sol", {8, false, true, false, true, true, true, PatternPosition::WhenPatternOn}},
    {23, "Duna-Zan", {8, true, true, false, true, true, true, PatternPosition::WhenPatternOn}},
    {25, "Duna-Mek", {8, false, false, false, true, true, true, PatternPosition::WhenPatternOn}},
    {26, "Duna-Bex", {4, false, false, true, false, false, true, PatternPosition::Never}},
}};

QString hd15Title(int inputs)
{
    return QStringLiteral("HD15 PIN ASSIGNMENT (INPUT #1 to #%1)").arg(inputs);
}

} // namespace

bool patternPositionShown(PatternPosition rule, quint32 firmware, quint32 pattern)
{
    switch (rule) {
    case PatternPosition::Never:
        return false;
    case PatternPosition::WhenPatternOn:
        return pattern == 1;
    case PatternPosition::WhenNewFirmwarePatternOn:
        return firmware > LastFirmwareWithoutPatternPosition && pattern == 1;
    }
    return false;
}

std::array<QString, 2> Layout::aspectTabCaptions() const
{
    // With four inputs the tabs are padded so that they fill the narrower page.
    if (inputs == 4)
        return {QStringLiteral("Output   4/3               "),
                QStringLiteral("Output 16/9               ")};
    return {QStringLiteral("Output   4/3"), QStringLiteral("Output 16/9")};
}

Model model(quint32 dev)
{
    for (const Row &row : Rows) {
        if (row.dev == dev)
            return {QLatin1String(row.name), row.layout, hd15Title(row.layout.inputs)};
    }
    return {QStringLiteral("Duna-Range"), std::nullopt,
            QStringLiteral("HD15 PIN ASSIGNMENT (INPUT)")};
}

bool isFamilyCode(quint32 dev)
{
    return Duna::isDunaIdentity(dev);
}

} // namespace DunaModels
