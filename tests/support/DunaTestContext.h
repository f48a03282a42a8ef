#pragma once

#include "panels/common/RegisterViews.h"
#include "panels/duna/DunaPanelContext.h"

#include <QDebug>
#include <QObject>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace DunaTest {

using namespace Duna;

// A device's report of `value` for `reg`, as it arrives on the wire.
inline QByteArray report(Register reg, quint32 value)
{
    return QByteArray(Mnemonics[reg]) + QByteArray::number(value) + "\r\n";
}

// Two Duna devices connected by force without a transport, under the panel context the pages
// talk to. The frame's part, as the panel frame does it: the aggregator's events fill the channel
// cache and run the bound views; disagreement marks are collected to be asked about.
class Context : public QObject, public DunaPanelContext
{
public:
    std::array<TDuna_d, 2> drivers;
    TMultiDuna aggregator;
    DunaChannelCache cache;
    DunaCustomisation names;
    std::optional<DunaModels::Layout> modelLayout;
    RegisterViews<Duna::Count> views;
    std::vector<std::function<void()>> labelViews;
    std::vector<std::function<void()>> layoutViews;
    struct Mark
    {
        QWidget *widget;
        std::vector<Register> regs;
        int channel;
        int logoSlot = -1; // a logo assignment list: LPLOGO of this LINDEX
    };
    std::vector<Mark> marks;
    QStringList sent; // "tag:command"

    Context()
    {
        for (size_t i = 0; i < drivers.size(); ++i) {
            drivers[i].setTag(int(i) + 1);
            drivers[i].setForceConn(true);
            drivers[i].ConnectionTick();
            aggregator.AddDevice(&drivers[i]);
        }
        for (int row = 0; row < Count; ++row) {
            const auto reg = Register(row);
            aggregator.onChange(reg).take(this, [this, reg](QObject *, int) {
                if (DunaChannelCache::isCached(reg))
                    cache.store(reg, aggregator.value(PCHAN), aggregator.value(reg),
                                aggregator.value(LINDEX));
                views.dispatch(reg);
            });
        }
        aggregator.OnSentString.take(this, [this](QObject *sender, int tag) {
            sent << QStringLiteral("%1:%2").arg(tag).arg(
                QString::fromLatin1(static_cast<DeviceLink *>(sender)->sentString()));
        });
    }
    ~Context() override
    {
        views = {};
        aggregator.RemoveAllDevices();
        for (TDuna_d &d : drivers)
            d.setForceConn(false);
    }

    TMultiDuna &multi() override { return aggregator; }
    void bind(Register reg, std::function<void()> view) override
    {
        views.bind(reg, std::move(view));
    }
    void markSame(QWidget *widget, std::initializer_list<Register> regs, int channel) override
    {
        marks.push_back({widget, std::vector<Register>(regs), channel});
    }
    void markSameLogo(QWidget *widget, int channel, int slot) override
    {
        marks.push_back({widget, {LPLOGO}, channel, slot});
    }
    const DunaChannelCache &channels() const override { return cache; }
    const DunaCustomisation &labels() const override { return names; }
    void onLabelsChanged(std::function<void()> view) override
    {
        labelViews.push_back(std::move(view));
    }
    std::optional<DunaModels::Layout> layout() const override { return modelLayout; }
    void onLayoutChanged(std::function<void()> view) override
    {
        layoutViews.push_back(std::move(view));
    }

    void applyModel(quint32 dev)
    {
        if (const auto layout = DunaModels::model(dev).layout)
            modelLayout = layout;
        for (const auto &view : layoutViews)
            view();
    }
    void rename(int key, const QString &label)
    {
        names.setValue(key, label);
        for (const auto &view : labelViews)
            view();
    }
    // Whether `widget` is marked as showing a setting the devices disagree on.
    bool marked(QWidget *widget) const
    {
        bool found = false;
        for (const Mark &mark : marks) {
            if (mark.widget != widget)
                continue;
            found = true;
            if (mark.logoSlot >= 0) {
                if (!aggregator.SameLPLOGO(mark.channel, mark.logoSlot))
                    return true;
                continue;
            }
            for (Register reg : mark.regs) {
                if (!(mark.channel ? aggregator.sameChannel(reg, mark.channel)
                                   : aggregator.same(reg)))
                    return true;
            }
        }
        if (!found)
            qWarning() << "no mark on" << widget;
        return false;
    }
};

} // namespace DunaTest
