#pragma once

#include "devices/rivo/RivoRegisters.h"
#include "panels/rivo/RivoLogoTabs.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSlider;
class QTableWidget;
class TRivo_main;

// The simplified remote control of the mixers while they work as two-output routers: one input
// row per output, TAKE and freeze, per-input frame and logo assignment of output 2, a status
// grid and the device selectors. It owns no aggregator: everything goes through the mixer
// panel's, and its selectors are the mixer panel's selectors seen from here.
class TMatrix_Rivo_main : public QWidget
{
    Q_OBJECT
public:
    static constexpr int InputCount = 8;
    static constexpr int SlotCount = 16;
    static constexpr int FrameCount = 6;
    static constexpr int LogoCount = 8;
    static constexpr int StatusRows = 16;

    explicit TMatrix_Rivo_main(TRivo_main &panel, QWidget *parent = nullptr);

    // The input buttons of output 1 (ICHNM) and output 2 (ICHNP); 0 is black.
    void output1Click(int input);
    void output2Click(int input);
    // The output 2 assignment of an input, as its choices and buttons do it.
    void frameChosen(int input, int item);
    void logo1Chosen(int input, int item);
    void logo2Chosen(int input, int item);
    void displayClick(int input);
    // Transparency: the icon of an input shows or hides the shared slider; a wheel step is +1
    // (down) or -1 (up).
    void transparencyClick(int input);
    void transparencyWheel(bool down);
    int transparencyInput() const { return m_transparencyInput; }

    // The selectors take the state, caption and availability of the mixer panel's.
    void syncSelectors();
    QCheckBox *selector(int slot) const { return m_selectors[size_t(slot - 1)]; }

    QPushButton *output1Button(int input) const { return m_output1[size_t(input)]; }
    QPushButton *output2Button(int input) const { return m_output2[size_t(input)]; }
    QComboBox *frameChoice(int input) const { return m_columns[size_t(input - 1)].frame; }
    QComboBox *logo1Choice(int input) const { return m_columns[size_t(input - 1)].logo1; }
    QComboBox *logo2Choice(int input) const { return m_columns[size_t(input - 1)].logo2; }
    QSlider *transparencySlider() const { return m_transparency; }
    // What the embedded page borrows: the input row and the freeze box of output 1 or 2, and the
    // output 2 assignment grid.
    QWidget *inputRow(int output) const { return m_rowFrames[size_t(output - 1)]; }
    QWidget *freezeBox(int output) const { return m_freezeFrames[size_t(output - 1)]; }
    QWidget *assignmentGrid() const { return m_assignments; }
    QTableWidget *statusGrid() const { return m_status; }

    // The names of frames and logos, their empty flags and the frames the model has.
    void applyNames();
    // The output 2 logo status line, on each status report and blink of the mixer panel.
    void showLogoStatus(bool blinkOn);
    QLabel *logoStatusLine() const { return m_logoStatus; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildRows();
    QWidget *buildAssignments();
    QWidget *buildSelectors();
    QWidget *buildStatus();
    void drawRows();
    void drawAssignments();
    void enableAssignments();
    void drawStatus();
    quint32 value(Rivo::Register reg) const;
    void write(const RivoLogos::Writes &writes);
    quint32 channelValue(Rivo::Register reg, int input) const;

    struct Column
    {
        QComboBox *frame = nullptr;
        QComboBox *logo1 = nullptr;
        QComboBox *logo2 = nullptr;
        QPushButton *display = nullptr;
        QPushButton *transparency = nullptr;
        QWidget *cell = nullptr; // all of the input's assignment
    };

    TRivo_main &m_panel;
    std::array<QPushButton *, InputCount + 1> m_output1{};
    std::array<QPushButton *, InputCount + 1> m_output2{};
    QLabel *m_output1Label = nullptr;
    QLabel *m_output2Label = nullptr;
    std::array<QWidget *, 2> m_rowFrames{};
    std::array<QWidget *, 2> m_freezeFrames{};
    std::array<Column, InputCount> m_columns{};
    QWidget *m_assignments = nullptr;
    QLabel *m_logoStatus = nullptr;
    QSlider *m_transparency = nullptr;
    int m_transparencyInput = 0;
    std::array<QCheckBox *, SlotCount> m_selectors{};
    QTableWidget *m_status = nullptr;
};
