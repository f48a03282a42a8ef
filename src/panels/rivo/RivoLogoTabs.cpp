/*
 * Turns mixer register values into what the logo and frame tabs show and into the register writes
 * an operator's choice makes, and builds one such tab for the main output and one for the preview
 * output. The RivoLogos helpers hold no state: they map models, codes, modes and statuses to
 * lists, selections, texts and Writes. RivoLogoTabs wires them up. Operator actions build Writes
 * through the helpers and send them with write(), which selects the input before any per-input
 * register. Mixer reports reach bound lambdas that call the show* methods. Shared state covers the
 * settled model, the empty-slot flags, one store-running flag per side, a Tab per side and one
 * progress bar for both sides. buildTab must run before the show* methods do anything, and a store
 * list goes from storeClick to either chooseStoreItem or closeStoreList.
 */
#include "panels/rivo/RivoLogoTabs.h"

#include "panels/common/StoringProgress.h"
#include "panels/rivo/RivoPanelTexts.h"
#include "panels/rivo/TCadre_logo.h"
#include "panels/rivo/TMatrixMode.h"
#include "panels/rivo/TRivo_main.h"
#include "ui/Prompts.h"
#include "ui/controls/RegisterSlider.h"
#include "ui/controls/OperatorToggle.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <limits>

using namespace Rivo;

