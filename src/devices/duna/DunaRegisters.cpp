/*
 * Builds the Duna register tables by expanding DUNA_REGISTER from DunaRegisters.def once per
 * table, so descriptions, mnemonics and codes stay parallel and indexed by Register. Compile-time
 * checks tie each row's number to its position and the row count to 142.
 */
#include "DunaRegisters.h"

namespace {
constexpr bool Bool = true;
constexpr bool Card = false;

constexpr bool rowsInOrder()
{
    int expected = 0;
    bool ok = true;
#define DUNA_REGISTER(index, name, mnemonic, code, type, readOnly, store) ok = ok && (index) == expected++;
#include "DunaRegisters.def"
    return ok && expected == Duna::Count;
}
static_assert(rowsInOrder(), "DunaRegisters.def rows must be numbered 0..N-1 in order");
static_assert(Duna::Count == 142);
} // namespace

namespace Duna {

const std::array<RegisterInfo, Count> Registers = {{
#define DUNA_REGISTER(index, name, mnemonic, code, type, readOnly, store)                          \
    {#name, mnemonic, code, type, readOnly != 0, Store::store},
#include "DunaRegisters.def"
}};

const std::array<const char *, Count> Mnemonics = {{
#define DUNA_REGISTER(index, name, mnemonic, code, type, readOnly, store) mnemonic,
#include "DunaRegisters.def"
}};

std::optional<ReportMatch> matchReport(QByteArrayView line)
{
    // The index over the mnemonics is built once, on first use.
    static const ReportLineIndex index(Mnemonics);
    return index.match(line);
}

int registerByCode(QByteArrayView code)
{
    // Scanning from the last row lets the highest-numbered row win when rows share a code.
    for (int row = Count - 1; row >= 0; --row) {
        if (code == QByteArrayView(Registers[size_t(row)].code))
            return row;
    }
    return -1;
}

bool isDunaIdentity(quint32 dev)
{
    return dev == 18 || (dev >= 21 && dev <= 26);
}

} // namespace Duna

const std::array<const char *, Duna::Count> &DunaMnemonic = Duna::Mnemonics;
const std::array<const char *, Duna::Count> DunaCode = {{
#define DUNA_REGISTER(index, name, mnemonic, code, type, readOnly, store) code,
#include "DunaRegisters.def"
}};
