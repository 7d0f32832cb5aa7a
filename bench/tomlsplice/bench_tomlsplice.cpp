// TOML editor speed on 1 MB and 10 MB files. Each benchmark reports its CPU
// time per call as a multiple of one plain toml++ parse of the same text
// (x_decode); CPU time, because the machines running it are shared.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>

#include "tomlsplice/semantic.h"
#include "tomlsplice/tomlsplice.h"

namespace {

// Sections with comments, aligned keys, strings, numbers, arrays and inline
// tables, repeated to the wanted size.
std::string makeDoc(size_t bytes) {
    std::string s = "# generated\ntitle = \"bench\"\n\n";
    // Sections are added whole until the size is reached. At roughly 160 bytes each, 1 MB holds
    // several thousand, so the service_100 used by the benchmarks below exists in both texts,
    // close to the top.
    for (size_t i = 0; s.size() < bytes; ++i) {
        std::string n = std::to_string(i);
        // The number keeps the table names distinct, since TOML does not allow a table to be
        // defined twice.
        s += "[service_" + n + "]  # section " + n + "\n";
        s += "host    = \"host-" + n + ".example\"\n";
        // Section 100 gets port 1100; the values stay between 1000 and 50999.
        s += "port    = " + std::to_string(1000 + i % 50000) + "\n";
        s += "ratio   = 0.75\n";
        s += "enabled = true\n";
        s += "tags    = [\"a\", \"b\", 'c']\n";
        s += "limits  = { cpu = 2, mem = \"1G\" }\n\n";
    }
    return s;
}

// Both texts are built on the first call and kept, so later benchmarks share them.
const std::string& doc(size_t mb) {
    static const std::string one = makeDoc(1 << 20);
    static const std::string ten = makeDoc(10 << 20);
    return mb == 1 ? one : ten;
}

// std::clock counts the processor time of the whole process, not the time that passes while it
// waits for a processor.
double seconds(std::clock_t since) { return static_cast<double>(std::clock() - since) / CLOCKS_PER_SEC; }

// Takes the fastest of three runs, since other load can only slow a run down. The start value of
// 1e9 seconds lies above any real run. No SValue is passed in here, while BM_Decode passes one, so
// the ratio of BM_Decode need not be 1.
double decodeSeconds(const std::string& text) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        std::clock_t t0 = std::clock();
        int line = 0;
        benchmark::DoNotOptimize(tomlsplice::decodeTOML(text, nullptr, &line));
        best = std::min(best, seconds(t0));
    }
    return best;
}

// Measures the baseline before the loop, then adds up the CPU time of each op itself, because the
// counter needs it in seconds. For example, 0.9 s over 30 iterations is 0.03 s a call, and with a
// baseline of 0.02 s x_decode is 1.5. Whatever op creates is destroyed before it returns, so that
// cost is included.
template <class F>
void run(benchmark::State& state, F&& op) {
    const std::string& text = doc(static_cast<size_t>(state.range(0)));
    double base = decodeSeconds(text);
    double total = 0;
    for (auto _ : state) {
        std::clock_t t0 = std::clock();
        op(text);
        total += seconds(t0);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["x_decode"] = total / static_cast<double>(state.iterations()) / base;
}

void BM_Decode(benchmark::State& state) {
    run(state, [](const std::string& t) {
        tomlsplice::SValue v;
        int line = 0;
        benchmark::DoNotOptimize(tomlsplice::decodeTOML(t, &v, &line));
    });
}

void BM_Leaves(benchmark::State& state) {
    run(state, [](const std::string& t) { benchmark::DoNotOptimize(tomlsplice::Leaves(t)); });
}

// The command-line jobs: read one value, and write one value of a document
// parsed for editing (goals: 1.5 and 2.5 toml++ parses).
void BM_Get(benchmark::State& state) {
    run(state, [](const std::string& t) {
        auto d = tomlsplice::Document::Parse(t, {.purpose = editkit::Purpose::read});
        if (!d.ok()) std::abort();
        auto f = d.value().Lookup({"service_100", "host"});
        // A path that is not found must not pass as a fast lookup, so anything but a scalar stops
        // the program.
        if (!f.ok() || f.value().Kind != tomlsplice::KindScalar) std::abort();
        benchmark::DoNotOptimize(f);
    });
}

void BM_DocumentSet(benchmark::State& state) {
    run(state, [](const std::string& t) {
        // The document is parsed anew in each iteration, so the parse is part of the cost and Set
        // never meets an earlier edit.
        auto d = tomlsplice::Document::Parse(t, {.purpose = editkit::Purpose::edit});
        if (!d.ok()) std::abort();
        auto r = d.value().Set({"service_100", "port"}, int64_t{99999});
        if (!r.ok()) std::abort();
        benchmark::DoNotOptimize(r);
    });
}

void BM_SetInPlace(benchmark::State& state) {
    run(state, [](const std::string& t) {
        // This goes straight from the text to the result, without a Document kept by the caller.
        // The new port has four digits like the old one, 1100, whereas BM_DocumentSet writes five.
        auto r = tomlsplice::Set(t, {"service_100", "port"}, int64_t{9999});
        if (!r.ok()) std::abort();
        benchmark::DoNotOptimize(r);
    });
}

void BM_SetNewKey(benchmark::State& state) {
    run(state, [](const std::string& t) {
        // No section has a key named extra, so this adds one instead of replacing a value.
        auto r = tomlsplice::Set(t, {"service_100", "extra"}, std::string("x"));
        if (!r.ok()) std::abort();
        benchmark::DoNotOptimize(r);
    });
}

void BM_Unset(benchmark::State& state) {
    run(state, [](const std::string& t) {
        // Every section has a ratio, and the text itself stays unchanged, so there is a key to
        // remove each time.
        auto r = tomlsplice::Unset(t, {"service_100", "ratio"});
        if (!r.ok()) std::abort();
        benchmark::DoNotOptimize(r);
    });
}

}  // namespace

// Arg is the size in megabytes, which run() passes to doc().
BENCHMARK(BM_Decode)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Leaves)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Get)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentSet)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetInPlace)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetNewKey)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unset)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