namespace RivoLogos {

// Picks the row of codes a model offers. Model 0, which is also what an empty selection reads as,
// and LargeMemoryModel get FullRow; every other model gets BasicRow. hasFrame and storeList read
// the rows by position.
const Row &availability(quint32 model)
{
    return model == 0 || model == LargeMemoryModel ? FullRow : BasicRow;
}

// Frames 1 and 2 exist on every model. A frame from 3 up exists only when the model's row holds
// that frame's code at the frame's position. A number outside 1..FrameCount gives false.
bool hasFrame(quint32 model, int frame)
{
    if (frame == 1 || frame == 2)
        return true;
    if (frame < 3 || frame > FrameCount)
        return false;
    // Frame n (3..6) has code n + 8, found at position n of the row of a model that has it.
    return availability(model)[size_t(frame)] == quint32(frame + 8);
}

// Frame codes are 1, 2 and 11 to 14. The codes in between, 3 to 10, are logos (see isLogoCode), so
// a register value is classed by range alone.
bool isFrameCode(quint32 code)
{
    return code == 1 || code == 2 || (code >= 11 && code <= 14);
}

bool isLogoCode(quint32 code)
{
    return code >= 3 && code <= 10;
}

// Maps a frame number to its code through FullRow, the row that has every frame. A number outside
// 1..FrameCount gives 0, which the registers read as nothing.
quint32 frameCode(int frame)
{
    if (frame < 1 || frame > FrameCount)
        return 0;
    return FullRow[size_t(frame)];
}

// Reverses the code ranges: 1 and 2 stay as they are, and 11..14 become frames 3..6, so 12 gives
// 4. Every other code, logos included, gives 0.
int frameNumber(quint32 code)
{
    if (code == 1 || code == 2)
        return int(code);
    return code >= 11 && code <= 14 ? int(code) - 8 : 0;
}

// Settles one model for several mixers. Equal reports give that model. When the reports differ and
// one of them is LargeMemoryModel, the other end of the range wins: if LargeMemoryModel is the
// smallest value the largest is taken, otherwise the smallest. Any other mix keeps the previous
// model, so the panel does not change while the mixers disagree.
quint32 currentModel(quint32 previous, const std::vector<quint32> &devs)
{
    if (devs.empty())
        return 0; // nothing selected reads as model 0
    const auto [lo, hi] = std::minmax_element(devs.begin(), devs.end());
    if (*lo == *hi)
        return *lo;
    if (std::find(devs.begin(), devs.end(), LargeMemoryModel) != devs.end())
        return *lo == LargeMemoryModel ? *hi : *lo;
    return previous;
}

// Bit code - 1 of the flags marks slot code as empty, so flags 0b100 make code 3 empty. Code 0 and
// codes above SlotCount are never empty.
bool slotEmpty(quint32 emptyFlags, quint32 code)
{
    return code >= 1 && code <= quint32(SlotCount) && (emptyFlags >> (code - 1)) & 1u;
}

namespace {

// A flagged slot reads "Empty"; any other slot reads its customised name at index code.
QString slotText(const StoreContext &c, quint32 code)
{
    return slotEmpty(c.emptyFlags, code) ? QStringLiteral("Empty") : c.names[size_t(code)];
}

} // namespace

// Builds the list the store button offers for the side's mode. Modes 0, 4 and any unknown mode
// give an empty list, which storeClick takes as a store without a list.
std::vector<StoreItem> storeList(const StoreContext &c)
{
    std::vector<StoreItem> items;
    switch (c.mode) {
    case 1: // record a logo: always the full list of logos
        for (int logo = 1; logo <= LogoCount; ++logo) {
            // Logo l sits at FullRow position l + 6, so logo 1 is read from position 7.
            const quint32 code = FullRow[size_t(logo + 6)];
            items.push_back({slotText(c, code), code});
        }
        break;
    case 2: { // record a frame: what the model, the quality and the soft-edge mode leave
        std::vector<int> frames = {1, 2};
        // With soft edge on, frame 3 qualifies only at quality 1, and frames 4 to 6 never qualify.
        // Without soft edge, frame 4 needs only the model, and frames 5 and 6 also need quality 1.
        if (hasFrame(c.model, 3) && (!c.softEdge || c.quality == 1))
            frames.push_back(3);
        if (!c.softEdge) {
            if (hasFrame(c.model, 4))
                frames.push_back(4);
            for (int frame : {5, 6}) {
                if (hasFrame(c.model, frame) && c.quality == 1)
                    frames.push_back(frame);
            }
        }
        // Only the count of qualifying frames is used here. The items are the first that many
        // codes of FullRow from position 1, so three qualifying frames give the codes at positions
        // 1, 2 and 3.
        for (size_t i = 0; i < frames.size(); ++i) {
            const quint32 code = FullRow[i + 1];
            items.push_back({slotText(c, code), code});
        }
        break;
    }
    case 3: { // erase: the model's own row
        const Row &row = availability(c.model);
        // Item 0 erases everything and carries code 0.
        items.push_back({QStringLiteral("ALL erase"), 0});
        // Placeholders come first, one per frame the model has and one per logo, so the list's
        // length follows the model.
        for (int frame = 1; frame <= FrameCount; ++frame) {
            if (hasFrame(c.model, frame))
                items.push_back({QString(), 0});
        }
        for (int logo = 1; logo <= LogoCount; ++logo)
            items.push_back({QString(), 0});
        // Position i of the list then takes both its code and its text from position i of the
        // model's row.
        for (size_t i = 1; i < items.size(); ++i) {
            items[i].code = row[i];
            items[i].text = slotText(c, row[i]);
        }
        break;
    }
    default:
        break;
    }
    return items;
}

// Item 0 is the "ALL erase" entry, which already says erase, so it reads "Confirm ALL erase".
// Every other item reads "Confirm erase " followed by the slot's text.
QString eraseQuestion(int item, const QString &text)
{
    return (item == 0 ? QStringLiteral("Confirm ") : QStringLiteral("Confirm erase ")) + text;
}

// Holds the two register sets, one per output, built once. The first member flags the preview
// side, and each later member names that side's register for the same role, in the same order on
// both sides.
const Side &side(bool preview)
{
    static const Side M{false,    LMODEM,      LSTATUSM,   LCURRENTM, LSTOREM, LABORTM, LPLOGO1M,
                        LPLOGO2M, LDISPLAYM,   LPTRANSM,   LHPOS1M,   LVPOS1M, LHPOS2M, LVPOS2M,
                        LHPCAPM,  LVPCAPM,     LHSIZ1M,    LVSIZ1M,   HPOSM,   VPOSM,   HSIZM,
                        VSIZM,    LPIXELSIZ1M, LLINESIZ1M, LSTYLE1M,  LOFMT1M, LOFMT2M, OFMTM};
    static const Side P{true,     LMODEP,      LSTATUSP,   LCURRENTP, LSTOREP, LABORTP, LPLOGO1P,
                        LPLOGO2P, LDISPLAYP,   LPTRANSP,   LHPOS1P,   LVPOS1P, LHPOS2P, LVPOS2P,
                        LHPCAPP,  LVPCAPP,     LHSIZ1P,    LVSIZ1P,   HPOSP,   VPOSP,   HSIZP,
                        VSIZP,    LPIXELSIZ1P, LLINESIZ1P, LSTYLE1P,  LOFMT1P, LOFMT2P, OFMTP};
    return preview ? P : M;
}

// Builds the writes for a choice in an input's frame combo. An item outside 0..FrameCount writes
// nothing, not even the input. Each list starts by selecting the input, so the per-input writes
// that follow land on it. Item 0 clears the first element only when it holds a frame, which leaves
// a logo in place. Item 3 writes FullRow[3] into the first element and clears the second logo.
Writes frameChoice(const Side &s, int input, int item, quint32 first)
{
    if (item < 0 || item > FrameCount)
        return {};
    Writes out{{PCHAN, quint32(input)}};
    if (item == 0) {
        if (isFrameCode(first))
            out.push_back({s.logo1, 0});
    } else {
        out.push_back({s.logo1, FullRow[size_t(item)]});
        out.push_back({s.logo2, 0});
    }
    return out;
}

// Logo item l writes code l + 2 into the first element, so logo 1 is code 3 and logo 8 is code 10.
// Item 0 clears the element only when it holds a logo, so a frame set from the frame combo stays.
Writes logo1Choice(const Side &s, int input, int item, quint32 first)
{
    if (item < 0 || item > LogoCount)
        return {};
    Writes out{{PCHAN, quint32(input)}};
    if (item > 0)
        out.push_back({s.logo1, quint32(item + 2)});
    else if (isLogoCode(first))
        out.push_back({s.logo1, 0});
    return out;
}

// The second logo follows the same l + 2 rule, and item 0 writes 0 to it. The first element is
// cleared only when a real logo is chosen while a frame is there.
Writes logo2Choice(const Side &s, int input, int item, quint32 first)
{
    if (item < 0 || item > LogoCount)
        return {};
    Writes out{{PCHAN, quint32(input)}};
    if (item > 0 && isFrameCode(first))
        out.push_back({s.logo1, 0}); // a frame and a second logo do not go together
    out.push_back({s.logo2, item > 0 ? quint32(item + 2) : 0});
    return out;
}

// Writes the opposite of the current state. The caller passes whether the input's display register
// is nonzero now, and true writes 0 while false writes 1.
Writes displayToggle(const Side &s, int input, bool shown)
{
    return {{PCHAN, quint32(input)}, {s.display, shown ? 0u : 1u}};
}

// Maps a reported first element onto the frame, logo 1 and logo 2 combos. A -1 leaves that combo
// as it is, because selectItem skips negative items. Code 0 selects item 0 in the frame and logo 1
// combos and leaves logo 2 alone. A frame code selects its frame item and item 0 in both logo
// combos. A logo code c selects logo 1 item c - 2 and frame item 0.
Selection reportedFirst(quint32 code)
{
    if (code <= 2)
        return {int(code), 0, code != 0 ? 0 : -1};
    if (code >= 11 && code <= 14)
        return {int(code) - 8, 0, 0};
    if (isLogoCode(code))
        return {0, int(code) - 2, -1};
    return {};
}

// A report of the second element touches only the logo 2 combo: 0 selects item 0, and a logo code
// c selects item c - 2.
Selection reportedSecond(quint32 code)
{
    if (code == 0)
        return {-1, -1, 0};
    return isLogoCode(code) ? Selection{-1, -1, int(code) - 2} : Selection{};
}

// The main output's combos are usable only outside status 1 (recall) and in mode 0 (use). With
// MTRXMOD 0 the preview side must also be in mode 0; with MTRXMOD 1 the preview mode does not
// matter; any other MTRXMOD value disables the combos.
bool mainAssignmentEnabled(quint32 statusM, quint32 modeM, quint32 matrix, quint32 modeP)
{
    return statusM != 1 && modeM == 0 && (matrix == 1 || (matrix == 0 && modeP == 0));
}

// Output 2 uses the same status and mode rule without the matrix condition.
bool outputTwoAssignmentEnabled(quint32 statusP, quint32 modeP)
{
    return statusP != 1 && modeP == 0;
}

// Mode 1 (record logo) always allows a logo's position controls. Mode 0 allows them only while
// that element holds a logo code. Modes above 1 hide the controls, and mode 0 with a frame or
// nothing in the element disables them.
LogoControls logoControls(quint32 mode, quint32 element)
{
    if (mode == 1 || (mode == 0 && isLogoCode(element)))
        return LogoControls::Enabled;
    return mode > 1 ? LogoControls::Hidden : LogoControls::Disabled;
}

// The slot code is written before the store register is set to 1, in that order, within one list.
Writes storeChoice(const Side &s, quint32, quint32 code)
{
    return {{s.current, code}, {s.store, 1}};
}

// With no list to choose from, slot 1 is written as the current slot before the store starts.
Writes storeWithoutList(const Side &s)
{
    return {{s.current, 1}, {s.store, 1}};
}

// Builds the texts for a side's status: 1 is recall, 2 is record, 3 is a format mismatch, 4 is
// erasing and 5 is a flash error. For status 3, a nonzero style names a logo format and zero names
// a frame format. The second member goes to the strip label as lines separated by blank lines, and
// the last three fill the bottom row of the status grid. Any other status gives a default-built
// StatusTexts.
StatusTexts statusTexts(quint32 status, quint32 style)
{
    const QString gap = QStringLiteral("\r\n\r\n");
    switch (status) {
    case 1:
        return {true,
                QStringLiteral("Frames") + gap + QStringLiteral("Logos") + gap +
                    QStringLiteral("Recall"),
                QStringLiteral("Recalling"),
                {QStringLiteral("Recalling"), QStringLiteral(" Frame "), QStringLiteral(" Logo ")}};
    case 2:
        return {true,
                QStringLiteral("Frames") + gap + QStringLiteral("Logos") + gap +
                    QStringLiteral("Record"),
                QStringLiteral("Recording"),
                {QStringLiteral("Recording"), QStringLiteral(" Frame "), QStringLiteral(" Logo ")}};
    case 3: {
        const QString what =
            style != 0 ? QStringLiteral("Logo format") : QStringLiteral("Frame format");
        return {true,
                what + gap + QStringLiteral("mismatch") + gap + QStringLiteral("output format"),
                what + QStringLiteral(" mismatch output format"),
                {what, QStringLiteral("mismatch"), QStringLiteral("output format")}};
    }
    case 4:
        return {true,
                QStringLiteral("Logo") + gap + QStringLiteral("is") + gap +
                    QStringLiteral("erasing"),
                QStringLiteral("Logo is erasing"),
                {QStringLiteral("Logo"), QStringLiteral(" is "), QStringLiteral("erasing")}};
    case 5:
        return {true,
                QStringLiteral("Flash Error "),
                QStringLiteral("Flash Error "),
                {QStringLiteral("Flash Error"), QStringLiteral(" "), QStringLiteral(" ")}};
    default:
        return {};
    }
}

// Estimates a store's length in seconds. The picture area times 3, divided by 65536, gives blocks;
// blocks times the learned tempo, over 100, plus 1 gives seconds. For example, 720×576 is 414720,
// times 3 over 65536 is 18 blocks, and tempo 50 gives 900 / 100 + 1 = 10 s. A negative tempo or
// any overflow gives FallbackSeconds, and a zero area or tempo gives 1.
int storeEstimate(quint32 pixels, quint32 lines, int tempo)
{
    constexpr quint64 Max = std::numeric_limits<quint64>::max();
    const quint64 area = quint64(pixels) * lines; // fits: both are 32-bit
    // The area times 3 must fit in 64 bits before the multiply.
    if (tempo < 0 || area > Max / 3)
        return FallbackSeconds;
    const quint64 blocks = area * 3 / 65536;
    // Guards the blocks × tempo product the same way.
    if (tempo > 0 && blocks > Max / quint64(tempo))
        return FallbackSeconds;
    const quint64 seconds = blocks * quint64(tempo) / 100 + 1;
    return seconds > quint64(INT_MAX) ? FallbackSeconds : int(seconds);
}

// Scales the estimate to match how the tempo was learned. If the tempo was learned on a store that
// was not doubled, a soft-edge store in mode 2 gets four times the estimate, saturating at
// INT_MAX, so 10 s becomes 40. If it was learned on a doubled store, a store without soft edge
// gets a quarter, at least 1, so 10 becomes 2. In every other case the estimate stands, including
// a doubled tempo with soft edge on in any mode.
int gaugeMaximum(int estimate, bool softEdge, quint32 mode, bool measuredDoubled)
{
    // The learned speed was measured with or without the soft-edge frame store, which takes
    // four times as long.
    if (softEdge && mode == 2 && !measuredDoubled)
        return estimate > INT_MAX / 4 ? INT_MAX : estimate * 4;
    if (!measuredDoubled || softEdge)
        return estimate;
    return std::max(1, estimate / 4);
}

// Reverses storeEstimate to learn the tempo from a store's elapsed seconds. For example, 10 s at
// 720×576 gives 9 × 100 × 65536 / 1244160 = 47. A zero area, or one too large for the estimate,
// gives no tempo, so the caller keeps the old one.
std::optional<int> calibratedTempo(int elapsedSeconds, quint32 pixels, quint32 lines)
{
    const quint64 area = quint64(pixels) * lines;
    if (area == 0 || area > std::numeric_limits<quint64>::max() / 3)
        return std::nullopt;
    // The first second counts the store's start; a store shorter than that keeps the speed
    // positive, so the next estimate is never zero.
    const qint64 seconds = std::max<qint64>(qint64(elapsedSeconds) - 1, 0);
    const quint64 tempo = quint64(seconds) * 100 * 65536 / (area * 3);
    // Clamping keeps the tempo between 1 and INT_MAX, so it always fits the int that storeEstimate
    // takes.
    return int(std::clamp<quint64>(tempo, 1, INT_MAX));
}

// When the empty state is unknown, the caption uses the name alone, as "Fade <name>...". When it
// is known, the caption gives the frame number and either "Empty" or the name in brackets, as
// "Fade Frame 3 (Empty)".
QString transitionFrameCaption(int frame, const QString &name, std::optional<bool> empty)
{
    if (!empty)
        return QStringLiteral("Fade ") + name + QStringLiteral("...");
    return QStringLiteral("Fade Frame %1 (").arg(frame) +
           (*empty ? QStringLiteral("Empty") : name) + QStringLiteral(")");
}

// The frame fade register counts tenths of a second and is shown to two significant digits, so 15
// reads "1.5 s".
QString frameFadeText(quint32 tenths)
{
    return QString::number(tenths / 10.0, 'g', 2) + QStringLiteral(" s");
}

// Reads text back into tenths. Dropping the point turns "1.5 s" into 15. Text without a point is
// taken as whole seconds, so "2" gives 20. Values above 255 and text that does not parse give
// nothing.
std::optional<quint32> parseFrameFade(const QString &text)
{
    QString digits = text;
    digits.remove(QStringLiteral(" s"));
    digits.remove(QLatin1Char('.'));
    bool ok = false;
    const uint n = digits.trimmed().toUInt(&ok);
    if (!ok)
        return std::nullopt;
    // Tests the original text, because digits has already lost its point.
    const quint64 value = text.contains(QLatin1Char('.')) ? n : quint64(n) * 10;
    return value <= 255 ? std::optional<quint32>(quint32(value)) : std::nullopt;
}

// The logo fade register counts fiftieths of a second, so 75 reads "1.5 s".
QString logoFadeText(quint32 fiftieths)
{
    return QString::number(fiftieths * 0.02, 'g', 2) + QStringLiteral(" s");
}

// Accepts only a whole number from 1 to 5 and maps it to 60 n - 45, so "1" gives 15, "3 s" gives
// 135 and "5" gives 255. Anything else gives nothing.
std::optional<quint32> parseLogoFade(const QString &text)
{
    bool ok = false;
    const int n = QString(text).remove(QStringLiteral(" s")).trimmed().toInt(&ok);
    if (!ok || n < 1 || n > 5)
        return std::nullopt;
    return quint32(60 * n - 45);
}

} // namespace RivoLogos

