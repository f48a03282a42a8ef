#pragma once

#include "devices/rivo/RivoRegisters.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QTabBar;
class QWidget;
class RegisterSlider;
class StoringProgress;
class TCadre_logo;
class TRivo_main;

// The frames and logos a mixer keeps in its memory, and the rules the panel follows to offer,
// record, erase and assign them. Everything here is a pure function of register values, so a
// value the mixer reports can never index outside a table.
namespace RivoLogos {

constexpr int NameCount = 15; // the frame-and-logo name table: 0 none, frames and logos
constexpr int SlotCount = 14; // codes 1..14 have an empty flag
constexpr int FrameCount = 6;
constexpr int LogoCount = 8;
constexpr int InputCount = 8;

// Which code each list position stands for, per model.
using Row = std::array<quint32, NameCount>;
inline constexpr Row FullRow = {0, 1, 2, 11, 12, 13, 14, 3, 4, 5, 6, 7, 8, 9, 10};
inline constexpr Row BasicRow = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0, 0};
inline constexpr std::array<quint32, 8> ModelKeys = {0, 27, 29, 31, 36, 37, 38, 39};
// The models that know the frame quality setting and frames 3..6.
inline constexpr quint32 LargeMemoryModel = 36;

// The row of a model; a code outside the known models gets the row without frames 3..6, so a
// mixer the program does not know is never offered memory it may not have.
const Row &availability(quint32 model);
bool hasFrame(quint32 model, int frame); // frame 1..6
bool isFrameCode(quint32 code);          // 1, 2, 11..14
bool isLogoCode(quint32 code);           // 3..10
quint32 frameCode(int frame);            // 1..6 -> 1, 2, 11..14; 0 otherwise
int frameNumber(quint32 code);           // the inverse; 0 for no frame
// Index of a frame or logo code in the name table (the code itself).
inline int nameIndexOfFrame(int frame)
{
    return int(frameCode(frame));
}
inline int nameIndexOfLogo(int logo)
{
    return logo + 2;
}

// The model the availability follows: the selected mixers' DEV while they agree; when they
// disagree and one of them is the large-memory model, the other end of their range; otherwise
// the previous one.
quint32 currentModel(quint32 previous, const std::vector<quint32> &devs);

bool slotEmpty(quint32 emptyFlags, quint32 code); // code 1..14; false for any other

// The list the STORE button opens, with the code each item writes to LCURRENT.
struct StoreItem
{
    QString text;
    quint32 code;
};
struct StoreContext
{
    quint32 mode = 0;
    quint32 model = 0;
    bool softEdge = false; // EDSEB
    quint32 quality = 0;   // LQTY
    quint32 emptyFlags = 0;
    std::array<QString, NameCount> names;
};
// Empty for a mode without a list (the button then stores slot 1 at once).
std::vector<StoreItem> storeList(const StoreContext &context);
// The confirmation an erase choice asks for.
QString eraseQuestion(int item, const QString &text);

// One register write of a command sequence.
struct Write
{
    Rivo::Register reg;
    quint32 value;
    bool operator==(const Write &) const = default;
};
using Writes = std::vector<Write>;

// The registers of one side: the main output (M) or the preview / output 2 (P).
struct Side
{
    bool preview;
    Rivo::Register mode, status, current, store, abort, logo1, logo2, display, transparency;
    Rivo::Register hpos1, vpos1, hpos2, vpos2, hcap, vcap, hsize1, vsize1;
    Rivo::Register hpos, vpos, hsize, vsize, pixels, lines, style, format1, format2, format;
};
const Side &side(bool preview);

// The assignment strip of one input. `first` is the input's current first element.
Writes frameChoice(const Side &s, int input, int item, quint32 first);
Writes logo1Choice(const Side &s, int input, int item, quint32 first);
Writes logo2Choice(const Side &s, int input, int item, quint32 first);
Writes displayToggle(const Side &s, int input, bool shown);
// What a reported element selects in the strip; -1 leaves a choice as it is.
struct Selection
{
    int frame = -1, logo1 = -1, logo2 = -1;
    bool operator==(const Selection &) const = default;
};
Selection reportedFirst(quint32 code);
Selection reportedSecond(quint32 code);

// Whether the assignment choices of a side take input.
bool mainAssignmentEnabled(quint32 statusM, quint32 modeM, quint32 matrix, quint32 modeP);
bool outputTwoAssignmentEnabled(quint32 statusP, quint32 modeP);

// A logo's position controls and "Mouse" button.
enum class LogoControls { Enabled, Disabled, Hidden };
LogoControls logoControls(quint32 mode, quint32 element);

// STORE list choices: what is written, in order.
Writes storeChoice(const Side &s, quint32 mode, quint32 code);
Writes storeWithoutList(const Side &s);

// Texts of a logo status (LSTATUS with LSTYLE1).
struct StatusTexts
{
    bool known = false; // false: the status shows nothing
    QString strip, line;
    std::array<QString, 3> grid;
};
StatusTexts statusTexts(quint32 status, quint32 style);

// Store duration, in seconds, of a picture of pixels x lines at the learned speed.
constexpr int FallbackSeconds = 240;
int storeEstimate(quint32 pixels, quint32 lines, int tempo);
int gaugeMaximum(int estimate, bool softEdge, quint32 mode, bool measuredDoubled);
// The speed a finished store measured; nothing when the picture size is unknown.
std::optional<int> calibratedTempo(int elapsedSeconds, quint32 pixels, quint32 lines);

