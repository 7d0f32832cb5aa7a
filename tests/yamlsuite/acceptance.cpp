// Measures how many single-value writes the brix binary accepts on real YAML
// files, and proves every accepted one against the independent reading. Not
// a test: scripts/yaml-acceptance.sh gathers the files and runs it.
//   yaml_acceptance <brix> <file listing the YAML files, one a line>
// The writes come from the independent reading, not from brix's listing, so
// that what brix cannot list still counts: a new value of its kind for every
// leaf (aliases and merge keys followed), its unset, a new key in every
// mapping that holds a leaf, append and insert in every non-empty list. Large
// files are sampled evenly. Prints the acceptance overall, by operation, by
// construct and by refusal reason, and every wrong write.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "editkit/keypath.h"
#include "support/process.h"
#include "support/yamlmeaning.h"

namespace {

using yamlmeaning::Change;
using yamlmeaning::Node;
using yamlmeaning::Path;
using yamlmeaning::Reading;

// Caps the leaves tried per file. Each leaf costs two runs of the binary, a set and an unset, so a
// file adds at most 120 runs here.
constexpr size_t maxLeaves = 60;
// Applies to mappings and to lists separately: up to 20 new keys, and up to 20 lists with two runs
// each.
constexpr size_t maxCollections = 20;

// One place to write at. The node pointer belongs to the Reading that was walked, so a Target must
// not outlive it. The construct name is worked out during the walk, because whether the place was
// reached through an alias or inside a flow collection cannot be told from the node alone.
struct Target {
    Path path;
    const Node* node;
    std::string construct;
};

bool isBlockScalar(const Node* n) { return n->kind == Node::Kind::Scalar && (n->style == '|' || n->style == '>'); }

// Whether the text of n ends in a block scalar or a value on several lines,
// after which a new key is hard to place.
bool endsInLongValue(const Node* n) {
    if (isBlockScalar(n) || n->multiline) return true;
    // A flow collection ends at its own bracket, so what it holds last does not matter. A scalar
    // that gets this far stands on one line.
    if (n->kind == Node::Kind::Scalar || n->flow || n->children.empty()) return false;
    // Only the last child decides. For a mapping whose last key b holds a mapping ending in a
    // block scalar, the answer is true; with that scalar under an earlier key it is false.
    return endsInLongValue(n->children.back().value);
}

// Collects the places to write at, depth first. Call run() once, then read the three lists;
// neither they nor the visit count are reset. The Reading is held by reference and has to stay
// alive as long as the Walk and its targets.
class Walk {
public:
    explicit Walk(const Reading& r) : r_(r) {}

    std::vector<Target> leaves, maps, lists;

    void run() {
        if (r_.root()) visit(r_.root(), {}, false, false, 0);
    }