// --- the tabs ---------------------------------------------------------------------------------

using namespace RivoLogos;
namespace T = RivoPanelTexts;

namespace {

// Name of the timing file, resolved in the panel's folder. It holds the learned tempo and whether
// that tempo was learned on a doubled store.
const QString LogoTimingFile = QStringLiteral("Rivo_LOGO.ini");
const char *const ModeCaptions[] = {"        Use        ", "        Record frame        ",
                                    "        Record logo        "};
// Caption of the tab that applyModel adds at QualityTab, only for the large-memory model.
const QString QualityCaption = QStringLiteral("        Frame quality      ");
constexpr quint32 TabModes[] = {0, 2, 1}; // the mode each tab writes
// Erase mode selects no tab: the bar then shows a hidden one, so that any tab the operator
// picks, "Use" included, is a change and leaves erase mode.
constexpr int EraseTab = 3;
// Index of the quality tab, which sits after the hidden erase tab and exists only while applyModel
// keeps it.
constexpr int QualityTab = 4;

// Reverses TabModes: mode 1 shows tab 2, mode 2 shows tab 1, mode 3 shows the hidden EraseTab, and
// any other mode, 4 included, shows tab 0.
int tabOfMode(quint32 mode)
{
    return mode == 1 ? 2 : mode == 2 ? 1 : mode == 3 ? EraseTab : 0;
}

// Selects an item with signals blocked, so following a report does not look like an operator
// change. An out-of-range item, -1 included, leaves the combo unchanged.
void selectItem(QComboBox *combo, int item)
{
    if (item < 0 || item >= combo->count())
        return;
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(item);
}

// Hides or shows one drop-down entry and enables it only while it is shown. The casts match
// QComboBox's default list view and standard item model; with any other view or model, that half
// is skipped.
void setItemAvailable(QComboBox *combo, int item, bool shown, bool enabled)
{
    if (item < 0 || item >= combo->count())
        return;
    if (auto *view = qobject_cast<QListView *>(combo->view()))
        view->setRowHidden(item, !shown);
    if (auto *model = qobject_cast<QStandardItemModel *>(combo->model())) {
        if (QStandardItem *entry = model->item(item))
            entry->setEnabled(shown && enabled);
    }
}

// Position in the transition lists of the fade through `frame`.
int transitionItem(int frame)
{
    for (size_t i = 0; i < T::Transitions.size(); ++i) {
        if (T::Transitions[i].frame == frame)
            return int(i);
    }
    return -1;
}

// Each side has three windows, which the table picks by side and by `which`.
TCadre_logo::Kind windowKind(bool preview, int which) // 0 logo 1, 1 logo 2, 2 capture
{
    static constexpr TCadre_logo::Kind Kinds[2][3] = {
        {TCadre_logo::Logo1M, TCadre_logo::Logo2M, TCadre_logo::MemoMain},
        {TCadre_logo::Logo1P, TCadre_logo::Logo2P, TCadre_logo::MemoPreview}};
    return Kinds[preview ? 1 : 0][which];
}

} // namespace

// Creates one TCadre_logo for each kind from Logo1M to MemoPreview and stores it in m_windows at
// that kind's index. Each window hears every mixer's report of the registers it watches. Then the
// constructor creates the progress bar that both sides share and binds the registers that are not
// tied to one side.
RivoLogoTabs::RivoLogoTabs(TRivo_main &panel) : QObject(&panel), m_panel(panel)
{
    for (int kind = TCadre_logo::Logo1M; kind <= TCadre_logo::MemoPreview; ++kind) {
        auto *window = new TCadre_logo(TCadre_logo::Kind(kind), panel.m_multi, &panel);
        window->setObjectName(QStringLiteral("Cadre_logo_%1").arg(kind));
        m_windows[size_t(kind)] = window;
        for (Register reg : TCadre_logo::watched(TCadre_logo::Kind(kind)))
            panel.bindEveryReport(reg, [window, reg] { window->registerChanged(reg); });
    }
    m_bar = new StoringProgress(StoringProgress::Closing::FillFirst, &panel);
    m_bar->setObjectName(QStringLiteral("status"));
    // An abort goes to the preview side while it is storing, and otherwise to the main side.
    m_bar->onAbort = [this] { m_panel.m_multi.write(value(LSTOREP) ? LABORTP : LABORTM, 1); };
    m_bar->onOverdue = [this] {
        Prompts::instance().error(&m_panel,
                                  QStringLiteral("The mixers did not report the end of the logo "
                                                 "or frame store. Check their connection."));
    };

    panel.bindEveryReport(DEV, [this] { applyAvailability(); }); // a model from every mixer
    // The empty flags count as known only while at least one mixer is present. With none, no slot
    // reads "Empty".
    panel.bind(LEMPTY, [this] {
        m_emptyFlags = value(LEMPTY);
        m_emptyKnown = !m_panel.m_multi.isEmpty();
        applyNames();
    });
    // A quality report also reapplies the assignment rule, because keepChoices is false (see the
    // end of applyModel). The next two bindings leave the combos' enabled state alone.
    panel.bind(LQTY, [this] { applyModel(false); });
    panel.bind(OPATM, [this] { applyModel(true); });
    panel.bind(EDSEB, [this] { applyModel(true); });
    panel.bind(MTRXMOD, [this] { enableAssignments(false); });
}

RivoLogoTabs::~RivoLogoTabs() = default;

quint32 RivoLogoTabs::value(Register reg) const
{
    return m_panel.m_multi.value(reg);
}

// The first mixer's value stands for all of them. With no mixer, or an input outside
// 1..InputCount, the value reads 0, which the helpers treat as nothing assigned.
quint32 RivoLogoTabs::channelValue(Register reg, int input) const
{
    const TMultiRivo &multi = m_panel.m_multi;
    return multi.isEmpty() || input < 1 || input > InputCount
               ? 0
               : multi.device(0)->channelValue(reg, input);
}

// Sends the writes in list order, which matters because every helper puts the input selection
// first.
void RivoLogoTabs::write(const Writes &writes)
{
    // The input selector goes through the panel, so that its queued per-input steps know
    // which input the mixers have selected.
    for (const Write &w : writes) {
        if (w.reg == PCHAN)
            m_panel.selectInput(int(w.value));
        else
            m_panel.m_multi.write(w.reg, w.value);
    }
}