// Captions.
QString transitionFrameCaption(int frame, const QString &name, std::optional<bool> empty);
QString frameFadeText(quint32 tenths);
std::optional<quint32> parseFrameFade(const QString &text);
QString logoFadeText(quint32 fiftieths);
std::optional<quint32> parseLogoFade(const QString &text);

} // namespace RivoLogos

// The "Logo && Frame main" and "Logo && Frame preview" tabs of the mixer panel, with the logo
// placement windows, the storing bar and the per-model availability of frames 3..6 across the
// panel's menus and lists. One builder makes both tabs from the two register sets.
class RivoLogoTabs : public QObject
{
public:
    explicit RivoLogoTabs(TRivo_main &panel);
    ~RivoLogoTabs() override;

    QWidget *buildTab(bool preview);

    // Frame and logo names (and empty flags) into every list, menu and button that shows them.
    void applyNames();
    // Timer1: status blinking and the storing bar's second.
    void tick();

    // The current model from the selected mixers' DEV; the availability follows when it changes.
    void applyAvailability();
    quint32 currentModel() const { return m_model; }
    // Whether the frame choices offer frame 1..6, and whether it can be chosen.
    bool frameShown(int frame) const { return m_frameShown[size_t(frame - 1)]; }
    bool frameEnabled(int frame) const { return m_frameEnabled[size_t(frame - 1)]; }
    quint32 emptyFlags() const { return m_emptyFlags; }
    // The STORE list as it is offered now; choosing or closing it as the operator does.
    std::vector<RivoLogos::StoreItem> storeItems(bool preview) const;
    void storeClick(bool preview);
    void chooseStoreItem(bool preview, int item);
    void closeStoreList(bool preview);
    bool storeListOpen(bool preview) const;
    // "Frame quality": the popup's choice (0 native, 1 optimized).
    void chooseFrameQuality(int quality);

    StoringProgress *storingBar() const { return m_bar; }
    // The assignment strip of a side with its status text and label (the embedded page borrows
    // the main one).
    QWidget *assignmentStrip(bool preview) const { return tab(preview).stripBox; }
    TCadre_logo *window(int kind) const;

    // What lies outside the panel: the main window's "Embedded" tab and the about window's
    // extra version rows follow the model.
    std::function<void(bool)> onEmbeddedAvailable;
    std::function<void(bool)> onAboutExtraRows;

private:
    struct Column
    {
        QComboBox *frame, *logo1, *logo2;
        QPushButton *display, *transparency;
    };
    struct Tab
    {
        bool built = false;
        QTabBar *modes = nullptr;
        QPushButton *erase = nullptr;
        QPushButton *store = nullptr;
        QMenu *storeMenu = nullptr;
        std::vector<RivoLogos::StoreItem> offered;
        quint32 offeredMode = 0; // the mode the list was offered in
        bool chosen = false;
        QLabel *status = nullptr;
        QLabel *stripLabel = nullptr;
        QWidget *strip = nullptr;
        QWidget *stripBox = nullptr;
        std::array<Column, RivoLogos::InputCount> columns{};
        QSlider *transparency = nullptr;
        int transparencyInput = 0;
        QWidget *logoPositions = nullptr;
        std::array<QWidget *, 2> logoGroups{};
        std::array<QPushButton *, 2> logoMouse{};
        std::array<RegisterSlider *, 4> logoSliders{}; // H/V of logo 1, H/V of logo 2
        QWidget *capture = nullptr;
        QWidget *picture = nullptr;
        QWidget *keying = nullptr;
        std::array<std::array<QLabel *, 3>, 3> grid{};
    };

    Tab &tab(bool preview) { return m_tabs[preview ? 1 : 0]; }
    const Tab &tab(bool preview) const { return m_tabs[preview ? 1 : 0]; }
    quint32 value(Rivo::Register reg) const;
    quint32 channelValue(Rivo::Register reg, int input) const;
    void write(const RivoLogos::Writes &writes);
    RegisterSlider *slider(const QString &caption, Rivo::Register reg, const QString &suffix);

    QWidget *buildModes(bool preview);
    QWidget *buildStrip(bool preview);
    QWidget *buildPositions(bool preview);
    QWidget *buildCapture(bool preview);
    QWidget *buildKeying(bool preview);
    QWidget *buildStatusGrid(bool preview);

    void modeTabChosen(bool preview, int index);
    void showMode(bool preview);
    void showStatus(bool preview);
    void enableAssignments(bool preview);
    void showLogoControls(bool preview);
    void showAssignment(bool preview, Rivo::Register reg);
    void storeReported(bool preview);
    void modelReported();
    void applyModel(bool keepChoices);
    void setFrameEntriesAvailable(int frame, bool shown, bool enabled);
    void openWindow(int kind);
    void closeWindow(int kind);
    void finishStore(bool preview);
    int storeGaugeMaximum(bool preview) const;
    void estimateStore(bool preview);

    TRivo_main &m_panel;
    std::array<Tab, 2> m_tabs;
    quint32 m_model = 0;
    bool m_modelApplied = false;
    std::array<bool, RivoLogos::FrameCount> m_frameShown = {true, true, true, true, true, true};
    std::array<bool, RivoLogos::FrameCount> m_frameEnabled = {true, true, true, true, true, true};
    quint32 m_emptyFlags = 0;
    bool m_emptyKnown = false;
    bool m_blink = false;
    bool m_storingMain = false;
    bool m_storingPreview = false;
    StoringProgress *m_bar = nullptr;
    std::array<TCadre_logo *, 6> m_windows{};
};