    // The construct a write at this place meets first, as the tallies name it.
    std::string construct(const Node* n, bool throughAlias, bool inFlow) const {
        // The order of these tests decides the tally, since the first match wins: a flow list in a
        // two-document stream counts as a multi-document stream. The checks on the whole file come
        // first, then how the place was reached, then the node itself.
        if (r_.documents() > 1) return "multi-document stream";
        if (r_.root()->kind == Node::Kind::Seq) return "root list";
        if (r_.root()->kind == Node::Kind::Scalar) return "root scalar";
        if (throughAlias) return "alias or merge key";
        if (inFlow || n->flow) return "flow collection";
        if (isBlockScalar(n)) return "block scalar";
        if (n->multiline) return "multi-line scalar";
        if (n->anchored || !n->tag.empty()) return "anchor or tag";
        // Reached only for block mappings that none of the earlier cases took. It concerns the key
        // to be added after the last value, not the values already there.
        if (n->kind == Node::Kind::Map && endsInLongValue(n)) return "new key after a block scalar or multi-line value";
        return "plain block";
    }

private:
    // Adds n and what lies below it to the lists. The two flags only ever turn from false to true
    // on the way down, so everything below an alias or a flow collection keeps that mark.
    void visit(const Node* n, const Path& p, bool throughAlias, bool inFlow, int depth) {
        // Aliases are followed, so an anchored subtree is visited again at each use, and nested
        // aliases can multiply the visits. The two limits bound the walk. A subtree beyond them is
        // left out without a message and does not count as tried.
        if (depth > 64 || ++visits_ > 20000) return;
        if (n->kind == Node::Kind::Scalar) {
            leaves.push_back({p, n, construct(n, throughAlias, inFlow)});
            return;
        }
        bool holdsLeaf = false;
        if (n->kind == Node::Kind::Seq) {
            for (size_t i = 0; i < n->children.size(); ++i) {
                const auto& c = n->children[i];
                Path q = p;
                q.push_back(std::to_string(i));
                // Any element will do here, even a nested collection, so each non-empty list
                // becomes a target, while an empty one is left out.
                holdsLeaf = true;
                visit(c.value, q, throughAlias || c.alias, inFlow || n->flow, depth + 1);
            }
            // Added after its children, so inner lists come before the lists around them, and
            // sampling picks from that order.
            if (holdsLeaf) lists.push_back({p, n, construct(n, throughAlias, inFlow)});
            return;
        }
        for (const auto& m : yamlmeaning::members(n)) {
            // A key that is itself a collection cannot be written as a path segment. The merge key
            // is skipped as a key because members() hands out what it brings in as members of
            // their own, flagged throughAlias.
            if (m.key->kind != Node::Kind::Scalar || m.key->canon.rfind("merge", 0) == 0) continue;
            Path q = p;
            q.push_back(m.key->text);
            if (!r_.at(q)) continue;  // a key that occurs twice
            // Unlike for a list, a direct scalar value is needed: a mapping that holds only other
            // collections gets no new key tried, though the mappings inside it may.
            holdsLeaf = holdsLeaf || m.value->kind == Node::Kind::Scalar;
            visit(m.value, q, throughAlias || m.throughAlias, inFlow || n->flow, depth + 1);
        }
        if (holdsLeaf) maps.push_back({p, n, construct(n, throughAlias, inFlow)});
    }

    const Reading& r_;
    // Counts over the whole walk, not per branch, so a wide file is bounded as well as a deep one.
    int visits_ = 0;
};

// Picks at most `most` entries spread evenly, in their old order, and the same ones on each run,
// so that two measurements can be compared.
template <class T>
std::vector<T> sample(const std::vector<T>& all, size_t most) {
    if (all.size() <= most) return all;
    std::vector<T> out;
    // With 150 entries and a limit of 60 the indexes run 0, 2, 5 and so on up to 147. As i stays
    // below most, the index stays below the size.
    for (size_t i = 0; i < most; ++i) out.push_back(all[i * all.size() / most]);
    return out;
}

// A new value of the leaf's kind, as brix's command line is given it.
yamlmeaning::Typed newValue(const Node* n) {
    // The kind stands before the 0x1f separator in canon. Without a separator, find gives npos and
    // the whole string is taken.
    std::string kind = n->canon.substr(0, n->canon.find('\x1f'));
    // Under a tag of the file's own, such as !x, the leaf gets text even if it looks like a
    // number. The standard !! tags keep the typed choice.
    if (n->tag.empty() || n->tag.rfind("!!", 0) == 0) {
        // The second choice is there so that the write changes something: a leaf spelled 42 gets
        // 43, any other integer 42.
        if (kind == "int") return yamlmeaning::typedInt(n->text == "42" ? 43 : 42);
        if (kind == "float") return yamlmeaning::typedFloat(n->text == "2.5" ? 3.5 : 2.5);
        // Turns the value round: a canon that contains "false" gives true, any other gives false.
        if (kind == "bool") return yamlmeaning::typedBool(n->canon.find("false") != std::string::npos);
    }
    // Strings end here, and so do the kinds without a branch above, such as null and timestamp.
    return yamlmeaning::typedText(n->text == "changed value" ? "other value" : "changed value");
}

struct Count {
    int tried = 0;
    int accepted = 0;
};

// Runs the binary on one file after another and adds up the outcomes. Call file() for each input,
// then report() and anyWrong(); the counts run on across files.
class Measure {
public:
    explicit Measure(std::string brix) : brix_(std::move(brix)) {}

