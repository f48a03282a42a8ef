#pragma once

#include <QList>
#include <QtGlobal>

#include <functional>
#include <initializer_list>
#include <vector>

namespace devsim {

// What a simulated device holds when it is switched on, and what its "Default values" command
// (FRESET) brings back: one table per family, so that the two can never disagree. Every copy
// of a row (channel, logo slot, address) starts alike; rows no group names start at 0.
//
// A reset restores the settings only. It leaves what the device reports of itself and of its
// inputs (the read-only rows) and the rows the family's table keeps: the network settings (a
// reset must not cut the link it came over), the selectors and the inputs chosen.
class StartValues
{
public:
    struct Group
    {
        quint32 value;
        std::initializer_list<int> rows;
    };

    static const StartValues &rivo();
    static const StartValues &duna();

    quint32 value(int row) const { return m_values.at(size_t(row)); }
    bool restoredByReset(int row) const { return m_restored.at(size_t(row)); }

    // Puts every copy of every row (`reset` false) or of the rows a reset restores back to its
    // start value; returns the rows of which some copy changed, in row order.
    template <class Bank>
    QList<int> apply(Bank &bank, bool reset) const
    {
        QList<int> changed;
        for (int row = 0; row < int(m_values.size()); ++row) {
            if (reset && !restoredByReset(row))
                continue;
            bool differs = false;
            for (int copy = 1; copy <= Bank::copies(row); ++copy) {
                differs = differs || bank.get(row, copy) != value(row);
                bank.set(row, value(row), copy);
            }
            if (differs)
                changed.append(row);
        }
        return changed;
    }

private:
    StartValues(int rowCount, std::initializer_list<Group> groups,
                const std::function<bool(int)> &readOnly, std::initializer_list<int> kept);

    std::vector<quint32> m_values;
    std::vector<bool> m_restored;
};

} // namespace devsim
