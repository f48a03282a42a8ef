/*
 * Builds the per-slot check boxes of a settings panel and keeps the MultiLink's device list in
 * step with them. Ticking or unticking a box goes through toggled(), which either adds the slot's
 * driver through the family, or removes it and hands its events back. It then refreshes the
 * aggregator's agreement flags and calls onChanged. For a page change, selections() snapshots the
 * ticks, releaseAll() empties the boxes and the aggregator without per-box signals, and
 * restoreSelections() re-ticks the slots that are still active.
 */
#include "panels/common/DeviceSelection.h"

#include "devices/link/MultiLink.h"
#include "ui/LabelPrompt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QSignalBlocker>

#include <vector>

DeviceSelection::DeviceSelection(MultiLink &multi, Family family, QWidget *parent)
    : QWidget(parent), m_multi(multi), m_family(std::move(family))
{
    auto *grid = new QGridLayout(this);
    for (int slot = 1; slot <= SlotCount; ++slot) {
        auto *box = new QCheckBox(QStringLiteral("%1 %2").arg(m_family.caption).arg(slot), this);
        box->setObjectName(m_family.boxName.arg(slot));
        // The slot number is also kept as a Tag property on the box.
        box->setProperty("Tag", slot);
        box->setEnabled(false); // until the configuration page reports an active slot
        connect(box, &QCheckBox::toggled, this, [this, slot](bool on) { toggled(slot, on); });
        // Eight rows per column: slot 1 lands at row 0, column 0, slot 9 at row 0, column 1, and
        // slot 16 at row 7, column 1.
        grid->addWidget(box, (slot - 1) % 8, (slot - 1) / 8);
        m_boxes[size_t(slot - 1)] = box;
    }
    auto *all = new QPushButton(QStringLiteral("Select All"), this);
    all->setObjectName(m_family.selectAllName);
    connect(all, &QPushButton::clicked, this, &DeviceSelection::SelectAll);
    grid->addWidget(all, 8, 0);
    // The empty stretch row and column push the boxes and the button to the top left.
    grid->setRowStretch(9, 1);
    grid->setColumnStretch(2, 1);
}

void DeviceSelection::toggled(int slot, bool checked)
{
    if (checked) {
        // A slot already listed is not added twice.
        if (m_multi.IndexOfTag(slot) < 0 && !m_family.add(slot))
            return;
    } else {
        const int position = m_multi.IndexOfTag(slot);
        if (position < 0)
            return;
        m_multi.RemoveDeviceAt(position);
        // The driver leaves the aggregator before its events are handed back to the configuration
        // page.
        m_family.reclaimEvents(slot);
    }
    changed();
}

void DeviceSelection::changed()
{
    // The devices are compared before onChanged, so its listeners read current flags.
    m_multi.RefreshSame();
    if (onChanged)
        onChanged();
}

void DeviceSelection::setSelected(int slot, bool selected)
{
    // setChecked emits toggled only when the state changes, so a real change reaches toggled() and
    // the aggregator.
    selector(slot)->setChecked(selected);
}

bool DeviceSelection::isSelected(int slot) const
{
    return selector(slot)->isChecked();
}

void DeviceSelection::SelectAll()
{
    std::array<bool, SlotCount> all;
    all.fill(true);
    // Going through restoreSelections skips inactive slots and compares the devices once instead
    // of once per box.
    restoreSelections(all);
}

void DeviceSelection::setSelectorAvailable(int slot, bool available)
{
    if (slot < 1 || slot > SlotCount)
        return;
    selector(slot)->setEnabled(available);
    if (!available)
        selector(slot)->setChecked(false);
}

void DeviceSelection::renameSelector(int slot, const QString &name)
{
    if (slot >= 1 && slot <= SlotCount)
        selector(slot)->setText(LabelPrompt::caption(name));
}

std::array<bool, DeviceSelection::SlotCount> DeviceSelection::selections() const
{
    std::array<bool, SlotCount> selected{};
    for (int slot = 1; slot <= SlotCount; ++slot)
        selected[size_t(slot - 1)] = isSelected(slot);
    return selected;
}

void DeviceSelection::releaseAll()
{
    // Signals are blocked so that unticking does not remove devices one by one; the list is
    // emptied in a single call below.
    for (QCheckBox *box : m_boxes) {
        const QSignalBlocker block(box);
        box->setChecked(false);
    }
    std::vector<int> tags;
    // The tags are read before RemoveAllDevices, after which the list has none.
    for (int i = 0; i < m_multi.count(); ++i)
        tags.push_back(m_multi.tagAt(i));
    m_multi.RemoveAllDevices();
    for (int tag : tags) {
        if (tag >= 1 && tag <= SlotCount)
            m_family.reclaimEvents(tag);
    }
    if (onChanged)
        onChanged();
}

// Adds every chosen slot that is still an active slot of the family, then compares them once.
void DeviceSelection::restoreSelections(const std::array<bool, SlotCount> &selected)
{
    for (int slot = 1; slot <= SlotCount; ++slot) {
        if (!selected[size_t(slot - 1)] || !m_family.isActive(slot))
            continue;
        if (m_multi.IndexOfTag(slot) < 0 && !m_family.add(slot))
            continue;
        // Blocking signals keeps toggled() from adding the slot a second time; one changed() call
        // follows the loop.
        const QSignalBlocker block(selector(slot));
        selector(slot)->setChecked(true);
    }
    changed();
}
