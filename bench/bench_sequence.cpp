// How the sequence editor copes with a large timeline: a sequence of 2,000 effects over the
// sixteen slots (some of them merged over three slots) is opened from its file, the timeline is
// scrolled from end to end one scroll-bar step at a time, and a group is dragged in time. Each
// step runs as the event loop would run it (the action, then the pending events, the repaint
// among them); the longest step is the longest time the event loop went without turning. The
// repaint of the visible timeline is also timed on its own.
//
//   bench_sequence
#include "panels/sequence/SequenceGrid.h"
#include "panels/sequence/TForm_Sequence.h"
#include "show/ShowParams.h"
#include "show/TEffect.h"
#include "show/TSequence.h"
#include "ui/Prompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <vector>

namespace {
constexpr int EffectCount = 2000;
constexpr int Slots = 16;
constexpr double StallTargetMs = 50.0;
constexpr double RepaintTargetMs = 16.0;

// Answers the file dialog with the bench's file; anything else is reported and refused.
class BenchPrompts : public Prompts
{
public:
    QString file;
    void error(QWidget *, const QString &text) override { note("error", text); }
    void information(QWidget *, const QString &text) override { note("information", text); }
    bool confirm(QWidget *, const QString &, Erases) override { return true; }
    bool question(QWidget *, const QString &, Erases) override { return true; }
    std::optional<QString> input(QWidget *, const QString &, const QString &,
                                 const QString &) override
    {
        return std::nullopt;
    }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return file;
    }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &,
                         const QString &) override
    {
        return {};
    }
    int exec(QDialog *) override { return 0; }

private:
    static bool note(const char *kind, const QString &text)
    {
        std::printf("unexpected %s: %s\n", kind, qPrintable(text));
        return false;
    }
};

// 125 effects a slot, one to three seconds long with gaps; every fourth start a group over
// three slots.
bool writeSequence(const QString &path, int *seconds)
{
    TSequence seq;
    seq.setName(QStringLiteral("Bench"));
    seq.setFileName(path);
    const int perSlot = EffectCount / Slots;
    int end = 0;
    for (int k = 0; k < perSlot; ++k) {
        const int start = k * 40;
        for (int slot = 1; slot <= Slots; ++slot) {
            auto *e = new TEffect;
            e->setDevice(slot);
            e->setStartTime(start);
            const bool grouped = k % 4 == 0 && slot <= 15;
            e->setDuration(grouped ? 20 : 10 + (slot * 7 + k) % 21);
            e->setEffectKind(int(slot + k) % 12);
            e->setPreviewChannel(slot % 9);
            if (grouped)
                e->setEffectAdress(16 * 2 + (slot - 1) % 3);
            seq.Effects().Add(e);
            end = std::max(end, start + e->duration());
        }
    }
    *seconds = end / 10 + 2;
    seq.setDuration(*seconds);
    return seq.SaveToFile();
}

struct Steps
{
    std::vector<double> ms;
    void run(const std::function<void()> &step)
    {
        QElapsedTimer t;
        t.start();
        step();
        QCoreApplication::processEvents();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    double mean() const
    {
        return ms.empty() ? 0 : std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size());
    }
};

void print(const char *what, const Steps &s)
{
    std::printf("%-34s %5zu steps   mean %7.2f ms   longest %7.2f ms\n", what, s.ms.size(),
                s.mean(), s.max());
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    BenchPrompts prompts;
    Prompts::install(&prompts);
    prompts.file = dir.filePath(QStringLiteral("bench.seq"));
    int seconds = 0;
    if (!writeSequence(prompts.file, &seconds)) {
        std::printf("cannot write %s\n", qPrintable(prompts.file));
        return 1;
    }

    ShowParams params(dir.path());
    TForm_Sequence page(nullptr, params, {});
    page.resize(1280, 800);
    page.show();
    QCoreApplication::processEvents();
    SequenceGrid &grid = *page.grid();

    // The file read alone (the model's part of opening), then the page opening it.
    Steps load;
    load.run([&] {
        TSequence seq;
        seq.setFileName(prompts.file);
        seq.LoadFromFile();
    });
    Steps open;
    open.run([&] { page.OpenSequence(); });
    std::printf("sequence: %d effects over %d slots, %d s (%d columns), %d visible\n",
                page.sequence().Effects().Count(), Slots, page.sequence().Duration(),
                grid.columns(), grid.visibleColumns());

    // A scroll-bar step is ten columns (a second); every step repaints the whole view.
    Steps scroll;
    Steps repaint;
    for (int first = 0; first <= grid.lastFirstColumn(); first += 10) {
        scroll.run([&] { grid.setFirstColumn(first); });
        repaint.run([&] { grid.repaint(); });
    }
    for (int first = grid.lastFirstColumn(); first >= 0; first -= 10)
        scroll.run([&] { grid.setFirstColumn(first); });

    // A group in the middle of the view dragged a few seconds right and back.
    Steps drag;
    grid.setFirstColumn(800);
    QCoreApplication::processEvents();
    const int column = 801 + 4; // the group starting at 800, grabbed 4 tenths in
    drag.run([&] { page.TimelineClick(column, 0); });
    const int members = page.sequence().Selection().Count();
    for (int c = column; c <= column + 50; ++c)
        drag.run([&] { page.TimelineDrag(c); });
    for (int c = column + 50; c >= column - 50; --c)
        drag.run([&] { page.TimelineDrag(c); });
    drag.run([&] { page.TimelineRelease(); });

    print("read the file (model only)", load);
    print("open the sequence (page)", open);
    print("scroll end to end (10 columns)", scroll);
    print("repaint of the visible timeline", repaint);
    std::printf("drag a group of %d effects:\n", members);
    print("  drag steps", drag);
    const double stall = std::max({open.max(), scroll.max(), drag.max()});
    std::printf("longest event-loop stall: %.2f ms (target < %.0f ms) %s\n", stall, StallTargetMs,
                stall < StallTargetMs ? "ok" : "OVER");
    std::printf("longest repaint: %.2f ms (target < %.0f ms) %s\n", repaint.max(), RepaintTargetMs,
                repaint.max() < RepaintTargetMs ? "ok" : "OVER");
    Prompts::install(nullptr);
    return 0;
}