// Returns null for a kind outside m_windows, so openWindow and closeWindow ignore it.
TCadre_logo *RivoLogoTabs::window(int kind) const
{
    return kind >= 0 && kind < int(m_windows.size()) ? m_windows[size_t(kind)] : nullptr;
}

// The panel's slider for a register is renamed with the side suffix, so the main and preview
// copies have different object names.
RegisterSlider *RivoLogoTabs::slider(const QString &caption, Register reg, const QString &suffix)
{
    RegisterSlider *control = m_panel.slider(caption, reg);
    // The same register may have its slider on another tab: these are told apart by side.
    control->setObjectName(control->objectName() + QLatin1Char('_') + suffix);
    return control;
}

// Builds one output's tab and binds that side's registers, so each report refreshes the matching
// part. The built flag is set only after every widget exists, because every show* method returns
// early until then. The final showMode lays the tab out for the current mode.
QWidget *RivoLogoTabs::buildTab(bool preview)
{
    const Side &s = side(preview);
    const QString suffix = preview ? QStringLiteral("P") : QStringLiteral("M");
    Tab &t = tab(preview);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_logo_") + suffix);
    auto *column = new QVBoxLayout(page);
    column->addWidget(buildModes(preview));
    column->addWidget(buildStrip(preview));
    column->addWidget(buildPositions(preview));
    column->addWidget(buildCapture(preview));
    column->addWidget(buildKeying(preview));

    auto *durations = new QGroupBox(QStringLiteral("Fade"), page);
    auto *durationRows = new QVBoxLayout(durations);
    RegisterSlider *frame = slider(QStringLiteral("Frame fade"), LFRAMEDUR, suffix);
    // The fade sliders show and parse their own units through the helpers above: tenths of a
    // second for frames, fiftieths for logos.
    frame->displayText = frameFadeText;
    frame->parseText = parseFrameFade;
    RegisterSlider *logo = slider(QStringLiteral("Logo fade"), LLOGODUR, suffix);
    logo->displayText = logoFadeText;
    logo->parseText = parseLogoFade;
    durationRows->addWidget(frame);
    durationRows->addWidget(logo);
    column->addWidget(durations);
    column->addWidget(buildStatusGrid(preview));
    column->addStretch();

    m_panel.bind(s.mode, [this, preview] {
        showMode(preview);
        if (!preview)
            enableAssignments(true); // output 2's choices follow the main mode as well
    });
    m_panel.bind(s.status, [this, preview] {
        showStatus(preview);
        showStatus(!preview); // a status shown while both agree is hidden on both
        enableAssignments(preview);
    });
    for (Register reg : {s.style, s.format1, s.format2, s.format})
        m_panel.bind(reg, [this, preview] { showStatus(preview); });
    m_panel.bind(s.store, [this, preview] { storeReported(preview); });
    // The mixers report the captured picture's size once the store has begun.
    for (Register reg : {s.pixels, s.lines})
        m_panel.bind(reg, [this, preview] { estimateStore(preview); });
    // Only the column of the selected input follows these reports; see showAssignment.
    for (Register reg : {s.logo1, s.logo2, s.display, s.transparency})
        m_panel.bind(reg, [this, preview, reg] { showAssignment(preview, reg); });
    // A report of the side's input register rechecks the logo controls for the input it names.
    m_panel.bind(preview ? ICHP : ICHM, [this, preview] { showLogoControls(preview); });
    t.built = true;
    showMode(preview);
    return page;
}

// Builds the mode bar: three mode tabs, the hidden EraseTab, an erase toggle, and the store button
// with its list.
QWidget *RivoLogoTabs::buildModes(bool preview)
{
    const Side &s = side(preview);
    Tab &t = tab(preview);
    const QString suffix = preview ? QStringLiteral("P") : QStringLiteral("M");
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    t.modes = new QTabBar(box);
    t.modes->setObjectName(QStringLiteral("TabControl_mode_") + suffix);
    for (const char *caption : ModeCaptions)
        t.modes->addTab(QLatin1String(caption));
    // The empty tab is added fourth, so it sits at index EraseTab and the operator can never pick
    // it.
    t.modes->addTab(QString());
    t.modes->setTabVisible(EraseTab, false);
    t.modes->setTabEnabled(EraseTab, false);
    connect(t.modes, &QTabBar::currentChanged, this,
            [this, preview](int index) { modeTabChosen(preview, index); });
    row->addWidget(t.modes, 1);
    t.erase = new QPushButton(QStringLiteral("Erase"), box);
    t.erase->setObjectName(QStringLiteral("SpeedButton_erase_") + suffix);
    t.erase->setToolTip(QStringLiteral("TO ERASE FRAME OR LOGO"));
    t.erase->setCheckable(true);
    // The erase toggle writes mode 3 or mode 0. showMode later sets the toggle from the reported
    // mode with its signals blocked.
    connect(t.erase, &QPushButton::toggled, this,
            [this, s](bool down) { m_panel.m_multi.write(s.mode, down ? 3 : 0); });
    row->addWidget(t.erase);
    t.store = new QPushButton(QStringLiteral("STORE"), box);
    t.store->setObjectName(QStringLiteral("BitBtn_store_") + suffix);
    t.store->setCheckable(true);
    onOperatorToggle(t.store, this, [this, preview](bool) {
        // The button looks pressed only while the mixers store.
        const QSignalBlocker block(tab(preview).store);
        tab(preview).store->setChecked(value(side(preview).store) != 0);
        storeClick(preview);
    });
    row->addWidget(t.store);
    // Each side has its own list menu, which storeClick fills every time.
    t.storeMenu = new QMenu(t.store);
    t.storeMenu->setObjectName(QStringLiteral("StoreList_") + suffix);
    connect(t.storeMenu, &QMenu::aboutToHide, this, [this, preview] {
        // An item's action runs after the list hides: see whether one was chosen after that.
        QTimer::singleShot(0, this, [this, preview] {
            // (A mode change may have offered a new list meanwhile.)
            if (!tab(preview).chosen && !storeListOpen(preview))
                closeStoreList(preview);
        });
    });
    return box;
}

// Builds the assignment strip: one column per input holding frame, logo 1 and logo 2 combos, a
// display button and a transparency button. Above the columns sits the status label, and below
// them a transparency slider shared by all columns.
QWidget *RivoLogoTabs::buildStrip(bool preview)
{
    const Side &s = side(preview);
    Tab &t = tab(preview);
    const QString suffix = preview ? QStringLiteral("P") : QStringLiteral("M");
    auto *box = new QGroupBox;
    box->setObjectName(QStringLiteral("GroupBox_assignment_") + suffix);
    t.stripBox = box;
    auto *grid = new QGridLayout(box);
    t.status = new QLabel(box);
    t.status->setObjectName(QStringLiteral("Label_logo_status_") + suffix);
    t.status->hide();
    grid->addWidget(t.status, 0, 0, 1, InputCount + 1);
    t.stripLabel = new QLabel(QStringLiteral(":Frames\r\n\r\n:Logos\r\n\r\n:Display"), box);
    t.stripLabel->setObjectName(QStringLiteral("Label_assignment_") + suffix);
    grid->addWidget(t.stripLabel, 1, InputCount + 1, 5, 1);
    t.strip = new QWidget(box);
    auto *cells = new QGridLayout(t.strip);
    cells->setContentsMargins(0, 0, 0, 0);
    for (int n = 1; n <= InputCount; ++n) {
        Column &c = t.columns[size_t(n - 1)];
        auto combo = [&](const QString &kind, int count) {
            auto *choice = new QComboBox(t.strip);
            choice->setObjectName(QStringLiteral("ComboBox_%1_%2%3").arg(kind, suffix).arg(n));
            choice->setProperty("Tag", n);
            // Each combo gets count + 1 items: item 0 for none, then one per frame or logo.
            // applyNames sets their texts.
            for (int i = 0; i <= count; ++i)
                choice->addItem(QString());
            return choice;
        };
        c.frame = combo(QStringLiteral("frame"), FrameCount);
        c.logo1 = combo(QStringLiteral("logo1"), LogoCount);
        c.logo2 = combo(QStringLiteral("logo2"), LogoCount);
        // Each combo reads the input's current first element, so the helper knows what a choice
        // must clear.
        connect(c.frame, &QComboBox::activated, this, [this, s, n](int item) {
            write(frameChoice(s, n, item, channelValue(s.logo1, n)));
        });
        connect(c.logo1, &QComboBox::activated, this, [this, s, n](int item) {
            write(logo1Choice(s, n, item, channelValue(s.logo1, n)));
        });
        connect(c.logo2, &QComboBox::activated, this, [this, s, n](int item) {
            write(logo2Choice(s, n, item, channelValue(s.logo1, n)));
        });
        c.display = new QPushButton(QStringLiteral("ON"), t.strip);
        c.display->setObjectName(QStringLiteral("Button_display_%1%2").arg(suffix).arg(n));
        c.display->setCheckable(true);
        // Writes the opposite of the input's display register, then puts the button back to the
        // reported state through showAssignment. side(s.preview).preview is simply s.preview.
        onOperatorToggle(c.display, this, [this, s, n](bool) {
            write(displayToggle(s, n, channelValue(s.display, n) != 0));
            showAssignment(side(s.preview).preview, s.display);
        });
        c.transparency = new QPushButton(QStringLiteral("0"), t.strip);
        c.transparency->setObjectName(
            QStringLiteral("Button_transparency_%1%2").arg(suffix).arg(n));
        c.transparency->setToolTip(QStringLiteral("Transparency"));
        // Clicking the button of the input whose slider is open closes the slider. Any other click
        // opens it for that input. The slider is loaded at the register value capped at 16, times
        // 10, to fit its 0..160 range; its signals are blocked so that loading writes nothing.
        connect(c.transparency, &QPushButton::clicked, this, [this, preview, s, n] {
            Tab &tb = tab(preview);
            const bool again = tb.transparencyInput == n && tb.transparency->isVisible();
            tb.transparencyInput = n;
            {
                const QSignalBlocker block(tb.transparency);
                tb.transparency->setValue(int(qMin<quint32>(channelValue(s.transparency, n), 16)) *
                                          10);
            }
            tb.transparency->setVisible(!again);
        });
        QWidget *const widgets[] = {c.frame, c.logo1, c.logo2, c.display, c.transparency};
        for (int r = 0; r < 5; ++r)
            cells->addWidget(widgets[r], r, n - 1);
        m_panel.markSameOn(c.frame, {s.logo1, s.logo2}, n);
    }
    grid->addWidget(t.strip, 1, 0, 5, InputCount);
    t.transparency = new QSlider(Qt::Horizontal, box);
    t.transparency->setObjectName(QStringLiteral("TrackBar_transparency_") + suffix);
    t.transparency->setRange(0, 160);
    t.transparency->hide();
    // The slider writes position / 10 to the input it was opened for, so 125 writes 12. A
    // transparencyInput below 1 means no input has been chosen yet.
    connect(t.transparency, &QSlider::valueChanged, this, [this, preview, s](int position) {
        const int n = tab(preview).transparencyInput;
        if (n < 1)
            return;
        m_panel.writeInput(n, s.transparency, quint32(position / 10));
        tab(preview).transparency->setToolTip(QString::number(position / 10));
    });
    // Releasing the slider hides it again.
    connect(t.transparency, &QSlider::sliderReleased, t.transparency, &QWidget::hide);
    grid->addWidget(t.transparency, 6, 0, 1, InputCount);
    return box;
}

