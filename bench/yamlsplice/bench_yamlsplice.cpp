// Throughput of the YAML editor on generated configuration files of 1 MB and
// 10 MB, next to a plain libyaml event scan of the same bytes: an edit should
// cost no more than about ten such scans.
#include <benchmark/benchmark.h>
#include <yaml.h>

#include <string>

#include "yamlsplice/document.h"
#include "yamlsplice/leaves.h"
#include "yamlsplice/yamlsplice.h"

namespace {

// Services with quoted and plain scalars, comments, a list of texts and a
// list of mappings; the last section is the one the edits touch.
std::string generate(size_t bytes) {
    std::string out = "# generated\nversion: 3\nservices:\n";
    for (size_t i = 0; out.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        out += "  svc" + n + ":\n";
        out += "    name: \"service-" + n + "\"  # display name\n";
        out += "    path: 'C:\\srv\\" + n + "\\bin'\n";
        out += "    port: " + std::to_string(8000 + i % 1000) + "\n";
        out += "    enabled: " + std::string(i % 2 ? "true" : "false") + "\n";
        out += "    tags:\n      - web\n      - edge\n";
        out += "    env:\n      - name: LEVEL\n        value: debug\n";
    }
    out += "last:\n  port: 1\n  hosts:\n    - a\n    - b\n";
    return out;
}

const std::string& sample(int64_t megabytes) {
    static const std::string one = generate(1 << 20);
    static const std::string ten = generate(10 << 20);
    return megabytes == 1 ? one : ten;
}

void report(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

// The unit of cost: libyaml's parser events over the whole text, nothing kept.
void BM_LibyamlEvents(benchmark::State& state) {
    const std::string& s = sample(state.range(0));
    for (auto _ : state) {
        yaml_parser_t p;
        yaml_parser_initialize(&p);
        yaml_parser_set_input_string(&p, reinterpret_cast<const unsigned char*>(s.data()), s.size());
        yaml_event_t e;
        bool done = false;
        while (!done) {
            if (!yaml_parser_parse(&p, &e)) {
                state.SkipWithError("libyaml failed");
                break;
            }
            done = e.type == YAML_STREAM_END_EVENT;
            yaml_event_delete(&e);
        }
        yaml_parser_delete(&p);
    }
    report(state, s.size());
}

template <class Op>
void run(benchmark::State& state, Op op) {
    const std::string& s = sample(state.range(0));
    for (auto _ : state) {
        auto r = op(s);
        if (!r.ok()) state.SkipWithError(r.error().text().c_str());
        benchmark::DoNotOptimize(r);
    }
    report(state, s.size());
}

void BM_Parse(benchmark::State& state) {
    run(state, [](const std::string& s) { return yamlsplice::parse(s); });
}

// The leaves Set can replace.
void BM_Leaves(benchmark::State& state) {
    run(state, [](const std::string& s) { return yamlsplice::settableLeaves(s); });
}

// What a listing reads: the document parsed once, then every leaf with list
// elements and alias expansions, a secret test asked about the anchors.
void BM_Listing(benchmark::State& state) {
    run(state, [](const std::string& s) -> errs::Result<std::vector<yamlsplice::Leaf>> {
        auto d = yamlsplice::Document::Parse(s);
        if (!d.ok()) return d.error();
        return d.value().Leaves([](const yamlsplice::Path& p) { return !p.empty() && p.back() == "pw"; });
    });
}

// A lookup of one key of every service, as short-key resolution does.
void BM_Lookups(benchmark::State& state) {
    run(state, [](const std::string& s) -> errs::Result<size_t> {
        auto d = yamlsplice::Document::Parse(s);
        if (!d.ok()) return d.error();
        size_t found = 0;
        for (;; ++found) {
            auto f = d.value().Lookup({"services", "svc" + std::to_string(found), "port"});
            if (!f.ok()) return f.error();
            if (f.value().Kind == yamlsplice::KindNone) return found;
        }
    });
}

void BM_SetReplace(benchmark::State& state) {
    run(state, [](const std::string& s) { return yamlsplice::Set(s, {"services", "svc7", "port"}, 9999); });
}

void BM_SetNewKey(benchmark::State& state) {
    run(state, [](const std::string& s) { return yamlsplice::Set(s, {"last", "new", "deep"}, "x"); });
}

void BM_Unset(benchmark::State& state) {
    run(state, [](const std::string& s) { return yamlsplice::Unset(s, {"last", "port"}); });
}

void BM_Append(benchmark::State& state) {
    run(state, [](const std::string& s) {
        return yamlsplice::Insert(s, {"services", "svc3", "env"}, 0, true,
                                  yamlsplice::Value(yamlsplice::Raw{R"({"name": "X", "value": "y"})"}));
    });
}

}  // namespace

BENCHMARK(BM_LibyamlEvents)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Leaves)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Listing)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lookups)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetReplace)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetNewKey)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unset)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Append)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
