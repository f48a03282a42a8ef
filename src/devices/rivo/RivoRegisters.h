#pragma once

#include "devices/link/LinkTypes.h"
#include "devices/link/ReportLine.h"

#include <QByteArrayView>

#include <array>
#include <optional>

// The Rivo mixer as a bank of 316 numbered registers, all generated from RivoRegisters.def.
namespace Rivo {

enum Register : quint16 {
#define RIVO_REGISTER(index, name, mnemonic, code, type, readOnly, kind, maximum, perChannel) name,
#include "RivoRegisters.def"
    RegisterCount
};

constexpr int Count = RegisterCount;

} // namespace Rivo

enum tRegisterKind : quint16 { KIND_SAVED = 0, KIND_PER_CHANNEL = 1, KIND_NOT_SAVED = 2 };

// One row of the protocol vocabulary.
struct tVarRecord
{
    const char *Mnemonic;
    const char *Code;
    quint16 Kind;
    quint16 Index;
};

// Properties of a row that the driver needs besides the vocabulary.
struct RivoRegisterInfo
{
    const char *name; // property / enumerator name
    bool boolean;     // stored as the low byte; reads as true when non-zero
    bool readOnly;    // no setter: the value only comes from the device
    bool perChannel;  // one value per input channel 1..8, selected by PCHAN
};

extern const std::array<tVarRecord, Rivo::Count> RivoRegisterTable;
extern const std::array<RegisterRange, Rivo::Count> RivoRegisterRanges;
extern const std::array<RivoRegisterInfo, Rivo::Count> RivoRegisterInfos;
extern const std::array<const char *, Rivo::Count> RivoMnemonics;

namespace Rivo {

// The row a received line belongs to, with its value (first fitting row in index order).
std::optional<ReportMatch> matchReport(QByteArrayView line);

// The last row whose command code is `code`, or -1.
int registerByCode(QByteArrayView code);

// The register whose enumerator / property name is `name`, or -1 (diagnostics, simulator).
int registerByName(QByteArrayView name);

// Device identities of the Rivo family (value of DEV).
bool isRivoIdentity(quint32 dev);

} // namespace Rivo