// Builds the position groups for logos 1 and 2. logoSliders holds H then V, logo 1 at indices 0
// and 1 and logo 2 at indices 2 and 3, the layout that showMode and showLogoControls index by.
// Each Mouse button opens that logo's window.
QWidget *RivoLogoTabs::buildPositions(bool preview)
{
    const Side &s = side(preview);
    Tab &t = tab(preview);
    const QString suffix = preview ? QStringLiteral("P") : QStringLiteral("M");
    t.logoPositions = new QWidget;
    auto *row = new QHBoxLayout(t.logoPositions);
    row->setContentsMargins(0, 0, 0, 0);
    const std::array<std::array<Register, 2>, 2> regs = {{{s.hpos1, s.vpos1}, {s.hpos2, s.vpos2}}};
    for (int k = 0; k < 2; ++k) {
        auto *group = new QGroupBox(QStringLiteral("Logo %1").arg(k + 1), t.logoPositions);
        group->setObjectName(QStringLiteral("GroupBox_logo%1_%2").arg(k + 1).arg(suffix));
        auto *rows = new QVBoxLayout(group);
        t.logoSliders[size_t(2 * k)] =
            slider(QStringLiteral("H. position"), regs[size_t(k)][0], suffix);
        t.logoSliders[size_t(2 * k + 1)] =
            slider(QStringLiteral("V. position"), regs[size_t(k)][1], suffix);
        rows->addWidget(t.logoSliders[size_t(2 * k)]);
        rows->addWidget(t.logoSliders[size_t(2 * k + 1)]);
        auto *mouse = new QPushButton(QStringLiteral("Mouse"), group);
        mouse->setObjectName(QStringLiteral("Button_mouse_logo%1_%2").arg(k + 1).arg(suffix));
        const int kind = windowKind(preview, k);
        connect(mouse, &QPushButton::clicked, this, [this, kind] { openWindow(kind); });
        rows->addWidget(mouse);
        t.logoGroups[size_t(k)] = group;
        t.logoMouse[size_t(k)] = mouse;
        row->addWidget(group);
    }
    return t.logoPositions;
}

// Builds the Logo capture and Picture groups. showMode shows capture only in mode 1 and picture
// only in mode 2.
QWidget *RivoLogoTabs::buildCapture(bool preview)
{
    const Side &s = side(preview);
    Tab &t = tab(preview);
    const QString suffix = preview ? QStringLiteral("P") : QStringLiteral("M");
    t.capture = new QGroupBox(QStringLiteral("Logo capture"));
    t.capture->setObjectName(QStringLiteral("GroupBox_capture_") + suffix);
    auto *rows = new QGridLayout(t.capture);
    rows->addWidget(slider(QStringLiteral("H. position"), s.hcap, suffix), 0, 0);
    rows->addWidget(slider(QStringLiteral("V. position"), s.vcap, suffix), 1, 0);
    rows->addWidget(slider(QStringLiteral("H. size"), s.hsize1, suffix), 0, 1);
    rows->addWidget(slider(QStringLiteral("V. size"), s.vsize1, suffix), 1, 1);
    auto *mouse = new QPushButton(QStringLiteral("Mouse"), t.capture);
    mouse->setObjectName(QStringLiteral("Button_mouse_capture_") + suffix);
    const int kind = windowKind(preview, 2);
    connect(mouse, &QPushButton::clicked, this, [this, kind] { openWindow(kind); });
    rows->addWidget(mouse, 2, 0);

    t.picture = new QGroupBox(QStringLiteral("Picture"));
    t.picture->setObjectName(QStringLiteral("GroupBox_picture_") + suffix);
    auto *pictureRows = new QGridLayout(t.picture);
    pictureRows->addWidget(slider(QStringLiteral("H. position"), s.hpos, suffix), 0, 0);
    pictureRows->addWidget(slider(QStringLiteral("H. size"), s.hsize, suffix), 0, 1);
    pictureRows->addWidget(slider(QStringLiteral("V. position"), s.vpos, suffix), 1, 0);
    pictureRows->addWidget(slider(QStringLiteral("V. size"), s.vsize, suffix), 1, 1);

    auto *both = new QWidget;
    auto *column = new QVBoxLayout(both);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(t.capture);
    column->addWidget(t.picture);
    return both;
}

QWidget *RivoLogoTabs::buildKeying(bool preview)
{
    Tab &t = tab(preview);
    const QString suffix = preview ? QStringLiteral("P") : QStringLiteral("M");
    t.keying = new QGroupBox(QStringLiteral("Key"));
    t.keying->setObjectName(QStringLiteral("GroupBox_key_") + suffix);
    auto *rows = new QGridLayout(t.keying);
    rows->addWidget(slider(QStringLiteral("Luma key"), LLEVEL, suffix), 0, 0, 1, 2);
    rows->addWidget(slider(QStringLiteral("Background color"), LBACKCOLOR, suffix), 1, 0);
    auto *swatch = new QLabel(t.keying);
    swatch->setObjectName(QStringLiteral("Shape_LBACKCOLOR_") + suffix);
    swatch->setFixedSize(32, 20);
    swatch->setAutoFillBackground(true);
    // The swatch changes only when backgroundColour knows the value; otherwise it keeps its last
    // colour. Each side binds its own swatch.
    m_panel.bind(LBACKCOLOR, [this, swatch] {
        if (const auto rgb = T::backgroundColour(value(LBACKCOLOR))) {
            QPalette p = swatch->palette();
            p.setColor(QPalette::Window, QColor((*rgb)[0], (*rgb)[1], (*rgb)[2]));
            swatch->setPalette(p);
        }
    });
    rows->addWidget(swatch, 1, 1);
    return t.keying;
}

// Builds a 3×3 grid of cells. Column 2 of rows 0 and 1 shows the mismatch arrow for the first and
// second element, and row 2 shows the status texts.
QWidget *RivoLogoTabs::buildStatusGrid(bool preview)
{
    Tab &t = tab(preview);
    const QString suffix = preview ? QStringLiteral("P") : QStringLiteral("M");
    auto *box = new QGroupBox(QStringLiteral("Status"));
    auto *grid = new QGridLayout(box);
    const char *const titles[] = {"Logo or Frame(1):", "Logo or Frame(2):", "................"};
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(new QLabel(QLatin1String(titles[r]), box), r, 0);
        for (int c = 0; c < 3; ++c) {
            auto *cell = new QLabel(box);
            cell->setObjectName(
                QStringLiteral("Cell_logo_status_%1_%2%3").arg(suffix).arg(r).arg(c));
            grid->addWidget(cell, r, c + 1);
            t.grid[size_t(r)][size_t(c)] = cell;
        }
    }
    return box;
}

