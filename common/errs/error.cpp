/*
 * Keeps an error as a shared node that owns the errors it wraps. Copies share the node, so
 * identity is the node itself and two errors of equal text stay different. New, Sentinel, Wrap and
 * Join all build their node in Error::make, Is searches the wrapped errors through detail::walk,
 * and the destructor takes a chain apart with a list of its own.
 */
#include "errs/error.h"

#include <stdexcept>

#include "errs/result.h"

namespace errs {

namespace {
const std::string& emptyText() {
    // Static because text() returns a reference, which must outlive the call.
    static const std::string empty;
    return empty;
}
const std::vector<Error>& emptyList() {
    static const std::vector<Error> empty;
    return empty;
}
}  // namespace

Error::~Error() {
    if (!rep_ || rep_.use_count() != 1) return;
    // The last owner of a chain takes the inner errors it alone owns and frees
    // them one by one, so that a deep chain cannot exhaust the stack.
    std::vector<std::shared_ptr<const Rep>> pending;
    auto detachChildren = [&pending](const std::shared_ptr<const Rep>& rep) {
        // Safe: every Rep is created non-const and is owned only by us here.
        auto& inner = const_cast<Rep&>(*rep).wrapped;
        // An inner error that someone else also holds stays in place, and clear() merely drops one
        // count of it. A moved-out one is left nil, so its destructor returns at once.
        for (auto& e : inner)
            if (e.rep_ && e.rep_.use_count() == 1) pending.push_back(std::move(e.rep_));
        inner.clear();
    };
    detachChildren(rep_);
    // Comes after the detaching: the node now wraps nothing, so freeing it starts no nested
    // destruction.
    rep_.reset();
    while (!pending.empty()) {
        std::shared_ptr<const Rep> rep = std::move(pending.back());
        pending.pop_back();
        detachChildren(rep);
    }
}

const std::string& Error::text() const { return rep_ ? rep_->text : emptyText(); }

const std::vector<Error>& Error::wrapped() const { return rep_ ? rep_->wrapped : emptyList(); }

Error Error::make(std::string text, std::vector<Error> wrapped, std::shared_ptr<const void> record,
                  std::type_index recordType) {
    Error e;
    auto rep = std::make_shared<Rep>();
    rep->text = std::move(text);
    // Nil entries are dropped here, so wrapped() holds none.
    for (auto& w : wrapped)
        if (w) rep->wrapped.push_back(std::move(w));
    rep->record = std::move(record);
    rep->recordType = recordType;
    e.rep_ = std::move(rep);
    return e;
}

Error New(std::string text) { return Error::make(std::move(text), {}); }

Error Sentinel(std::string text, const Error& kind) { return Error::make(std::move(text), {kind}); }

Error Wrap(std::string text, std::vector<Error> wrapped) {
    return Error::make(std::move(text), std::move(wrapped));
}

bool Is(const Error& err, const Error& target) {
    // A nil target matches only a nil err, since walk visits no nil errors.
    if (!target) return !err;
    return detail::walk(err, [&](const Error& e) { return e.same(target); });
}

Error Join(const std::vector<Error>& list) {
    std::string text;
    std::vector<Error> kept;
    for (const auto& e : list) {
        if (!e) continue;
        if (!kept.empty()) text += '\n';
        text += e.text();
        kept.push_back(e);
    }
    if (kept.empty()) return Error();
    // Even a single kept error gets a new node; Is still finds the original inside it.
    return Wrap(std::move(text), std::move(kept));
}

void valueOfError(const Error& err) {
    throw std::logic_error("egy sikertelen művelet eredményét olvasták: " + err.text());
}

}  // namespace errs
