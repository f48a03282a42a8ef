#pragma once

#include "devices/rivo/TMultiRivo.h"
#include "panels/softedge/LutTransfer.h"
#include "show/softedge/SoftEdgeCurve.h"

#include <QFrame>
#include <QWidget>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;

class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QTabWidget;
class RegisterSlider;
class RivoEffectKeys;
class TCurveEditor;

// What the embedded soft-edge page needs from the mixer control panel: its aggregator (every
// write goes to the mixers selected there), the fan-out of the aggregator's change events to
// views, and its effect keys 101..106.
class EmbeddedSoftEdgeContext
{
public:
    virtual ~EmbeddedSoftEdgeContext() = default;

    virtual TMultiRivo &multi() = 0;
    // `view` runs at every change event of `reg` of multi().
    virtual void bind(Rivo::Register reg, std::function<void()> view) = 0;
    virtual RivoEffectKeys &effectKeys() = 0;
    // A key pressed down (it becomes the current key and its values go out) or released, with
    // the panel's redraw of its effect display.
    virtual void effectKeyClicked(int key, bool down) = 0;
    // The key takes the effect of entry `entry` of RivoEffects::Entries; a current key is written
    // again and the panel's effect test runs.
    virtual void chooseEffect(int key, int entry) = 0;
};

// "Embedded Softedge": one mixer blends its own main and preview outputs. Orientation, covering
// width, black area and black levels of both outputs, the blend curve and its transfer, and six
// effect keys for the picture-in-picture layouts across the two outputs.
class TForm_Embedded_Softedge : public QWidget
{
    Q_OBJECT
public:
    static constexpr int KeyCount = 6;
    static constexpr int FirstKey = 101;
    static constexpr quint32 CoveringPattern = 5; // OPATM of the covering test pattern

    explicit TForm_Embedded_Softedge(EmbeddedSoftEdgeContext &panel, QWidget *parent = nullptr);
    ~TForm_Embedded_Softedge() override;

    // The panel's "SE Curves" menu items.
    void loadCurves();
    void saveCurves();
    bool loadCurvesFrom(const QString &path);
    bool saveCurvesTo(const QString &path);

    // "Send" and "Swap Curves".
    void sendCurve();
    void swapCurves();
    int bank() const { return m_bank; }
    LutTransfer &transfer() { return m_transfer; }
    // Leaving the page ends a curve transfer; the message names the mixers left with part of
    // the table.
    void cancelSend() { m_transfer.cancel(); }
    TCurveEditor *curveEditor() const { return m_editor; }

    // The popup of an effect key's small button (rebuilt at every call).
    QMenu *effectMenu(int key);
    // Key buttons follow the panel's current key and captions.
    void drawEffectKeys();

    // Once a second while the mixers are in embedded mode: while TAKE and TAKEEVA are both set
    // the frame around the input rows blinks blue.
    void takeIndicatorTick();
    QColor takeFrameColour() const;

    // Where the panel puts its parts in the embedded layout: the input rows and freeze buttons,
    // the main output's assignment strip ("Main") and the output-2 grid ("Preview"), and its
    // main test-pattern group (the side tab "Controls").
    QWidget *inputArea() const { return m_inputArea; }
    QWidget *mainTab() const { return m_mainTab; }
    QWidget *previewTab() const { return m_previewTab; }
    QWidget *testPatternArea() const { return m_testPatternArea; }
    bool previewChosen() const;
    // The operator chose the "Main" (false) or "Preview" (true) tab: the panel moves its logo
    // status texts.
    std::function<void(bool preview)> onOutputChosen;
    // The main test pattern group goes into `host` ("Test pattern Main:"), or back to the panel
    // for nullptr ("Main:").
    std::function<void(QWidget *host)> onBorrowTestPattern;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildScreenTab();
    QWidget *buildBlackTab();
    QWidget *buildCurvesTab();
    QWidget *buildControls();
    QWidget *buildEffectKeys();
    QWidget *buildOutputs();
    RegisterSlider *slider(const QString &caption, const QString &barName, Rivo::Register reg,
                           int maximum);
    void linkLevels(const std::array<RegisterSlider *, 3> &sliders,
                    const std::array<Rivo::Register, 3> &regs, QCheckBox *link);
    QScrollBar *stepper(const QString &name, Qt::Orientation orientation,
                        std::function<void(int)> onStep);
    void showOrientation(quint32 type);
    void showExtend();
    void showPointLabels();
    void transferEnded(bool ok, const QString &message);
    void mainTabChanged(int index);

    EmbeddedSoftEdgeContext &m_panel;
    TMultiRivo &m_multi;
    SoftEdge::CurveSet m_curves;
    LutTransfer m_transfer;
    int m_bank = 0;
    bool m_cancelling = false;
    bool m_takeBlue = false;

    QTabWidget *m_tabs = nullptr;
    QPushButton *m_horizontal = nullptr;
    QPushButton *m_vertical = nullptr;
    RegisterSlider *m_covering = nullptr;
    RegisterSlider *m_blackStart = nullptr;
    RegisterSlider *m_blackEnd = nullptr;
    QPushButton *m_coveringPattern = nullptr;
    QPushButton *m_enableSE = nullptr;
    QPushButton *m_extend = nullptr;
    TCurveEditor *m_editor = nullptr;
    QTabWidget *m_typeTabs = nullptr;
    QLabel *m_pointLabels[3] = {};
    QSpinBox *m_ctrlPoint = nullptr;
    QPushButton *m_send = nullptr;
    QPushButton *m_swap = nullptr;
    QProgressBar *m_progress = nullptr;
    std::array<QPushButton *, KeyCount> m_keys{};
    QMenu *m_keyMenu = nullptr;
    QFrame *m_inputArea = nullptr;
    QTabWidget *m_outputs = nullptr;
    QWidget *m_mainTab = nullptr;
    QWidget *m_previewTab = nullptr;
    QWidget *m_arrow = nullptr;
    QWidget *m_testPatternArea = nullptr;
    QTabWidget *m_sideTabs = nullptr;
};