// --- modes ------------------------------------------------------------------------------------

void RivoLogoTabs::modeTabChosen(bool preview, int index)
{
    // Tabs 0 to 2 only write the mode; the bar moves when the mixers report it, through showMode.
    // The hidden erase tab is only ever selected by showMode with signals blocked, so reaching
    // EraseTab here writes nothing.
    const Side &s = side(preview);
    if (index >= 0 && index < 3) {
        m_panel.m_multi.write(s.mode, TabModes[index]);
        return;
    }
    if (index == EraseTab)
        return;
    // "Frame quality" only while the memory is in use; the tab itself never stays chosen.
    if (value(s.mode) == 0) {
        QMenu popup;
        popup.addAction(QStringLiteral("Native      (4 Frames)"), this,
                        [this] { chooseFrameQuality(0); });
        popup.addAction(QStringLiteral("Optimized (6 Frames)"), this,
                        [this] { chooseFrameQuality(1); });
        // The timer is queued before exec, whose own event loop runs it while the menu is open.
        // Both bars return to their mode's tab, so the quality tab never stays selected.
        QTimer::singleShot(0, this, [this] {
            showMode(false);
            showMode(true);
        });
        popup.exec(QCursor::pos());
        return;
    }
    // In any other mode, the quality tab is refused by showing the current mode again.
    showMode(preview);
}

// Writes LQTY only after the operator confirms, and redraws both bars either way. The LQTY binding
// applies the new quality once it is reported.
void RivoLogoTabs::chooseFrameQuality(int quality)
{
    if (quality < 0 || quality > 1)
        return;
    if (Prompts::instance().question(&m_panel,
                                     QStringLiteral("Frame && logos will be erased continue ?"),
                                     Prompts::Erases::Yes))
        m_panel.m_multi.write(LQTY, quint32(quality));
    showMode(false);
    showMode(true);
}

void RivoLogoTabs::showMode(bool preview)
{
    // Lays a tab out for its reported mode. It does nothing until buildTab has finished.
    Tab &t = tab(preview);
    if (!t.built)
        return;
    const Side &s = side(preview);
    const quint32 mode = value(s.mode);
    {
        // Signals are blocked so that setting the tab and the toggle from a report writes nothing
        // back.
        const QSignalBlocker blockTabs(t.modes);
        const QSignalBlocker blockErase(t.erase);
        t.modes->setCurrentIndex(tabOfMode(mode));
        t.erase->setChecked(mode == 3);
    }
    // Record and erase modes close the position windows of both logos.
    if (mode == 2 || mode == 3) {
        closeWindow(windowKind(preview, 0));
        closeWindow(windowKind(preview, 1));
    }
    // A list offered in one mode means nothing once the mode changes, so it is dropped.
    if (storeListOpen(preview) && mode != t.offeredMode) {
        t.chosen = true; // closed by the mode change: nothing is written
        t.offered.clear();
        t.storeMenu->hide();
    }
    // Layout starts from a disabled strip and hidden groups. Only mode 0 enables the strip again,
    // through enableAssignments.
    t.strip->setEnabled(false);
    t.stripLabel->setEnabled(false);
    for (QWidget *w :
         {t.logoPositions, t.capture, t.picture, t.keying, static_cast<QWidget *>(t.store)})
        w->hide();
    switch (mode) {
    case 0:
        t.logoPositions->show();
        showLogoControls(preview);
        enableAssignments(preview);
        break;
    case 1:
        t.logoPositions->show();
        showLogoControls(preview);
        // In mode 1, logo 1's position boxes are disabled after showLogoControls has enabled them,
        // so this order matters.
        for (int i : {0, 1})
            t.logoSliders[size_t(i)]->box()->setEnabled(false);
        t.capture->show();
        t.keying->show();
        t.store->show();
        if (TCadre_logo *w = window(windowKind(preview, 0)))
            w->update();
        break;
    case 2:
        t.picture->show();
        t.keying->show();
        t.store->show();
        break;
    case 3:
        t.store->show();
        // Erase mode opens its list at once, unless a list is already open.
        if (!storeListOpen(preview))
            storeClick(preview);
        break;
    // Mode 4 and unknown modes leave every group hidden and the strip disabled.
    default:
        break;
    }
}

void RivoLogoTabs::enableAssignments(bool preview)
{
    Tab &t = tab(preview);
    if (!t.built)
        return;
    // Each side applies its own rule to the current status, mode and matrix values.
    const bool enabled = preview ? outputTwoAssignmentEnabled(value(LSTATUSP), value(LMODEP))
                                 : mainAssignmentEnabled(value(LSTATUSM), value(LMODEM),
                                                         value(MTRXMOD), value(LMODEP));
    t.strip->setEnabled(enabled);
    t.stripLabel->setEnabled(enabled);
}

void RivoLogoTabs::showLogoControls(bool preview)
{
    Tab &t = tab(preview);
    if (!t.built)
        return;
    const Side &s = side(preview);
    const quint32 mode = value(s.mode);
    // The input is capped at 9. An input outside 1..InputCount reads both elements as 0.
    const int input = int(qMin<quint32>(value(preview ? ICHP : ICHM), 9));
    const std::array<quint32, 2> element = {channelValue(s.logo1, input),
                                            channelValue(s.logo2, input)};
    for (int k = 0; k < 2; ++k) {
        const LogoControls state = logoControls(mode, element[size_t(k)]);
        const bool enabled = state == LogoControls::Enabled;
        // A logo whose controls are not enabled also has its window closed, so the mouse cannot
        // move it.
        if (!enabled)
            closeWindow(windowKind(preview, k));
        t.logoMouse[size_t(k)]->setVisible(state != LogoControls::Hidden);
        t.logoMouse[size_t(k)]->setEnabled(enabled);
        for (int i : {2 * k, 2 * k + 1}) {
            t.logoSliders[size_t(i)]->setEnabled(enabled);
            t.logoSliders[size_t(i)]->box()->setEnabled(enabled);
        }
    }
}

// --- assignment -------------------------------------------------------------------------------

void RivoLogoTabs::showAssignment(bool preview, Register reg)
{
    // Only the column of the input that PCHAN selects is updated, so a per-input report is taken
    // to belong to that input. A PCHAN of 0 or above InputCount ignores the report.
    Tab &t = tab(preview);
    const quint32 pchan = value(PCHAN);
    if (!t.built || pchan < 1 || pchan > quint32(InputCount))
        return;
    const int n = int(pchan);
    const Side &s = side(preview);
    Column &c = t.columns[size_t(n - 1)];
    const quint32 v = channelValue(reg, n);
    if (reg == s.logo1 || reg == s.logo2) {
        const Selection sel = reg == s.logo1 ? reportedFirst(v) : reportedSecond(v);
        selectItem(c.frame, sel.frame);
        selectItem(c.logo1, sel.logo1);
        selectItem(c.logo2, sel.logo2);
        // The logo controls follow the input named by the side's input register, which may differ
        // from the selected one.
        if (quint32(n) == value(preview ? ICHP : ICHM))
            showLogoControls(preview);
    } else if (reg == s.display) {
        // Signals are blocked so that following the report does not count as an operator toggle.
        const QSignalBlocker block(c.display);
        c.display->setChecked(v != 0);
    } else if (reg == s.transparency) {
        c.transparency->setText(QString::number(v));
    }
}

// --- store ------------------------------------------------------------------------------------

std::vector<StoreItem> RivoLogoTabs::storeItems(bool preview) const
{
    StoreContext context;
    context.mode = value(side(preview).mode);
    context.model = m_model;
    context.softEdge = value(EDSEB) != 0;
    context.quality = value(LQTY);
    // While the empty flags are unknown, every slot shows its name.
    context.emptyFlags = m_emptyKnown ? m_emptyFlags : 0;
    context.names = m_panel.m_custom.frameLogoNames;
    return storeList(context);
}

void RivoLogoTabs::storeClick(bool preview)
{
    Tab &t = tab(preview);
    // The offered list and its mode are kept for chooseStoreItem. chosen stays false until an item
    // is taken or the list is closed.
    t.offered = storeItems(preview);
    t.offeredMode = value(side(preview).mode);
    t.chosen = false;
    if (t.offered.empty()) {
        write(storeWithoutList(side(preview)));
        return;
    }
    t.storeMenu->clear();
    for (int i = 0; i < int(t.offered.size()); ++i) {
        QAction *item = t.storeMenu->addAction(t.offered[size_t(i)].text);
        item->setObjectName(QStringLiteral("StoreItem_%1").arg(i));
        connect(item, &QAction::triggered, this,
                [this, preview, i] { chooseStoreItem(preview, i); });
    }
    // Opens the list just under the button; popup returns at once, and the choice comes later
    // through the item's action.
    t.storeMenu->popup(t.store->mapToGlobal(QPoint(0, t.store->height())));
}

