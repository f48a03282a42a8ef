/*
 * Builds four parallel register tables from one list: each table redefines RIVO_REGISTER and then
 * includes RivoRegisters.def, so position i of every table describes the same register.
 * Compile-time checks make the build fail unless rows are numbered 0..Count-1 in file order and
 * Count is 316. Lookups by code and by name scan the tables linearly, while report matching uses
 * an index built once over the mnemonics.
 */
#include "RivoRegisters.h"

namespace {
constexpr bool Bool = true;
constexpr bool Card = false;

constexpr bool rowsInOrder()
{
    int expected = 0;
    bool ok = true;
// Each row compares its index with a running counter, so rows numbered 0, 1, 3 fail on the third
// row, and a skipped last row fails the final Count check.
#define RIVO_REGISTER(index, name, mnemonic, code, type, readOnly, kind, maximum, perChannel)    \
    ok = ok && (index) == expected++;
#include "RivoRegisters.def"
    return ok && expected == Rivo::Count;
}
static_assert(rowsInOrder(), "RivoRegisters.def rows must be numbered 0..N-1 in order");
// A row added to or dropped from the .def changes Count and so stops the build here as well.
static_assert(Rivo::Count == 316);
} // namespace

const std::array<tVarRecord, Rivo::Count> RivoRegisterTable = {{
#define RIVO_REGISTER(index, name, mnemonic, code, type, readOnly, kind, maximum, perChannel)    \
    {mnemonic, code, kind, index},
#include "RivoRegisters.def"
}};

const std::array<RegisterRange, Rivo::Count> RivoRegisterRanges = {{
#define RIVO_REGISTER(index, name, mnemonic, code, type, readOnly, kind, maximum, perChannel)    \
    {0u, maximum},
#include "RivoRegisters.def"
}};

const std::array<RivoRegisterInfo, Rivo::Count> RivoRegisterInfos = {{
#define RIVO_REGISTER(index, name, mnemonic, code, type, readOnly, kind, maximum, perChannel)    \
    {#name, type, readOnly != 0, perChannel != 0},
#include "RivoRegisters.def"
}};

const std::array<const char *, Rivo::Count> RivoMnemonics = {{
#define RIVO_REGISTER(index, name, mnemonic, code, type, readOnly, kind, maximum, perChannel)    \
    mnemonic,
#include "RivoRegisters.def"
}};

namespace Rivo {

std::optional<ReportMatch> matchReport(QByteArrayView line)
{
    // Built on the first call only, from the mnemonic table, and reused by every later call.
    static const ReportLineIndex index(RivoMnemonics);
    return index.match(line);
}

int registerByCode(QByteArrayView code)
{
    // Scans from the last row down, so when two rows share a code the higher-numbered row wins.
    for (int row = Count - 1; row >= 0; --row) {
        if (code == QByteArrayView(RivoRegisterTable[row].Code))
            return row;
    }
    return -1;
}

int registerByName(QByteArrayView name)
{
    for (int row = 0; row < Count; ++row) {
        if (name == QByteArrayView(RivoRegisterInfos[row].name))
            return row;
    }
    return -1;
}

bool isRivoIdentity(quint32 dev)
{
    // Only the values listed here count as Rivo; any other value, 0 included, gives false.
    switch (dev) {
    case 27: case 29: case 31: case 36: case 37: case 38: case 39:
        return true;
    default:
        return false;
    }
}

} // namespace Rivo
