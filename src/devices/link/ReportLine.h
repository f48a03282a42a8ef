#pragma once

#include <QByteArrayView>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

// Matching of one received report line ("EFF3", "TBAV1", "DEV") against a register table.
//
// A line belongs to the first row, in table order, whose mnemonic starts the line and whose
// remainder is empty (value 0) or a signed decimal integer. No mnemonic contains a digit or a
// sign, so the only mnemonic that can leave a numeric remainder is the text before the first
// digit or sign of the line; the first row with exactly that mnemonic is the match. That
// turns the scan over every row into one hash lookup with identical results.
struct ReportMatch
{
    int row = -1;
    quint32 value = 0;
    bool fits = true; // false: a number, but negative or above 4294967295
};

class ReportLineIndex
{
public:
    // mnemonics[i] is the mnemonic of row i. Rows sharing a mnemonic keep the first.
    explicit ReportLineIndex(std::span<const char *const> mnemonics);

    std::optional<ReportMatch> match(QByteArrayView line) const;

    // The plain reading of the rule: try every row in order. Kept as the reference the
    // indexed lookup is tested and measured against.
    static std::optional<ReportMatch> scan(std::span<const char *const> mnemonics,
                                           QByteArrayView line);

    // Parses a remainder: empty is 0; otherwise optional sign then at least one digit.
    static bool parseRemainder(QByteArrayView rest, ReportMatch &out);

private:
    static constexpr int Slots = 1024; // power of two, well above the largest table
    static std::uint64_t key(QByteArrayView mnemonic, bool &ok);
    std::array<std::uint64_t, Slots> m_keys{};
    std::array<std::int16_t, Slots> m_rows{};
};
