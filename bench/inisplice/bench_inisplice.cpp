// Every INI operation on files of growing size: each must stay linear in the
// size of the file (the reported complexity should be O(N)).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "inisplice/inisplice.h"

namespace {

using inisplice::Encoding;

// n sections of ten keys, with comments and blank lines; in Windows-1250 the
// values carry accented letters.
std::string sample(int64_t n, bool cp1250) {
    // Section names run from section0 to section(n-1), and each section holds the same key0 to
    // key9. The benchmarks below build their paths from these names, so a change to the naming
    // here must be matched there.
    std::string out = "; generated\r\ntop=1\r\n";
    for (int64_t s = 0; s < n; ++s) {
        out += "\r\n[section" + std::to_string(s) + "]\r\n";
        for (int k = 0; k < 10; ++k) {
            out += "  key" + std::to_string(k) + " = ";
            // The accented bytes are not valid UTF-8: C1, for one, cannot start a sequence there.
            // A C++ hex escape swallows every hex digit after it, so each one here is followed by
            // a space or a letter past f.
            out += cp1250 ? "\xC1rv\xEDzt\xFBr\xF5 t\xFCk\xF6rf\xFAr\xF3g\xE9p " : "value number ";
            out += std::to_string(k) + "\r\n";
        }
        out += "; end of section\r\n";
    }
    return out;
}

// The count is one more than the last index: 64 sections end with section63.
std::string lastSection(int64_t n) { return "section" + std::to_string(n - 1); }

// N is the number of sections, which the file size follows almost in proportion. Complexity()
// needs it to fit the times.
void report(benchmark::State& state, const std::string& data) {
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}

template <class F>
void run(benchmark::State& state, const std::string& data, F&& op) {
    for (auto _ : state) {
        bool ok = op();
        // A failed operation ends the loop, so that its time is not reported as a result.
        if (!ok) {
            state.SkipWithError("operation failed");
            break;
        }
    }
    report(state, data);
}

void BM_Leaves(benchmark::State& state) {
    const std::string data = sample(state.range(0), false);
    run(state, data, [&] {
        auto r = inisplice::Leaves(data, Encoding::Auto);
        benchmark::DoNotOptimize(r);
        return r.ok();
    });
}

void BM_Leaves1250(benchmark::State& state) {
    const std::string data = sample(state.range(0), true);
    run(state, data, [&] {
        auto r = inisplice::Leaves(data, Encoding::Auto);
        benchmark::DoNotOptimize(r);
        return r.ok();
    });
}

// The target is the last key of the last section, so nearly the whole file lies before it. The
// file spells it key9, and the KindScalar check holds only if KEY9 matches it regardless of case.
void BM_Lookup(benchmark::State& state) {
    const std::string data = sample(state.range(0), false);
    const inisplice::Path path{lastSection(state.range(0)), "KEY9"};
    run(state, data, [&] {
        auto r = inisplice::Lookup(data, path, Encoding::Auto);
        benchmark::DoNotOptimize(r);
        return r.ok() && r.value().Kind == editkit::KindScalar;
    });
}

void BM_SetExisting1250(benchmark::State& state) {
    const std::string data = sample(state.range(0), true);
    const inisplice::Path path{lastSection(state.range(0)), "key5"};
    run(state, data, [&] {
        // The new value is UTF-8, where C5 91 is ő, while the file holds that letter as the single
        // byte F5.
        auto r = inisplice::Set(data, path, "\xC5\x91sz", Encoding::Auto);
        benchmark::DoNotOptimize(r);
        return r.ok();
    });
}

void BM_SetNewKey(benchmark::State& state) {
    const std::string data = sample(state.range(0), false);
    // section0 exists but has no such key, so the edit has to add one near the top, with nearly
    // all of the file after it.
    const inisplice::Path path{"section0", "fresh"};
    run(state, data, [&] {
        auto r = inisplice::Set(data, path, "new value", Encoding::Auto);
        benchmark::DoNotOptimize(r);
        return r.ok();
    });
}

void BM_SetNewSection(benchmark::State& state) {
    const std::string data = sample(state.range(0), false);
    // Neither the section nor the key exists yet.
    const inisplice::Path path{"fresh", "key"};
    run(state, data, [&] {
        auto r = inisplice::Set(data, path, "new value", Encoding::Auto);
        benchmark::DoNotOptimize(r);
        return r.ok();
    });
}

void BM_Unset(benchmark::State& state) {
    const std::string data = sample(state.range(0), false);
    // With 64 sections this is lastSection(33), so section32, in the middle of the file. The data
    // is const, so every iteration finds key3 there to remove.
    const inisplice::Path path{lastSection(state.range(0) / 2 + 1), "key3"};
    run(state, data, [&] {
        auto r = inisplice::Unset(data, path, Encoding::Auto);
        benchmark::DoNotOptimize(r);
        return r.ok() && r.value().Removed;
    });
}

// The sizes are 64, 512, 4096 and 32768 sections. The times are fitted to a multiple of N, and the
// RMS row shows how far they stray from it.
#define INI_BENCH(fn) BENCHMARK(fn)->RangeMultiplier(8)->Range(64, 32768)->Complexity(benchmark::oN)

INI_BENCH(BM_Leaves);
INI_BENCH(BM_Leaves1250);
INI_BENCH(BM_Lookup);
INI_BENCH(BM_SetExisting1250);
INI_BENCH(BM_SetNewKey);
INI_BENCH(BM_SetNewSection);
INI_BENCH(BM_Unset);

}  // namespace

BENCHMARK_MAIN();
