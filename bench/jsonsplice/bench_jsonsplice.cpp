// Throughput of the JSON editor on generated configuration files of 1 MB and
// 10 MB, next to a plain nlohmann/json parse of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "jsonsplice/document.h"
#include "jsonsplice/jsonsplice.h"

namespace {

// A two-space indented object holding an array of service entries, each with
// strings (some escaped), numbers, bools, a short array and a nested object.
std::string generate(size_t bytes) {
    std::string out = "{\n  \"version\": 3,\n  \"services\": [\n";
    // The size is checked once per entry, so the text passes the wanted size by at most one entry
    // and the closing lines.
    for (size_t i = 0; out.size() < bytes; ++i) {
        // The comma goes before every entry but the first, because JSON allows none after the
        // last.
        if (i > 0) out += ",\n";
        const std::string n = std::to_string(i);
        out += "    {\n";
        out += "      \"name\": \"service-" + n + "\",\n";
        // Escaped twice, for C++ and for JSON: the file holds C:\\srv\\0\\bin, which decodes to
        // C:\srv\0\bin.
        out += "      \"path\": \"C:\\\\srv\\\\" + n + "\\\\bin\",\n";
        out += "      \"port\": " + std::to_string(8000 + i % 1000) + ",\n";
        // The index becomes the fraction, so entry 12 has 0.12.
        out += "      \"ratio\": 0." + n + ",\n";
        out += "      \"enabled\": " + std::string(i % 2 ? "true" : "false") + ",\n";
        out += "      \"tags\": [\"web\", \"edge\", null],\n";
        out += "      \"env\": {\n        \"LEVEL\": \"debug\",\n        \"ÁRVÍZTŰRŐ\": \"tükörfúrógép\"\n      }\n";
        out += "    }";
    }
    out += "\n  ],\n  \"last\": 0\n}\n";
    return out;
}

// The first call builds both texts, whichever size it asks for, and any argument other than 1 gets
// the larger one. Callers fetch their text before the timed loop, so generating it is not
// measured.
const std::string& sample(int64_t megabytes) {
    static const std::string one = generate(1 << 20);
    static const std::string ten = generate(10 << 20);
    return megabytes == 1 ? one : ten;
}

void report(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void BM_NlohmannParse(benchmark::State& state) {
    const std::string& s = sample(state.range(0));
    // The parsed value is a temporary, so freeing it counts in the time as well.
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(s));
    report(state, s.size());
}

// Measures the parse alone, without collecting leaves or editing, for comparison with BM_Leaves
// and BM_Set.
void BM_Scan(benchmark::State& state) {
    const std::string& s = sample(state.range(0));
    for (auto _ : state) {
        auto doc = jsonsplice::parse(s);
        if (!doc.ok()) state.SkipWithError(doc.error().text().c_str());
        benchmark::DoNotOptimize(doc);
    }
    report(state, s.size());
}

void BM_Leaves(benchmark::State& state) {
    const std::string& s = sample(state.range(0));
    for (auto _ : state) {
        auto leaves = jsonsplice::Leaves(s);
        if (!leaves.ok()) state.SkipWithError(leaves.error().text().c_str());
        benchmark::DoNotOptimize(leaves);
    }
    report(state, s.size());
}

// One edit in the middle of the file, with its proof.
void BM_Set(benchmark::State& state) {
    const std::string& s = sample(state.range(0));
    auto leaves = jsonsplice::Leaves(s);
    // The path is picked once, outside the timed loop, and copied out of the list: of 9 leaves it
    // would be the one at index 4. value() is used without a check, so the generated text has to
    // parse.
    const jsonsplice::Path path = leaves.value()[leaves.value().size() / 2].Path;
    for (auto _ : state) {
        // Each call starts again from the unchanged text, so edits do not pile up from one
        // iteration to the next.
        auto out = jsonsplice::Set(s, path, std::string("changed"));
        if (!out.ok()) state.SkipWithError(out.error().text().c_str());
        benchmark::DoNotOptimize(out);
    }
    report(state, s.size());
}

}  // namespace

// Arg is the size in megabytes that sample() receives.
BENCHMARK(BM_NlohmannParse)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Leaves)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Set)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
