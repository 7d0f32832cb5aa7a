/*
 * Sets the value at a path by planning one edit of the text and applying it. Set checks its input,
 * parses the text and calls setOn, which has planSet walk the tree and choose between replacing a
 * scalar, filling an empty value and adding missing keys. An empty optional from the planning
 * functions means that nothing has to change. setOn applies the edit and passes the new text to
 * proven together with the tree it should yield. The Doc is only read, so offsets and nodes keep
 * referring to the old text throughout.
 */
#include "yamlsplice/set.h"

#include "editkit/keypath.h"
#include "yamlsplice/anchors.h"
#include "yamlsplice/blockscalar.h"
#include "yamlsplice/errors.h"
#include "yamlsplice/flow.h"
#include "yamlsplice/literal.h"
#include "yamlsplice/render.h"
#include "yamlsplice/spans.h"
#include "yamlsplice/stream.h"
#include "yamlsplice/verify.h"
#include "yamlsplice/yamlsplice.h"

namespace yamlsplice {

// key serves only for messages and for the block scalar edit; for a list element or a root scalar
// the callers pass the value itself. inFlow must tell whether the value stands inside a flow
// collection, since it selects both how the span is found and how the text is written.
errs::Result<std::optional<Edit>> replaceScalar(const Doc& d, std::string_view label, const Node* key,
                                                const Node* value, const Generic& v, bool inFlow) {
    std::string where = location(label, key->line);
    // Block scalars need an edit of their own and must be caught before the general scalar branch,
    // which replaces text within one line.
    if (value->isBlockScalar()) {
        if (sameValue(value, v)) return std::optional<Edit>();
        auto e = replaceBlockScalar(d, label, key, value, v);
        if (!e.ok()) return e.error();
        return std::optional<Edit>(std::move(e).value());
    }
    if (value->isScalar() && !value->isEmptyValue()) {
        // Values are compared, not spellings, so setting 16 over 0x10 leaves the text alone.
        if (sameValue(value, v)) return std::optional<Edit>();
        if (value->tagged)
            if (errs::Error err = checkTagFits(value, v, where)) return err;
        Span span;
        if (!(inFlow ? flowScalarSpan(d, value, &span) : wholeScalarSpan(d, value, &span)))
            return errs::Errorf("%w: %s: az érték nem egysoros skalár (több sorra törik)", ErrUnsupported, where);
        // The old quoting is passed on as a preference, so 'a' set to b becomes 'b'. Flow
        // collections have their own renderer because commas and brackets end a plain scalar
        // there.
        auto text = inFlow ? renderFlow(v, styleOf(value)) : render(v, styleOf(value));
        if (!text.ok()) return errs::Errorf("%s: %w", label, text.error());
        return std::optional<Edit>(Edit{span.start, span.end, std::move(text).value()});
    }
    if (value->isEmptyValue()) {
        size_t at = 0;
        if (!colonEnd(d, value, &at))
            return errs::Errorf("%w: %s: az üres érték helye nem azonosítható", ErrUnsupported, where);
        auto text = inFlow ? renderFlow(v, Style::Plain) : render(v, Style::Plain);
        if (!text.ok()) return errs::Errorf("%s: %w", label, text.error());
        // Start and end are equal, so this inserts without removing anything. YAML wants a blank
        // after the colon: a: with nothing behind it becomes a: 5.
        return std::optional<Edit>(Edit{at, at, " " + text.value()});
    }
    return errs::Errorf("%w: %s: %s, nem skalár; egész szekciót nem írok felül", ErrNotScalar, where,
                        kindName(value));
}

// Adds the segments as nested block keys after the 0-based line afterLine, where -1 means the
// start of the text; indent is the column of the first key. There must be at least one segment,
// because the code below may cut a line break off the end of the block.
errs::Result<Edit> insertBlock(const Doc& d, long afterLine, long indent, const Path& segments, const Generic& v,
                               std::string_view label) {
    // Every new level is indented further, so the text grows with the square
    // of the depth; no configuration nests new keys this deep.
    if (segments.size() > static_cast<size_t>(maxLiteralDepth))
        return errs::Errorf("%s: %w: az új kulcs túl mélyen ágyazott (legfeljebb %d új szint)",
                            editkit::ShortLabel(label), ErrUnsupported, maxLiteralDepth);
    auto value = render(v, Style::Plain);
    if (!value.ok()) return errs::Errorf("%s: %w", label, value.error());
    std::string block;
    for (size_t i = 0; i < segments.size(); ++i) {
        auto key = renderKey(segments[i]);
        if (!key.ok()) return key.error();
        // With the segments b and c, indent 2, a unit of 2 and the value 1, the block is "  b:"
        // and then "    c: 1". Only the last level carries the value.
        block.append(static_cast<size_t>(indent) + i * static_cast<size_t>(d.unit), ' ');
        block += key.value();
        block += ':';
        if (i + 1 == segments.size()) block += " " + value.value();
        block += d.eol;
    }
    size_t at = afterLine < 0 ? 0 : d.lines[static_cast<size_t>(afterLine)].full;
    // The line break moves from the end of the block to its front. Adding b: 2 after a final
    // unterminated a: 1 inserts a break and then b: 2; without the move both would land on one
    // line.
    if (afterLine >= 0 && static_cast<size_t>(afterLine) + 1 == d.lines.size() && !d.lines.back().hasNL) {
        // The text ends without a line break and keeps ending so.
        block.resize(block.size() - d.eol.size());
        block.insert(0, d.eol);
    }
    return Edit{at, at, std::move(block)};
}

namespace {

// A new entry of a flow mapping, its missing levels as nested flow mappings.
errs::Result<std::optional<Edit>> addToFlow(const Doc& d, const Node* m, const Path& segments, const Generic& v,
                                           std::string_view label) {
    auto entry = flowEntry(segments, v);
    if (!entry.ok()) return errs::Errorf("%s: %w", label, entry.error());
    // The content holds keys and values in turn, so half its size is the number of entries already
    // there.
    auto e = flowAdd(d, m, m->content().size() / 2, entry.value(), label);
    if (!e.ok()) return e.error();
    return std::optional<Edit>(std::move(e).value());
}

// An empty value inside a flow mapping that becomes a mapping: {a: , b: 1}
// with a.c = 2 reads {a: {c: 2} , b: 1}.
errs::Result<std::optional<Edit>> fillFlowValue(const Doc& d, std::string_view own, const Node* key,
                                               const Node* value, const Path& rest, const Generic& v,
                                               std::string_view label) {
    size_t at = 0;
    if (!colonEnd(d, value, &at))
        return errs::Errorf("%w: %s: az üres érték helye nem azonosítható", ErrUnsupported, location(own, key->line));
    auto entry = flowEntry(rest, v);
    if (!entry.ok()) return errs::Errorf("%s: %w", label, entry.error());
    // flowEntry returns the entry without outer braces, so they are added here. The blank keeps
    // the colon apart from the brace.
    return std::optional<Edit>(Edit{at, at, " {" + entry.value() + "}"});
}

}  // namespace

errs::Result<std::optional<Edit>> planSet(const Doc& d, const Path& path, const Generic& v) {
    std::string label = joinPath(path);
    auto inserted = [](errs::Result<Edit> e) -> errs::Result<std::optional<Edit>> {
        if (!e.ok()) return e.error();
        return std::optional<Edit>(std::move(e).value());
    };
    // Without a root the keys go after the last line, at column 0. If there are no lines at all
    // this passes -1, which insertBlock takes as the start of the text.
    if (!d.root) return inserted(insertBlock(d, static_cast<long>(d.lines.size()) - 1, 0, path, v, label));
    // A root scalar is addressed by the empty path.
    if (path.empty()) return replaceScalar(d, rootLabel, d.root, d.root, v);
    const Node* cur = d.root;
    std::string parent(rootLabel);
    for (size_t i = 0; i < path.size(); ++i) {
        std::string own = prefixLabel(path, i);
        bool last = i + 1 == path.size();
        // The names below the current one; they are needed when an empty value has to become a
        // mapping.
        Path rest(path.begin() + static_cast<long>(i) + 1, path.end());
        // In a mapping, a step without a key means that the name is missing and has to be added.
        auto step = stepDown(cur, path[i], parent, own);
        if (!step.ok()) return step.error();
        const Node* key = step.value().key;
        const Node* value = step.value().value;
        if (cur->isSeq()) {
            if (isStream(cur) && value->isEmptyValue()) return emptyDocument(own, value->line);
            if (value->isEmptyValue())
                return errs::Errorf("%w: %s: üres listaelem (-), kézzel töltsd ki", ErrUnsupported,
                                    location(own, value->line));
            key = value;  // an element stands in for its key in messages and edits
        } else if (errs::Error merged = !key && !last
                                            ? refuseMerged(cur, path[i], location(own, cur->line), "módosítsd")
                                            : errs::Error()) {
            // This check is made only while further names follow. A missing last name is simply
            // added, since that overrides just the one entry.
            return merged;  // an override of a merged section would hide all of it but the new key
        } else if (!key && cur->flow) {
            // path[i] is itself missing, so the new entry starts with it and not with rest.
            return addToFlow(d, cur, Path(path.begin() + static_cast<long>(i), path.end()), v, label);
        } else if (!key) {
            if (errs::Error err = checkTail(d, cur, parent)) return err;
            const Node* first = cur->content().front();
            // The new key lines up with the mapping's first key. Node lines and columns count from
            // 1, while blockEndAt and insertBlock count from 0, hence the subtractions.
            long b = first->column() - 1;
            long e = blockEndAt(d, cur, first->line - 1, b, false);
            return inserted(insertBlock(d, e, b, Path(path.begin() + static_cast<long>(i), path.end()), v, label));
        }
        // The last name always returns here or earlier, so below this point rest is never empty.
        if (last) return replaceScalar(d, own, key, value, v, cur->flow);
        // Only collections are entered. An empty value in a block mapping gets its new keys on the
        // next line, one unit deeper than its key: with a unit of 2, a.c = 2 turns a: into a:
        // followed by "  c: 2". Any other scalar is refused, because adding a key below it would
        // destroy its value.
        if (value->isSeq() || value->isMap()) cur = value;
        else if (value->isEmptyValue() && cur->flow)
            return fillFlowValue(d, own, key, value, rest, v, label);
        else if (value->isEmptyValue() && !cur->isSeq())
            return inserted(insertBlock(d, key->line - 1, key->column() - 1 + d.unit, rest, v, label));
        else if (value->isScalar())
            return errs::Errorf("%w: %s: skalár érték, nem szekció, nem tehető alá kulcs", ErrNotScalar,
                                location(own, key->line));
        else
            return errs::Errorf("%w: %s: váratlan csomópont", ErrUnsupported, location(own, key->line));
        // own is moved from here, after its last use in this round; the next round builds a new
        // one.
        parent = std::move(own);
    }
    return std::optional<Edit>();
}

errs::Result<Outcome> setOn(const Doc& d, const Path& path, const Value& value) {
    // The empty path is meaningful only for a root that is a scalar; otherwise checkPath decides.
    const bool rootScalar = path.empty() && d.root && d.root->isScalar();
    if (!rootScalar)
        if (errs::Error err = checkPath(path)) return err;
    std::string label = rootScalar ? std::string(rootLabel) : joinPath(path);
    auto v = normalize(value);
    if (!v.ok()) return errs::Errorf("%s: %w", label, v.error());
    auto plan = planSet(d, path, v.value());
    if (!plan.ok()) return plan.error();
    // An Outcome without content tells the caller that the text stays as it is.
    if (!plan.value()) return Outcome{};
    const Edit& e = *plan.value();
    std::string out = d.apply(e.start, e.end, e.repl);
    // An edit may also reproduce the old text. The result begins with the byte order mark and body
    // does not, so that part is skipped before comparing.
    if (std::string_view(out).substr(d.bom.size()) == d.body) return Outcome{};
    // The expected tree is built from the old nodes and changed as data, independently of the text
    // edit, so it can serve as a measure for the edited text.
    TTree expected = toTree(d.root);
    expectSet(expected, path, v.value());
    auto o = proven(d, std::move(out), expected, label, false, {Probe{path}});
    // The aliases are looked up in the old tree, and only once the edit has been accepted.
    if (o.ok()) o.value().alsoChanged = aliasPaths(d.root, path);
    return o;
}

errs::Result<std::string> Set(std::string_view data, const Path& path, const Value& value) {
    // The empty path is checked against the root once it is parsed.
    if (!path.empty())
        if (errs::Error err = checkPath(path)) return err;
    // The result serves only as an early check, so that an unusable value is reported before the
    // text is parsed. setOn receives the original value and normalizes it again.
    auto v = normalize(value);
    if (!v.ok()) return errs::Errorf("%s: %w", joinPath(path), v.error());
    auto parsed = parse(data);
    if (!parsed.ok()) return parsed.error();
    auto o = setOn(parsed.value(), path, value);
    if (!o.ok()) return o.error();
    // Nothing changed, so the caller gets a byte-for-byte copy of the input.
    if (!o.value().content) return std::string(data);
    return std::move(*o.value().content);
}

}  // namespace yamlsplice