void RivoLogoTabs::chooseStoreItem(bool preview, int item)
{
    Tab &t = tab(preview);
    if (item < 0 || item >= int(t.offered.size()))
        return;
    // Setting chosen first means the deferred check from aboutToHide will not close the list as
    // dismissed.
    t.chosen = true;
    const Side &s = side(preview);
    const quint32 mode = value(s.mode);
    t.storeMenu->hide();
    // A list offered for another mode means nothing now: an erase entry would record.
    if (mode != t.offeredMode) {
        t.offered.clear();
        return;
    }
    // The position counts in the list of the model and mode as they are now.
    const auto current = storeItems(preview);
    // An index past the end of the current list falls back to the entry that was offered.
    const StoreItem chosen =
        item < int(current.size()) ? current[size_t(item)] : t.offered[size_t(item)];
    // In erase mode the operator confirms first. Answering no leaves erase mode by writing mode 0.
    if (mode == 3) {
        t.offered.clear();
        if (!Prompts::instance().confirm(&m_panel, eraseQuestion(item, chosen.text),
                                            Prompts::Erases::Yes)) {
            m_panel.m_multi.write(s.mode, 0);
            return;
        }
        // The mixers may have left erase mode while the question was open.
        if (value(s.mode) != mode)
            return;
    }
    // Writes the chosen code as the current slot, then starts the store.
    write(storeChoice(s, mode, chosen.code));
}

void RivoLogoTabs::closeStoreList(bool preview)
{
    // A list dismissed without a choice in erase mode returns the side to use mode. Setting chosen
    // afterwards stops a second call from writing again.
    Tab &t = tab(preview);
    t.offered.clear();
    t.storeMenu->hide();
    if (!t.chosen && value(side(preview).mode) == 3)
        m_panel.m_multi.write(side(preview).mode, 0);
    t.chosen = true; // closed once
}

bool RivoLogoTabs::storeListOpen(bool preview) const
{
    // The menu exists only once the tab is built.
    return tab(preview).storeMenu && tab(preview).storeMenu->isVisible();
}

void RivoLogoTabs::storeReported(bool preview)
{
    Tab &t = tab(preview);
    const Side &s = side(preview);
    // The button shows STORING and stays pressed while the mixers report a store.
    const bool storing = value(s.store) != 0;
    if (t.built) {
        const QSignalBlocker block(t.store);
        t.store->setChecked(storing);
        t.store->setText(storing ? QStringLiteral("STORING") : QStringLiteral("STORE"));
    }
    // Each side has its own running flag, so only a change of that side's flag starts or ends its
    // gauge.
    bool &running = preview ? m_storingPreview : m_storingMain;
    if (storing == running)
        return; // the other mixers' reports of the same store
    running = storing;
    if (!storing) {
        finishStore(preview);
        return;
    }
    RivoLogoTiming &timing = m_panel.m_logoTiming;
    const QString path = QDir(m_panel.m_folder).filePath(LogoTimingFile);
    // Until the timing file holds both keys, the first store records whether it is a soft-edge
    // store in mode 2, which gaugeMaximum then reads as how the tempo was learned.
    if (!RivoLogoTiming::hasBothKeys(path)) {
        timing.TempsDoublerEDSEBLMODE2 = value(EDSEB) != 0 && value(s.mode) == 2;
        timing.save(path);
    }
    m_bar->start(storeGaugeMaximum(preview), m_panel.storingAnchor());
}

int RivoLogoTabs::storeGaugeMaximum(bool preview) const
{
    // Combines the learned tempo, the reported picture size and the side's mode into the gauge
    // length in seconds.
    const Side &s = side(preview);
    const RivoLogoTiming &timing = m_panel.m_logoTiming;
    const int estimate = storeEstimate(value(s.pixels), value(s.lines), timing.Tempo);
    return gaugeMaximum(estimate, value(EDSEB) != 0, value(s.mode),
                        timing.TempsDoublerEDSEBLMODE2);
}

void RivoLogoTabs::estimateStore(bool preview)
{
    // Pixel and line reports only reset the maximum while that side is storing.
    if (preview ? m_storingPreview : m_storingMain)
        m_bar->setMaximum(storeGaugeMaximum(preview));
}

void RivoLogoTabs::finishStore(bool preview)
{
    const Side &s = side(preview);
    // The bar's abort state and elapsed time are read before the bar may be finished.
    const bool aborted = m_bar->aborted();
    const int elapsed = m_bar->elapsed();
    // The bar ends only when neither side is still storing, so one side's end does not cut the
    // other's gauge short.
    if (!m_storingMain && !m_storingPreview)
        m_bar->finish();
    const quint32 mode = value(s.mode);
    // Mode 4 is left by returning to use mode.
    if (mode == 4)
        m_panel.m_multi.write(s.mode, 0);
    // Only a main-side store in mode 1 or 2 that was not aborted teaches the tempo, and only when
    // calibratedTempo gives one.
    if (preview || aborted || (mode != 1 && mode != 2))
        return;
    // A finished main store teaches the estimate the mixers' speed.
    if (const auto tempo = calibratedTempo(elapsed, value(s.pixels), value(s.lines))) {
        RivoLogoTiming &timing = m_panel.m_logoTiming;
        timing.Tempo = *tempo;
        timing.TempsDoublerEDSEBLMODE2 = value(EDSEB) != 0 && mode == 2;
        timing.save(QDir(m_panel.m_folder).filePath(LogoTimingFile));
    }
}

void RivoLogoTabs::tick()
{
    // Each call flips the blink phase for both sides' status text. The bar only ticks while either
    // side is storing.
    m_blink = !m_blink;
    showStatus(false);
    showStatus(true);
    if (value(LSTOREM) != 0 || value(LSTOREP) != 0)
        m_bar->tick();
}

// --- status -----------------------------------------------------------------------------------

void RivoLogoTabs::showStatus(bool preview)
{
    Tab &t = tab(preview);
    if (!t.built)
        return;
    const Side &s = side(preview);
    const quint32 status = value(s.status);
    const StatusTexts texts = statusTexts(status, value(s.style));
    // A known status shows its text on every other tick and is blank in between.
    if (texts.known) {
        t.status->setText(m_blink ? texts.strip : QString());
        t.status->show();
    } else if (value(LSTATUSM) == value(LSTATUSP)) {
        t.status->hide();
    }
    for (int c = 0; c < 3; ++c)
        t.grid[2][size_t(c)]->setText(texts.grid[size_t(c)]);
    // The matrix window's status is driven from the preview side only, so it changes once per
    // tick.
    if (preview && m_panel.m_matrix)
        m_panel.m_matrix->showLogoStatus(m_blink);
    // The arrow marks each element whose format differs from the output format, and only while the
    // status is 3.
    const bool mismatch = status == 3;
    t.grid[0][2]->setText(mismatch && value(s.format1) != value(s.format) ? QStringLiteral("<--")
                                                                          : QString());
    t.grid[1][2]->setText(mismatch && value(s.format2) != value(s.format) ? QStringLiteral("<--")
                                                                          : QString());
}

// --- names and availability -------------------------------------------------------------------

