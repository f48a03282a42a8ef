// How long a large sequence file takes to save and to load: a timeline of 2,000 effects (66,004
// name=value lines, 1.2 MB) spread over sixteen slots, every field away from its default. Loading
// looks each of the 33 keys of every effect up by name, so it also measures the name index of
// NameValueList. The target is under 50 ms for each direction; a summary with the mean times and
// the verdict follows the benchmark table.

#include "show/TEffect.h"
#include "show/TSequence.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int EffectCount = 2000;
constexpr double TargetMs = 50.0;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "bench_showfiles: %s\n", what);
    std::exit(EXIT_FAILURE);
}

void fillSequence(TSequence &seq)
{
    seq.setName(QStringLiteral("Benchmark show"));
    seq.setDuration(EffectCount);
    for (int i = 0; i < EffectCount; ++i) {
        auto *e = new TEffect;
        e->setName(QStringLiteral("Effect %1").arg(i + 1));
        e->setDevice(i % 16 + 1);
        e->setEffectKind(i % 16);
        e->setStartTime(i * 10);
        e->setDuration(i % 7 == 0 ? 255 : 5 + i % 40);
        for (int f = TEffect::PipHpos; f <= TEffect::ParamS; ++f)
            e->set(TEffect::Field(f), (i * 31 + f * 7) % 256);
        e->setOpen(i % 16);
        e->setClose((i + 3) % 16);
        e->setOpenDuration(i % 20);
        e->setCloseDuration(i % 21);
        e->setOption(i % 7);
        e->setEffectAdress(i % 3 * 16);
        seq.Effects().Add(e);
    }
}

struct Files
{
    QTemporaryDir dir;
    QString path;
    Files()
    {
        if (!dir.isValid())
            fail("no temporary folder");
        path = dir.filePath(QStringLiteral("bench.seq"));
        TSequence seq;
        fillSequence(seq);
        seq.setFileName(path);
        QString error;
        if (!seq.SaveToFile(&error))
            fail(qPrintable(error));
        // The file must read back whole, or the timings measure something else.
        TSequence back;
        back.setFileName(path);
        if (!back.LoadFromFile(&error) || back.Effects().Count() != EffectCount)
            fail("the benchmark sequence does not load back");
        for (int i = 1; i <= EffectCount; ++i)
            for (int f = TEffect::Device; f < TEffect::FieldCount; ++f)
                if (back.Effect(i)->get(TEffect::Field(f)) != seq.Effect(i)->get(TEffect::Field(f)))
                    fail("the benchmark sequence loads back different");
    }
};

Files &files()
{
    static Files f;
    return f;
}

void BM_SaveSequence2000(benchmark::State &state)
{
    TSequence seq;
    fillSequence(seq);
    seq.setFileName(files().dir.filePath(QStringLiteral("save.seq")));
    for (auto _ : state) {
        if (!seq.SaveToFile())
            state.SkipWithError("save failed");
    }
    state.counters["bytes"] = double(QFileInfo(seq.FileName()).size());
}

void BM_LoadSequence2000(benchmark::State &state)
{
    TSequence seq;
    seq.setFileName(files().path);
    for (auto _ : state) {
        if (!seq.LoadFromFile())
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(seq.Effects().Count());
    }
    state.counters["effects"] = seq.Effects().Count();
}

BENCHMARK(BM_SaveSequence2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadSequence2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Mean wall time of `runs` calls, in milliseconds, for the summary.
template <typename F>
double meanMs(int runs, F &&call)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        call();
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    return spent.count() / runs;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    files();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    TSequence out;
    fillSequence(out);
    out.setFileName(files().dir.filePath(QStringLiteral("summary.seq")));
    TSequence in;
    in.setFileName(files().path);
    const double save = meanMs(20, [&] { out.SaveToFile(); });
    const double load = meanMs(20, [&] { in.LoadFromFile(); });
    std::printf("\nSequence of %d effects, %lld bytes\n", EffectCount,
                static_cast<long long>(QFileInfo(files().path).size()));
    std::printf("  save: %7.2f ms  (target < %.0f ms) %s\n", save, TargetMs,
                save < TargetMs ? "ok" : "TOO SLOW");
    std::printf("  load: %7.2f ms  (target < %.0f ms) %s\n", load, TargetMs,
                load < TargetMs ? "ok" : "TOO SLOW");
    return save < TargetMs && load < TargetMs ? 0 : 2;
}
