#pragma once

#include <array>
#include <bitset>
#include <functional>
#include <vector>

// The controls that show each register of a settings panel. The aggregator has one handler per
// register event; a register shown by several controls (a slider and its status text, a menu
// check mark) gets every view bound to it run by that one handler. Views are bound next to
// where their control is built.
//
// A view shows the first selected device's value unless it is bound with `bindEveryReport`:
// those follow the reports of every selected device (a model chosen from all of them, an echo
// that paces a queue). Another device's report runs only those, so sixteen devices dumping at
// once run the other views once, not sixteen times.
template <int RegisterCount>
class RegisterViews
{
public:
    void bind(int reg, std::function<void()> view) { m_views[size_t(reg)].push_back({std::move(view), false}); }
    void bindEveryReport(int reg, std::function<void()> view)
    {
        m_every.set(size_t(reg));
        m_views[size_t(reg)].push_back({std::move(view), true});
    }
    // Whether a report of a device other than the first has any view to run.
    bool followsEveryReport(int reg) const { return m_every[size_t(reg)]; }
    // Runs the views of `reg` in the order they were bound: all of them for the first device's
    // report, those bound with `bindEveryReport` only for another device's.
    void dispatch(int reg, bool firstDevice = true) const
    {
        for (const View &view : m_views[size_t(reg)]) {
            if (firstDevice || view.everyReport)
                view.show();
        }
    }
    void dispatchAll() const
    {
        for (int reg = 0; reg < RegisterCount; ++reg)
            dispatch(reg);
    }

private:
    struct View
    {
        std::function<void()> show;
        bool everyReport;
    };
    std::array<std::vector<View>, RegisterCount> m_views;
    std::bitset<RegisterCount> m_every;
};
