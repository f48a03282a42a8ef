#pragma once

#include <QWidget>

#include <array>
#include <functional>

class MultiLink;
class QCheckBox;

// The "Selected ..." page of a settings panel: one check box per device slot and "Select All".
// A ticked box lists the slot's driver of the panel's family in the panel's aggregator; an
// unticked box, or a selection put aside while a show page owns the drivers, hands the
// driver's state events back to the configuration page. Both settings panels use it with their
// own family, captions and aggregator; what it needs of the configuration comes with the family,
// so this shared piece knows no page.
class DeviceSelection : public QWidget
{
    Q_OBJECT
public:
    static constexpr int SlotCount = 16;

    struct Family
    {
        QString caption;       // a box reads caption + slot until the configuration names it
        QString boxName;       // object name of a box, with %1 for the slot
        QString selectAllName; // object name of "Select All"
        // Lists the slot's driver in the aggregator; false when the slot has none.
        std::function<bool(int slot)> add;
        // Whether the slot is an active slot of this family now.
        std::function<bool(int slot)> isActive;
        // Hands the slot driver's state events back to the configuration page.
        std::function<void(int slot)> reclaimEvents;
    };

    DeviceSelection(MultiLink &multi, Family family, QWidget *parent = nullptr);

    QCheckBox *selector(int slot) const { return m_boxes[size_t(slot - 1)]; }
    void setSelected(int slot, bool selected);
    bool isSelected(int slot) const;
    // Every active slot of the family, compared once.
    void SelectAll();
    // The configuration page's hooks: the box follows the slot's family and name (shown as
    // typed).
    void setSelectorAvailable(int slot, bool available);
    void renameSelector(int slot, const QString &name);

    // The page change: the selection put aside while another page owns the drivers, and given
    // back (for the slots still active in the family) when the panel's page returns.
    std::array<bool, SlotCount> selections() const;
    void releaseAll();
    void restoreSelections(const std::array<bool, SlotCount> &selected);

    // After every change of the aggregator's list; its agreement flags are up to date.
    std::function<void()> onChanged;

private:
    void toggled(int slot, bool checked);
    void changed();

    MultiLink &m_multi;
    Family m_family;
    std::array<QCheckBox *, SlotCount> m_boxes{};
};
