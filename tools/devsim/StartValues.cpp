#include "StartValues.h"

#include "devices/duna/DunaRegisters.h"
#include "devices/rivo/RivoRegisters.h"

namespace devsim {

StartValues::StartValues(int rowCount, std::initializer_list<Group> groups,
                         const std::function<bool(int)> &readOnly, std::initializer_list<int> kept)
    : m_values(size_t(rowCount), 0), m_restored(size_t(rowCount), false)
{
    for (const Group &group : groups) {
        for (int row : group.rows)
            m_values.at(size_t(row)) = group.value;
    }
    for (int row = 0; row < rowCount; ++row)
        m_restored[size_t(row)] = !readOnly(row);
    for (int row : kept)
        m_restored.at(size_t(row)) = false;
}

// Positions, sizes and picture adjustments start at mid-scale: centred where the program shows
// them centred (-128..127), half way along where it shows the plain value.
const StartValues &StartValues::rivo()
{
    using namespace Rivo;
    static const StartValues table(
        Count,
        {
            // The picture of main and preview.
            {128, {HPOSM, VPOSM, HSIZM, VSIZM, BRGTM, CONTRM, COLORM, HUEM, RLVM, GLVM, BLVM,
                   HPOSP, VPOSP, HSIZP, VSIZP, BRGTP, CONTRP, COLORP, HUEP, RLVP, GLVP, BLVP}},
            // Zoom windows, the optional outputs' pictures and the logo windows.
            {128, {ZMHPM, ZMVPM, ZMHSZM, ZMVSZM, ZMHPP, ZMVPP, ZMHSZP, ZMVSZP}},
            {128,
             {SCANHPOSM, SCANVPOSM, SCANHSIZM, SCANVSIZM, SCANHPOSP, SCANVPOSP, SCANHSIZP,
              SCANVSIZP}},
            {128,
             {LHPOS1M, LVPOS1M, LHSIZ1M, LVSIZ1M, LHPOS2M, LVPOS2M, LHSIZ2M, LVSIZ2M, LHPOS1P,
              LVPOS1P, LHSIZ1P, LVSIZ1P, LHPOS2P, LVPOS2P, LHSIZ2P, LVSIZ2P}},
            // Audio: both master volumes, every input's level and balance.
            {128, {AMASTM, AMASTP, ALEV, ABAL}},
            // Both buses on input 1 with the take evaluation at rest, one-second effects.
            {1, {ICHM, ICHP, TAKEEVA}},
            {10, {EFFDUR}},
            // Both outputs 1024x768 at 60 Hz.
            {5, {OFMTM, OFMTP}},
        },
        [](int row) { return RivoRegisterInfos[size_t(row)].readOnly; },
        {FRESET, PCHAN, ICHNM, ICHNP, TAKE, LANENABLE, LANRESET, LANSTORE, PADIP, IPA_, IPB_, IPC_,
         IPD_, PORT, NTMK, DHCPENABLE, TCPIP});
    return table;
}

// The control ranges differ per register here: mid-scale of 0..255, 0..127, 0..63 or 0..31.
const StartValues &StartValues::duna()
{
    using namespace Duna;
    static const StartValues table(
        Count,
        {
            // The picture: 0..255, then the colour levels and the clock on 0..127, phase 0..31.
            {128, {HPOS, VPOS, HSIZ, VSIZ, BLKLV, BRGT, CONTR, COLOR, HUE, OPTI}},
            {64, {RLV, GLV, BLV, DDIVIDER}},
            {16, {DPHASE}},
            // The test pattern (horizontal 0..255, vertical 0..63), logo window, shadow title.
            {128, {MHPOS, MHSIZ, LHPOS, LVPOS, LHSIZ, LVSIZ, SHVPO, SHVSZ}},
            {32, {MVPOS, MVSIZ}},
            // Audio: master volume 0..255, each input's level and balance 0..64.
            {128, {AMAST}},
            {32, {ALEV, ABALANCE}},
            // Both inputs on 1, effects available with a one-second fade, every logo/frame
            // slot empty.
            {1, {ICHM, ICHP, EFFAV, LEMPTY, PENA}},
            {10, {FADDUR}},
            // XGA at 60 Hz.
            {2, {OFMT}},
        },
        [](int row) { return Registers[size_t(row)].readOnly; },
        {FRESET, PCHAN, LINDEX, LCURRENT, ICHP, PADIP, IPA, IPB, IPC, IPD, PORT, NTMK, LANENABLE,
         LANRESET, LANSTORE});
    return table;
}

} // namespace devsim