    // Reads the file, walks its reading and tries the sampled writes on a copy in a temporary
    // directory, so the measured file itself is never written to. A file that does not parse, or
    // has no root, only raises the unreadable count.
    void file(const std::string& name) {
        std::string original = testsupport::readFile(name);
        Reading before = Reading::Parse(original);
        if (!before.ok() || !before.root()) {
            ++unreadable_;
            return;
        }
        ++files_;
        testsupport::TempDir dir;
        // The work copy keeps a .yml ending and otherwise gets .yaml. The fixed name also lets
        // reason() take the path out of the messages.
        work_ = dir.file(name.size() > 4 && name.substr(name.size() - 4) == ".yml" ? "f.yml" : "f.yaml");
        name_ = name;
        // These pointers refer to locals of this call, so restore() and write() may run only from
        // within it.
        original_ = &original;
        before_ = &before;
        restore();
        // The listing is counted on its own. The writes below go ahead even when it fails, so that
        // files brix cannot list still weigh on the acceptance.
        auto listing = testsupport::runProcess(brix_, {work_});
        if (listing.code == 0) ++listed_;

        Walk w(before);
        w.run();
        for (const auto& t : sample(w.leaves, maxLeaves)) {
            auto v = newValue(t.node);
            write("set", t.construct, {"set", "--", editkit::KeyText(t.path), v.text},
                  Change{Change::Op::Set, t.path, v});
            // The editor keeps list elements by design: their unset is told apart.
            const Node* parent = before.at(Path(t.path.begin(), t.path.end() - (t.path.empty() ? 0 : 1)));
            // A root scalar has an empty path and no parent, so its unset keeps the ordinary
            // label. The label affects only the tally; the change to be checked is the same.
            bool element = !t.path.empty() && parent && parent->kind == Node::Kind::Seq;
            write(element ? "unset of a list element" : "unset", t.construct, {"unset", "--", editkit::KeyText(t.path)},
                  Change{Change::Op::Unset, t.path, {}});
        }
        for (const auto& t : sample(w.maps, maxCollections)) {
            Path p = t.path;
            p.push_back("brix_new_key");
            auto v = yamlmeaning::typedText("new value");
            write("new key", t.construct, {"set", "--", editkit::KeyText(p), v.text}, Change{Change::Op::Set, p, v});
        }
        // The two writes differ in the append flag: the first has to put the item after the last
        // element, the second at index 0, before the first.
        for (const auto& t : sample(w.lists, maxCollections)) {
            auto v = yamlmeaning::typedText("new item");
            write("append", t.construct, {"append", "--", editkit::KeyText(t.path), v.text},
                  Change{Change::Op::Insert, t.path, v, 0, true});
            write("insert", t.construct, {"insert", "--", editkit::KeyText(t.path), "0", v.text},
                  Change{Change::Op::Insert, t.path, v, 0, false});
        }
    }

    void report() const {
        // Gives 0.0 when nothing was tried instead of dividing by zero; 3 of 8 prints as 37.5 %.
        auto pct = [](const Count& c) {
            char b[32];
            std::snprintf(b, sizeof b, "%5.1f %%", c.tried ? 100.0 * c.accepted / c.tried : 0.0);
            return std::string(b);
        };
        std::cout << "files: " << files_ << " read by libyaml (" << unreadable_ << " more are not YAML to it); "
                  << listed_ << " listed by brix\n";
        std::cout << "writes: " << all_.tried << " tried, " << all_.accepted << " accepted: " << pct(all_) << "\n";
        std::cout << "wrong writes: " << wrong_.size() << "; accepted writes beyond the check: " << unknown_ << "\n\n";
        auto table = [&](const char* title, const std::map<std::string, Count>& m) {
            std::cout << title << " (accepted / tried):\n";
            for (const auto& [k, c] : m)
                std::cout << "  " << pct(c) << "  " << c.accepted << " / " << c.tried << "  " << k << "\n";
            std::cout << "\n";
        };
        table("by operation", byOp_);
        table("by construct", byConstruct_);
        std::vector<std::pair<int, std::string>> reasons;
        for (const auto& [k, n] : reasons_) reasons.emplace_back(n, k);
        // Sorting through reverse iterators puts the highest count first. Equal counts fall in
        // reverse order of their text.
        std::sort(reasons.rbegin(), reasons.rend());
        std::cout << "refusals by reason (N stands for numbers):\n";
        for (const auto& [n, k] : reasons) std::cout << "  " << n << "  " << k << "\n";
        for (const auto& w : wrong_) std::cout << "\nWRONG WRITE " << w << "\n";
    }

    bool anyWrong() const { return !wrong_.empty(); }

private:
    // Truncating keeps the tail of a longer earlier text from surviving, and binary mode keeps
    // line endings as they are. The stream closes on return, so the bytes are out before the
    // binary starts.
    void restore() const {
        std::ofstream f(work_, std::ios::binary | std::ios::trunc);
        f << *original_;
    }