void RivoLogoTabs::applyNames()
{
    const auto &names = m_panel.m_custom.frameLogoNames;
    const auto defaults = RivoCustomisation::defaultFrameLogoNames();
    // A slot reads "Empty" only when the flags are known and set.
    auto slot = [&](quint32 code) {
        return m_emptyKnown && slotEmpty(m_emptyFlags, code) ? QStringLiteral("Empty")
                                                             : names[size_t(code)];
    };
    for (Tab &t : m_tabs) {
        if (!t.built)
            continue;
        for (Column &c : t.columns) {
            c.frame->setItemText(0, names[0]);
            for (int f = 1; f <= FrameCount; ++f)
                c.frame->setItemText(f, slot(frameCode(f)));
            for (QComboBox *logo : {c.logo1, c.logo2}) {
                logo->setItemText(0, names[0]);
                for (int l = 1; l <= LogoCount; ++l)
                    logo->setItemText(l, slot(quint32(nameIndexOfLogo(l))));
            }
        }
    }
    auto *fades = m_panel.findChild<QGroupBox *>(QStringLiteral("RadioGroup_LFADEM"));
    const auto radios = fades ? fades->findChildren<QRadioButton *>() : QList<QRadioButton *>();
    for (int f = 1; f <= FrameCount; ++f) {
        const quint32 code = frameCode(f);
        // Frames 1 and 2 are always shown. Any frame the model hides gets an empty caption in
        // every menu and radio group.
        const bool shown = f <= 2 || m_frameShown[size_t(f - 1)];
        const std::optional<bool> empty =
            m_emptyKnown ? std::optional<bool>(slotEmpty(m_emptyFlags, code)) : std::nullopt;
        const QString fade = shown ? transitionFrameCaption(f, names[code], empty) : QString();
        const int item = transitionItem(f);
        for (const char *menu : {"Transition_%1", "Transition2_%1"}) {
            if (QAction *a = m_panel.action(QString::fromLatin1(menu).arg(item)))
                a->setText(fade);
        }
        if (item >= 0 && item < radios.size())
            radios[item]->setText(fade);
        // The sync-loss entry keeps its short caption until a name or the mixers say otherwise.
        const int syncCode = f <= 2 ? f : f + 9;
        if (QAction *a = m_panel.action(QStringLiteral("SyncLoss_%1").arg(syncCode))) {
            const auto &fixed = T::SyncLossItems[size_t(syncCode)].caption;
            // The fixed short caption stays only while the empty flags are unknown and the name is
            // still the default.
            const QString caption = !m_emptyKnown && names[code] == defaults[code]
                                        ? QString::fromLatin1(fixed.data(), qsizetype(fixed.size()))
                                        : slot(code);
            a->setText(shown ? caption : QString());
        }
    }
    // The name lists other panels fill their choices from.
    static constexpr int FrameNames[] = {0, 1, 2, 11, 12, 13, 14};
    static constexpr int LogoNames[] = {0, 3, 4, 5, 6, 7, 8, 9, 10};
    QStringList &frames = m_panel.m_frameChoices;
    QStringList &logos = m_panel.m_logoChoices;
    // Copies only as many names as both the target list and the code table hold.
    for (int i = 0; i < frames.size() && i < int(std::size(FrameNames)); ++i)
        frames[i] = names[size_t(FrameNames[i])];
    for (int i = 0; i < logos.size() && i < int(std::size(LogoNames)); ++i)
        logos[i] = names[size_t(LogoNames[i])];
}

void RivoLogoTabs::applyAvailability()
{
    // Reads every mixer's model each time any mixer reports one. The model is applied only the
    // first time or when it changes, so repeated dumps cost nothing.
    std::vector<quint32> devs;
    const TMultiRivo &multi = m_panel.m_multi;
    for (int i = 0; i < multi.count(); ++i)
        devs.push_back(multi.device(i)->value(DEV));
    const quint32 model = RivoLogos::currentModel(m_model, devs);
    if (m_modelApplied && model == m_model)
        return;
    m_model = model;
    m_modelApplied = true;
    applyModel(false);
}

void RivoLogoTabs::setFrameEntriesAvailable(int frame, bool shown, bool enabled)
{
    // Records availability for applyNames, which captions hidden frames as empty. The frame
    // combos, menus and radio buttons are updated here directly.
    m_frameShown[size_t(frame - 1)] = shown;
    m_frameEnabled[size_t(frame - 1)] = enabled;
    for (Tab &t : m_tabs) {
        if (!t.built)
            continue;
        for (Column &c : t.columns)
            setItemAvailable(c.frame, frame, shown, enabled);
    }
    const int item = transitionItem(frame);
    for (const QString &name :
         {QStringLiteral("Transition_%1").arg(item), QStringLiteral("Transition2_%1").arg(item),
          QStringLiteral("SyncLoss_%1").arg(frame + 9)}) {
        if (QAction *a = m_panel.action(name)) {
            a->setVisible(shown);
            a->setEnabled(enabled);
        }
    }
    if (auto *fades = m_panel.findChild<QGroupBox *>(QStringLiteral("RadioGroup_LFADEM"))) {
        const auto radios = fades->findChildren<QRadioButton *>();
        if (item >= 0 && item < radios.size()) {
            radios[item]->setVisible(shown);
            radios[item]->setEnabled(enabled);
        }
    }
}

void RivoLogoTabs::applyModel(bool keepChoices)
{
    const quint32 model = m_model;
    // Until a mixer tells its model ("Device NOT connected") the panel offers what it was
    // built with.
    if (!T::isKnownModel(model))
        return;
    const bool softEdge = value(EDSEB) != 0;
    const bool optimized = value(LQTY) == 1;
    // Every dump reports the registers this follows: each control is set straight to what the
    // model asks and left alone when it already is, since hiding and showing again would lay
    // out and repaint the whole panel at every dump.
    const bool largeMemory = model == LargeMemoryModel;
    // Frames 3 to 6 appear only on the large-memory model. Frame 3 is usable without soft edge or
    // at the optimized quality, frame 4 always, and frames 5 and 6 only at the optimized quality.
    // With soft edge on at native quality, frame 4 alone of these is usable.
    for (int f = 3; f <= FrameCount; ++f) {
        bool shown = false, enabled = false;
        if (largeMemory && f <= 6) {
            shown = true;
            enabled = f == 3 ? !softEdge || optimized : f == 4 || optimized;
        }
        setFrameEntriesAvailable(f, shown, enabled);
    }
    for (Tab &t : m_tabs) {
        // A count above QualityTab means the quality tab is present. A tab is touched only when
        // its presence differs from what the model needs, with signals blocked so that adding or
        // removing it picks no mode.
        if (!t.built || (t.modes->count() > QualityTab) == largeMemory)
            continue;
        const QSignalBlocker block(t.modes);
        if (largeMemory) {
            const int quality = t.modes->addTab(QualityCaption);
            t.modes->setTabToolTip(quality, QStringLiteral("Mode must be in use."));
        } else {
            t.modes->removeTab(QualityTab);
        }
    }
    // In the per-input PRGBI combos, two signal kinds are offered only on the large-memory model.
    for (const auto &row : m_panel.m_perInput) {
        if (row.reg != PRGBI)
            continue;
        for (QWidget *cell : row.cells) {
            if (auto *combo = qobject_cast<QComboBox *>(cell)) {
                for (quint32 code : {12u, 13u}) // "HDTV SDI 2", "SDTV SDI 2"
                    setItemAvailable(combo, T::signalKindItem(code).value_or(-1), largeMemory, true);
            }
        }
    }
    bool aboutRows = false;
    QAction *modeMenu = m_panel.m_modeMenu ? m_panel.m_modeMenu->menuAction() : nullptr;
    QAction *mixer = m_panel.action(QStringLiteral("Mixer1"));
    if (mixer)
        mixer->setVisible(true);
    // Sets which menus show for each known model. Any model not listed here keeps the mode menu as
    // it was and gets no extra About rows.
    switch (model) {
    case 27:
    case 29:
        if (modeMenu)
            modeMenu->setVisible(true);
        break;
    case 31:
    case 39:
        if (modeMenu)
            modeMenu->setVisible(false);
        if (mixer)
            mixer->setVisible(false);
        if (onEmbeddedAvailable)
            onEmbeddedAvailable(false);
        // Of models 31 and 39, only 39 gets the extra About rows.
        aboutRows = model == 39;
        break;
    case LargeMemoryModel:
        if (modeMenu)
            modeMenu->setVisible(true);
        if (onEmbeddedAvailable)
            onEmbeddedAvailable(true);
        aboutRows = true;
        break;
    case 37:
    case 38:
        if (modeMenu)
            modeMenu->setVisible(true);
        aboutRows = true;
        break;
    default:
        break;
    }
    if (onAboutExtraRows)
        onAboutExtraRows(aboutRows);
    // The soft-edge mode keeps fewer frames: the transitions through the others go.
    if (softEdge && model == LargeMemoryModel) {
        for (int f = 3; f <= FrameCount; ++f) {
            // Only frame 3 at the optimized quality keeps its transitions. This overrides the
            // visibility that setFrameEntriesAvailable set above.
            const bool shown = f == 3 && optimized;
            const int item = transitionItem(f);
            for (const QString &name : {QStringLiteral("Transition_%1").arg(item),
                                        QStringLiteral("Transition2_%1").arg(item)}) {
                if (QAction *a = m_panel.action(name))
                    a->setVisible(shown);
            }
        }
    }
    // The tab is renamed only when its text differs, for the same reason as the other controls
    // here.
    if (m_panel.m_tabs->tabText(0) != QLatin1String("Selected Rivo"))
        m_panel.m_tabs->setTabText(0, QStringLiteral("Selected Rivo"));
    // Names come after availability, because the captions depend on which frames are shown.
    applyNames();
    // When keepChoices is true, the assignment combos keep their current enabled state.
    if (keepChoices)
        return;
    // The frame quality comes last in a dump, after the status: waiting for the next status
    // report would leave the choices disabled until the next store. They follow the rule now.
    for (bool preview : {false, true})
        enableAssignments(preview);
}

void RivoLogoTabs::openWindow(int kind)
{
    // Showing and raising an open window only brings it to the front.
    if (TCadre_logo *w = window(kind)) {
        w->show();
        w->raise();
    }
}

void RivoLogoTabs::closeWindow(int kind)
{
    if (TCadre_logo *w = window(kind))
        w->hide();
}
