#pragma once

#include "devices/rivo/TMultiRivo.h"
#include "panels/common/RegisterViews.h"
#include "panels/softedge/WallModel.h"
#include "show/softedge/SoftEdgeCurve.h"

#include <QList>
#include <QWidget>

#include <array>
#include <functional>

class LutTransfer;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QTabWidget;
class RegisterSlider;
class TCurveEditor;
class TForm_Configuration;
class WallGrid;

// "Multi-Screen": the active mixers arranged as a wall of screens. The operator merges
// neighbouring screens into one blended picture and sets the soft-edge parameters of the
// screens selected in the grid: covering width, black area and black level, the blend curve,
// the test pattern and the input shown.
//
// The wall layout lives in the devices (EDGTYPE, EDGADR), written through each device's own
// driver, so the live show reads it from the drivers. The soft-edge settings go to the
// selected screens' mixers through the page's own aggregator MultiRivoSE, which holds them
// only while the page is shown: leaving the page empties it and gives every driver's state
// events back to the configuration page.
class TMultiScreenForm : public QWidget
{
    Q_OBJECT
public:
    static constexpr int SlotCount = 16;
    static constexpr int InputCount = 8;
    static constexpr int PatternCount = 8;

    explicit TMultiScreenForm(TForm_Configuration &config, QWidget *parent = nullptr);
    ~TMultiScreenForm() override;

    // A sequence is playing: screens selected meanwhile do not join the soft-edge group.
    std::function<bool()> IsPlaying;
    // The mixer panel's names of inputs 1..8, shown on the input buttons.
    std::function<QString(int input)> InputName;

    // The configuration page's call after every slot refresh and name change.
    void RebuildDeviceList();
    // The page is shown (true): the selected screens' mixers join MultiRivoSE; another page
    // is (false): every mixer leaves it (ClearSoftEdgeGroup).
    void SetActive(bool active);
    bool isActive() const { return m_active; }
    void ClearSoftEdgeGroup();

    // --- the layout ---------------------------------------------------------------------
    void SetOrientation(int orientation);
    int orientation() const { return m_wall.orientation(); }
    void WriteLayout();
    void BMergeClick();
    void BSplitClick();
    const WallModel &wall() const { return m_wall; }
    WallGrid *grid() const { return m_grid; }

    // --- the soft-edge group --------------------------------------------------------------
    TMultiRivo &MultiRivoSE() { return m_multi; }
    // Slot of the group's first mixer, whose curves the editor shows; 0 for none.
    int displayDevice() const { return m_display; }
    int bankInUse() const { return m_bank; }
    void SBBlackClick();
    void inputClick(int input);

    // --- curves ---------------------------------------------------------------------------
    SoftEdge::CurveSet &curveSet(int slot) { return m_sets[size_t(slot)]; }
    SoftEdge::CurveType curveType() const { return m_type; }
    void setCurveType(SoftEdge::CurveType type);
    void LoadSECurves();
    void SaveSECurves();
    void SendClick();
    void SwapCurvesClick();
    bool sending() const;

    QList<QMenu *> menus() const;
    QMenuBar *menuBar() const { return m_menuBar; }
    QTabWidget *tabs() const { return m_tabs; }

private:
    void buildUi();
    void buildMenus();
    QWidget *buildLayoutTab();
    QWidget *buildCoveringTab();
    QWidget *buildBlackTab();
    QWidget *buildCurvesTab();
    QWidget *buildSideTabs();
    void wireAggregator();
    void bind(Rivo::Register reg, std::function<void()> view)
    {
        m_views.bind(reg, std::move(view));
    }
    void placeGrid();
    void syncGroup();
    void addToGroup(TRivo_d *device);
    void removeFromGroup(TRivo_d *device);
    void groupChanged();
    void writeBlackLevel(Rivo::Register reg, quint32 value);

    void showToggles();
    void showInputs();
    void showPattern();
    void showSame();
    void showCurves();
    void showPoints();
    void curvesEdited();
    void pointSelected();
    void transferFinished(bool ok, const QString &message);
    void lutReported();

    TForm_Configuration &m_config;
    TMultiRivo m_multi;
    RegisterViews<Rivo::Count> m_views;
    WallModel m_wall;
    bool m_active = false;
    int m_display = 0;
    int m_bank = 0;
    std::array<SoftEdge::CurveSet, SlotCount + 1> m_sets{}; // by slot; 0 unused
    SoftEdge::CurveType m_type = SoftEdge::CurveType::Bezier;
    int m_bezierPoint = 1;
    int m_polyPoint = 1;

    QMenuBar *m_menuBar = nullptr;
    QMenu *m_filesMenu = nullptr;
    QTabWidget *m_tabs = nullptr;
    QTabWidget *m_sideTabs = nullptr;
    QGridLayout *m_layout = nullptr;
    WallGrid *m_grid = nullptr;
    QLabel *m_errorPanel = nullptr;
    QPushButton *m_horizontal = nullptr;
    QPushButton *m_vertical = nullptr;
    QScrollBar *m_covering = nullptr;
    QLineEdit *m_coveringBox = nullptr;
    QLabel *m_coveringLabel = nullptr;
    RegisterSlider *m_blackStart = nullptr;
    RegisterSlider *m_blackEnd = nullptr;
    std::array<RegisterSlider *, 3> m_blackLevel{};
    QCheckBox *m_blackLink = nullptr;
    QPushButton *m_black = nullptr;
    QPushButton *m_enableSE = nullptr;
    QPushButton *m_extend = nullptr;
    QGroupBox *m_patternGroup = nullptr;
    QButtonGroup *m_patterns = nullptr;
    std::array<QPushButton *, InputCount> m_inputs{};

    TCurveEditor *m_editor = nullptr;
    LutTransfer *m_transfer = nullptr;
    QPushButton *m_send = nullptr;
    QPushButton *m_swap = nullptr;
    QProgressBar *m_progress = nullptr;
    QTabWidget *m_typeTabs = nullptr;
    QSpinBox *m_polyPointBox = nullptr;
};
