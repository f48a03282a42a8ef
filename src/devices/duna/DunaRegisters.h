#pragma once

#include "devices/link/ReportLine.h"

#include <QByteArrayView>

#include <array>
#include <optional>

// The Duna range device as a bank of 142 numbered registers, all generated from
// DunaRegisters.def.
namespace Duna {

enum Register : quint16 {
#define DUNA_REGISTER(index, name, mnemonic, code, type, readOnly, store) name,
#include "DunaRegisters.def"
    RegisterCount
};

constexpr int Count = RegisterCount;

enum class Store : quint8 {
    Scalar,
    PerChannel,
    LogoSlot,
    Empties,
    AddressSelector,
    Octet,
    Port,
    Netmask
};

struct RegisterInfo
{
    const char *name;
    const char *mnemonic;
    const char *code;
    bool boolean;
    bool readOnly;
    Store store;
};

extern const std::array<RegisterInfo, Count> Registers;
extern const std::array<const char *, Count> Mnemonics;

// The row a received line belongs to, with its value (first fitting row in index order).
std::optional<ReportMatch> matchReport(QByteArrayView line);

// The last row whose command code is `code`, or -1.
int registerByCode(QByteArrayView code);

// Device identities of the Duna range (value of DEV): 18, 21..26.
bool isDunaIdentity(quint32 dev);

constexpr int Channels = 8;
constexpr int LogoSlots = 2;
constexpr int EmptyEntries = 9;

} // namespace Duna

// The two parallel columns of the table, under the names the rest of the program knows.
extern const std::array<const char *, Duna::Count> &DunaMnemonic;
extern const std::array<const char *, Duna::Count> DunaCode;
