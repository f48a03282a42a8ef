/*
 * Builds an open-addressing hash table that maps each mnemonic to its row, and matches report
 * lines against it. Each mnemonic is packed with its length into a 64-bit key, mixed, and placed
 * in the first free slot from there by linear probing. A line is matched by cutting it before its
 * first digit or sign, looking up that prefix the same way, and parsing the rest as the value.
 * scan reaches the same answer by trying each row in order.
 */
#include "ReportLine.h"

namespace {
bool isDigitOrSign(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+';
}

std::uint64_t mix(std::uint64_t k)
{
    // Spreads the key's bits into the low bits the slot index uses, so mnemonics that differ only
    // in later bytes or in length rarely share a starting slot.
    k ^= k >> 29;
    k *= 0xbf58476d1ce4e5b9ull;
    k ^= k >> 32;
    return k;
}
} // namespace

std::uint64_t ReportLineIndex::key(QByteArrayView mnemonic, bool &ok)
{
    // Mnemonics are at most 8 bytes; the packed bytes plus the length make the key.
    ok = mnemonic.size() > 0 && mnemonic.size() <= 7;
    // The length sits in the top byte, above the at most seven packed bytes, so keys of different
    // lengths never collide; an invalid mnemonic leaves ok false and a key holding only its
    // length.
    std::uint64_t k = std::uint64_t(mnemonic.size()) << 56;
    if (ok) {
        for (qsizetype i = 0; i < mnemonic.size(); ++i)
            k |= std::uint64_t(quint8(mnemonic[i])) << (8 * i);
    }
    return k;
}

ReportLineIndex::ReportLineIndex(std::span<const char *const> mnemonics)
{
    m_rows.fill(-1);
    for (size_t row = 0; row < mnemonics.size(); ++row) {
        bool ok = false;
        const std::uint64_t k = key(QByteArrayView(mnemonics[row]), ok);
        Q_ASSERT(ok);
        // Probing stops at an empty slot, where the row is placed, or at the same key, where the
        // earlier row keeps it.
        for (std::uint64_t s = mix(k);; ++s) {
            const size_t i = s & (Slots - 1);
            if (m_rows[i] < 0) {
                m_keys[i] = k;
                m_rows[i] = std::int16_t(row);
                break;
            }
            if (m_keys[i] == k)
                break; // an earlier row owns this mnemonic
        }
    }
}

bool ReportLineIndex::parseRemainder(QByteArrayView rest, ReportMatch &out)
{
    out.value = 0;
    out.fits = true;
    if (rest.isEmpty())
        return true;
    qsizetype i = 0;
    bool negative = false;
    if (rest[0] == '-' || rest[0] == '+') {
        negative = rest[0] == '-';
        i = 1;
    }
    if (i == rest.size())
        return false;
    std::uint64_t v = 0;
    for (; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c < '0' || c > '9')
            return false;
        // Digits after v exceeds 0xFFFFFFFF are still checked but no longer added, so v stays far
        // below 2^64 and the number just reads as too large.
        if (v <= 0xFFFFFFFFull)
            v = v * 10 + std::uint64_t(c - '0');
    }
    // -0 still fits as 0; -5 and 4294967296 are valid numbers, returned with fits false and value
    // 0.
    if (v > 0xFFFFFFFFull || (negative && v != 0))
        out.fits = false;
    else
        out.value = quint32(v);
    return true;
}

std::optional<ReportMatch> ReportLineIndex::match(QByteArrayView line) const
{
    qsizetype n = 0;
    // For TBAV1, n is 4: the prefix TBAV is looked up and 1 is the remainder.
    while (n < line.size() && !isDigitOrSign(line[n]))
        ++n;
    bool ok = false;
    const std::uint64_t k = key(line.first(n), ok);
    if (!ok)
        return std::nullopt;
    for (std::uint64_t s = mix(k);; ++s) {
        const size_t i = s & (Slots - 1);
        if (m_rows[i] < 0)
            return std::nullopt;
        if (m_keys[i] == k) {
            ReportMatch m;
            // A prefix found with a non-numeric remainder is no match at all, since no other row
            // could leave a numeric one.
            if (!parseRemainder(line.sliced(n), m))
                return std::nullopt;
            m.row = m_rows[i];
            return m;
        }
    }
}

std::optional<ReportMatch> ReportLineIndex::scan(std::span<const char *const> mnemonics,
                                                 QByteArrayView line)
{
    for (size_t row = 0; row < mnemonics.size(); ++row) {
        const QByteArrayView mn(mnemonics[row]);
        if (!line.startsWith(mn))
            continue;
        ReportMatch m;
        if (parseRemainder(line.sliced(mn.size()), m)) {
            m.row = int(row);
            return m;
        }
    }
    return std::nullopt;
}
