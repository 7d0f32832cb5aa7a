// The edit core's operations (list, get, set, append) on generated 1 MB and
// 10 MB files, each run as a front end runs it: the document built from the
// bytes (FromBytes), then one operation. Every benchmark reports its CPU time
// per call as a multiple of one plain parse of the same bytes: x_parse for
// nlohmann (JSON) or the format's own decoder, x_leaves for the format
// editor's Leaves. CPU time, because the machines running it are shared.
//
// The JSON file holds one settings.port outside arrays and a port in each of
// the first 10,000 elements of items, so that the short key port has 10,000
// candidates inside arrays and one match.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "edit/doc.h"
#include "edit/output.h"
#include "edit/resolve.h"
#include "edit/write.h"
#include "inisplice/inisplice.h"
#include "jsonsplice/jsonsplice.h"
#include "tomlsplice/semantic.h"
#include "tomlsplice/tomlsplice.h"

namespace {

constexpr size_t kArrayCandidates = 10000;

std::string makeJSON(size_t bytes) {
    std::string s = "{\n  \"version\": 3,\n  \"settings\": {\n    \"port\": 8080,\n    \"name\": \"bench\"\n  },\n"
                    "  \"items\": [\n";
    for (size_t i = 0; s.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        if (i > 0) s += ",\n";
        s += "    {\"name\": \"item-" + n + "\", ";
        s += i < kArrayCandidates ? "\"port\": " : "\"listen\": ";
        s += std::to_string(1000 + i % 50000) + ", \"on\": true, \"tags\": [\"a\", \"b\"], \"env\": {\"LEVEL\": \"x\"}}";
    }
    s += "\n  ],\n  \"list\": [1, 2, 3]\n}\n";
    return s;
}

// Sections with a port each (the first 10,000 in an array of tables) and one
// settings.port.
std::string makeTOML(size_t bytes) {
    std::string s = "version = 3\nlist = [1, 2, 3]\n\n[settings]\nport = 8080\nname = \"bench\"\n\n";
    for (size_t i = 0; s.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        s += "[[items]]\nname = \"item-" + n + "\"\n";
        s += (i < kArrayCandidates ? "port = " : "listen = ") + std::to_string(1000 + i % 50000) + "\n";
        s += "on = true\ntags = [\"a\", \"b\"]\n\n";
    }
    return s;
}

// INI has no arrays: one section per item; settings.port is the only port.
std::string makeINI(size_t bytes) {
    std::string s = "; generated\n[settings]\nport=8080\nname=bench\n\n";
    for (size_t i = 0; s.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        s += "[item-" + n + "]\nname=item " + n + "\nlisten=" + std::to_string(1000 + i % 50000) +
             "\non=true\npath=C:\\srv\\" + n + "\n\n";
    }
    return s;
}

// Index-like keys below distinct names, so that every candidate of the short
// key x has a prefix of its own to probe for a sequence: m.kN.0.x in JSON
// and TOML, sN.0 in INI (short key 0). The short keys are ambiguous.
std::string makeIndexLike(const std::string& format, size_t bytes) {
    std::string s = format == "json" ? "{\"m\": {\n" : "";
    for (size_t i = 0; s.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        if (format == "json") s += std::string(i ? ",\n" : "") + "  \"k" + n + "\": {\"0\": {\"x\": " + n + "}}";
        else if (format == "toml") s += "[m.k" + n + ".0]\nx = " + n + "\n";
        else s += "[s" + n + "]\n0=" + n + "\n";
    }
    if (format == "json") s += "\n}}\n";
    return s;
}

const std::string& sample(const std::string& format, int64_t mb) {
    static std::map<std::pair<std::string, int64_t>, std::string> cache;
    auto& s = cache[{format, mb}];
    if (s.empty()) {
        size_t bytes = static_cast<size_t>(mb) << 20;
        if (format.rfind("indexlike-", 0) == 0) s = makeIndexLike(format.substr(10), bytes);
        else s = format == "json" ? makeJSON(bytes) : format == "toml" ? makeTOML(bytes) : makeINI(bytes);
    }
    return s;
}

double seconds(std::clock_t since) { return static_cast<double>(std::clock() - since) / CLOCKS_PER_SEC; }

double best(const std::function<void()>& op) {
    double b = 1e9;
    for (int i = 0; i < 3; ++i) {
        std::clock_t t0 = std::clock();
        op();
        b = std::min(b, seconds(t0));
    }
    return b;
}

struct Baselines {
    double parse = 0;   // nlohmann parse (JSON) or the format's plain decode
    double leaves = 0;  // the format editor's Leaves
};

const Baselines& baselines(const std::string& name, int64_t mb) {
    static std::map<std::pair<std::string, int64_t>, Baselines> cache;
    auto it = cache.find({name, mb});
    if (it != cache.end()) return it->second;
    const std::string& text = sample(name, mb);
    const std::string format = name.rfind("indexlike-", 0) == 0 ? name.substr(10) : name;
    Baselines b;
    if (format == "json") {
        b.parse = best([&] { benchmark::DoNotOptimize(nlohmann::json::parse(text)); });
        b.leaves = best([&] { benchmark::DoNotOptimize(jsonsplice::Leaves(text)); });
    } else if (format == "toml") {
        b.parse = best([&] {
            tomlsplice::SValue v;
            int line = 0;
            benchmark::DoNotOptimize(tomlsplice::decodeTOML(text, &v, &line));
        });
        b.leaves = best([&] { benchmark::DoNotOptimize(tomlsplice::Leaves(text)); });
    } else {
        b.leaves = best([&] { benchmark::DoNotOptimize(inisplice::Leaves(text, inisplice::Encoding::Auto)); });
        b.parse = b.leaves;  // INI has no reader of its own besides the editor
    }
    return cache.emplace(std::make_pair(name, mb), b).first->second;
}

edit::BackendPtr backendFor(std::string format) {
    if (format.rfind("indexlike-", 0) == 0) format = format.substr(10);
    if (format == "json") return edit::newJSONBackend();
    if (format == "toml") return edit::newTOMLBackend();
    return edit::newINIBackend(inisplice::Encoding::Auto);
}

edit::Doc load(const std::string& format, const std::string& text) {
    auto d = edit::FromBytes("bench", text, true, backendFor(format));
    if (!d.ok()) {
        std::fprintf(stderr, "%s\n", d.error().text().c_str());
        std::abort();
    }
    return std::move(d).value();
}

// Runs op on a document loaded afresh each iteration, as one command would.
template <class Op>
void run(benchmark::State& state, const std::string& format, Op op) {
    const int64_t mb = state.range(0);
    const std::string& text = sample(format, mb);
    const Baselines& base = baselines(format, mb);
    double total = 0;
    for (auto _ : state) {
        std::clock_t t0 = std::clock();
        edit::Doc d = load(format, text);
        if (!op(d)) {
            state.SkipWithError("the operation failed");
            return;
        }
        total += seconds(t0);
    }
    const double per = total / static_cast<double>(state.iterations());
    auto leaves = load(format, text).Leaves();
    state.counters["leaves"] = leaves.ok() ? static_cast<double>(leaves.value().size()) : 0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["x_parse"] = per / base.parse;
    state.counters["x_leaves"] = per / base.leaves;
}

template <class T>
bool check(const errs::Result<T>& r) {
    if (!r.ok()) std::fprintf(stderr, "%s\n", r.error().text().c_str());
    benchmark::DoNotOptimize(r);
    return r.ok();
}

void BM_Parse(benchmark::State& state, const std::string& format) {
    const std::string& text = sample(format, state.range(0));
    const Baselines& base = baselines(format, state.range(0));
    double total = 0;
    for (auto _ : state) {
        std::clock_t t0 = std::clock();
        if (format == "json") {
            benchmark::DoNotOptimize(nlohmann::json::parse(text));
        } else if (format == "toml") {
            tomlsplice::SValue v;
            int line = 0;
            benchmark::DoNotOptimize(tomlsplice::decodeTOML(text, &v, &line));
        } else {
            benchmark::DoNotOptimize(inisplice::Leaves(text, inisplice::Encoding::Auto));
        }
        total += seconds(t0);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["x_parse"] = total / static_cast<double>(state.iterations()) / base.parse;
}

void BM_Load(benchmark::State& state, const std::string& format) {
    run(state, format, [](const edit::Doc& d) { return d.model != nullptr; });
}

void BM_ListAll(benchmark::State& state, const std::string& format) {
    run(state, format, [](const edit::Doc& d) {
        auto leaves = edit::List(d, {});
        if (!leaves.ok()) return false;
        std::string out = edit::FormatEntries(leaves.value(), false);
        benchmark::DoNotOptimize(out);
        return !out.empty();
    });
}

void BM_GetFull(benchmark::State& state, const std::string& format) {
    run(state, format, [](const edit::Doc& d) { return check(edit::Get(d, "settings.port")); });
}

// JSON and TOML: 10,000 candidates inside arrays and one outside.
void BM_GetShort(benchmark::State& state, const std::string& format) {
    run(state, format, [](const edit::Doc& d) { return check(edit::Get(d, "port")); });
}

// The listing of a mapping with most of the file below it.
void BM_GetItems(benchmark::State& state, const std::string& format) {
    run(state, format, [](const edit::Doc& d) { return check(edit::Get(d, "items")); });
}

void BM_SetFull(benchmark::State& state, const std::string& format) {
    run(state, format, [](const edit::Doc& d) { return check(edit::Set(d, "settings.port", "9090", "", false)); });
}

void BM_SetShort(benchmark::State& state, const std::string& format) {
    run(state, format, [](const edit::Doc& d) { return check(edit::Set(d, "port", "9090", "", false)); });
}

void BM_SetInArray(benchmark::State& state, const std::string& format) {
    run(state, format, [](const edit::Doc& d) { return check(edit::Set(d, "items.5000.port", "9090", "", false)); });
}

void BM_Append(benchmark::State& state, const std::string& format) {
    run(state, format, [](const edit::Doc& d) { return check(edit::addElem(d, "list", "4", "", false, 0, true)); });
}

void BM_Unset(benchmark::State& state, const std::string& format) {
    run(state, format, [](const edit::Doc& d) { return check(edit::Unset(d, "settings.name")); });
}

// A short key whose candidates each need a probe of their own prefix; the
// resolution ends as ambiguous.
void BM_ResolveIndexLike(benchmark::State& state, const std::string& format) {
    const std::string key = format == "indexlike-ini" ? "0" : "x";
    run(state, format, [&](const edit::Doc& d) {
        auto t = edit::Resolve(d, key);
        return !t.ok() && errs::As<edit::AmbiguousError>(t.error()) != nullptr;
    });
}

}  // namespace

#define EDIT_BENCH(fn, format) \
    BENCHMARK_CAPTURE(fn, format, std::string(#format))->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)

EDIT_BENCH(BM_Parse, json);
EDIT_BENCH(BM_Load, json);
EDIT_BENCH(BM_ListAll, json);
EDIT_BENCH(BM_GetFull, json);
EDIT_BENCH(BM_GetShort, json);
EDIT_BENCH(BM_GetItems, json);
EDIT_BENCH(BM_SetFull, json);
EDIT_BENCH(BM_SetShort, json);
EDIT_BENCH(BM_SetInArray, json);
EDIT_BENCH(BM_Append, json);
EDIT_BENCH(BM_Unset, json);

EDIT_BENCH(BM_Parse, toml);
EDIT_BENCH(BM_Load, toml);
EDIT_BENCH(BM_ListAll, toml);
EDIT_BENCH(BM_GetFull, toml);
EDIT_BENCH(BM_GetShort, toml);
EDIT_BENCH(BM_SetFull, toml);
EDIT_BENCH(BM_SetShort, toml);
EDIT_BENCH(BM_SetInArray, toml);
EDIT_BENCH(BM_Unset, toml);

EDIT_BENCH(BM_Parse, ini);
EDIT_BENCH(BM_Load, ini);
EDIT_BENCH(BM_ListAll, ini);
EDIT_BENCH(BM_GetFull, ini);
EDIT_BENCH(BM_GetShort, ini);
EDIT_BENCH(BM_SetFull, ini);
EDIT_BENCH(BM_SetShort, ini);
EDIT_BENCH(BM_Unset, ini);

BENCHMARK_CAPTURE(BM_ResolveIndexLike, json, std::string("indexlike-json"))->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ResolveIndexLike, toml, std::string("indexlike-toml"))->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ResolveIndexLike, ini, std::string("indexlike-ini"))->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
