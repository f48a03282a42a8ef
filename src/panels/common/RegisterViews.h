#pragma once

#include <array>
#include <functional>
#include <vector>

// The controls that show each register of a settings panel. The aggregator has one handler per
// register event; a register shown by several controls (a slider and its status text, a menu
// check mark) gets every view bound to it run by that one handler. Views are bound next to
// where their control is built.
template <int RegisterCount>
class RegisterViews
{
public:
    void bind(int reg, std::function<void()> view) { m_views[size_t(reg)].push_back(std::move(view)); }
    void dispatch(int reg) const
    {
        for (const auto &view : m_views[size_t(reg)])
            view();
    }
    void dispatchAll() const
    {
        for (int reg = 0; reg < RegisterCount; ++reg)
            dispatch(reg);
    }

private:
    std::array<std::vector<std::function<void()>>, RegisterCount> m_views;
};