    // Tries one write: restore the copy, run the binary, count, then judge the text it left.
    // Restoring each time keeps the writes independent, as every one is checked against the
    // reading of the original text.
    void write(const std::string& op, const std::string& construct, std::vector<std::string> args,
               const Change& change) {
        restore();
        // After this the key stands at args[4], behind the path, --no-backup, the command and --.
        // The refusal and wrong-write messages below rely on that position.
        args.insert(args.begin(), {work_, "--no-backup"});
        auto r = testsupport::runProcess(brix_, args);
        // Indexing creates missing entries, so an operation or construct shows up in its table
        // even if nothing of it is ever accepted.
        Count* counts[] = {&all_, &byOp_[op], &byConstruct_[construct]};
        for (Count* c : counts) ++c->tried;
        // A non-zero exit is a refusal, and its message is tallied. The file is not read back in
        // that case.
        if (r.code != 0) {
            ++reasons_[reason(r.err, args[4])];
            return;
        }
        for (Count* c : counts) ++c->accepted;
        std::string out = testsupport::readFile(work_);
        auto v = yamlmeaning::checkEdit(*before_, Reading::Parse(out), change);
        if (v.is == yamlmeaning::Verdict::Is::Unknown) ++unknown_;
        // An exact write adds nothing beyond the accepted count. A wrong one is kept with at most
        // the first 2000 bytes of the result, to keep the report readable.
        if (v.is == yamlmeaning::Verdict::Is::Wrong)
            wrong_.push_back(name_ + ": " + op + " " + args[4] + ": " + v.detail + "\n--- after ---\n" +
                             out.substr(0, 2000));
    }

    // The first line of the message, without the file, the place it names
    // and numbers.
    std::string reason(const std::string& err, const std::string& key) const {
        std::string s = err.substr(0, err.find('\n'));
        // "…: <place> (12. sor)…": the place is a key path.
        for (size_t at = s.find(". sor)"); at != std::string::npos; at = s.find(". sor)", at + 1)) {
            // Works backwards from the line number: the last " (" before it ends the place, and
            // the last ": " before that starts it. So "x: a.b (12. sor)" becomes "x: <hely> (12.
            // sor)".
            size_t open = s.rfind(" (", at);
            size_t from = open == std::string::npos ? std::string::npos : s.rfind(": ", open);
            if (from == std::string::npos) break;
            s.replace(from + 2, open - from - 2, "<hely>");
            // The replacement has shifted the text, so the same mark is looked up again. The loop
            // then goes on behind it and does not handle it twice.
            at = s.find(". sor)", from);
        }
        auto cut = [&](const std::string& what, const std::string& by) {
            for (size_t at; !what.empty() && (at = s.find(what)) != std::string::npos;) s.replace(at, what.size(), by);
        };
        cut(work_, "<fájl>");
        cut(key, "<kulcs>");
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            bool digit = s[i] >= '0' && s[i] <= '9';
            // A run of digits gives a single N, so "(7. sor)" and "(120. sor)" fall under the same
            // reason.
            if (digit && (out.empty() || out.back() != 'N')) out += 'N';
            if (!digit) out += s[i];
        }
        return out;
    }

    std::string brix_;
    std::string work_, name_;
    const std::string* original_ = nullptr;
    const Reading* before_ = nullptr;
    int files_ = 0, unreadable_ = 0, listed_ = 0, unknown_ = 0;
    Count all_;
    std::map<std::string, Count> byOp_, byConstruct_;
    std::map<std::string, int> reasons_;
    std::vector<std::string> wrong_;
};

}  // namespace

// Exits with 2 on wrong usage, 1 if any write was wrong and 0 otherwise. Refusals do not affect
// the status.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: yaml_acceptance <brix> <file listing the YAML files>\n";
        return 2;
    }
    Measure m(argv[1]);
    std::ifstream list(argv[2]);
    int n = 0;
    for (std::string line; std::getline(list, line);) {
        if (line.empty()) continue;
        m.file(line);
        // Goes to stderr so that the report on stdout can be redirected alone. Unreadable files
        // count here too.
        if (++n % 50 == 0) std::cerr << "measured " << n << " files\n";
    }
    m.report();
    return m.anyWrong() ? 1 : 0;
}
