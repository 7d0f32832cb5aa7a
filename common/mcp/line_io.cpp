/*
 * Frames messages as lines over raw byte streams. ReadLine looks for a line break in buffer_,
 * whose unread part begins at start_, and calls fill for another chunk when there is none. The
 * first empty or failed read ends the input for good, and Failure tells the two apart.
 */
#include "mcp/line_io.h"

#include "platform/stdio.h"

namespace mcp {

namespace {
constexpr size_t kChunk = 64 * 1024;
}

ChunkedLineInput::ChunkedLineInput(ReadChunk read, size_t maxLine) : read_(std::move(read)), maxLine_(maxLine) {}

bool ChunkedLineInput::fill() {
    if (ended_) return false;
    // Dropping the consumed lines keeps the buffer from growing with the stream, but it shifts
    // every offset into buffer_ that a caller holds.
    if (start_ > 0) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    size_t old = buffer_.size();
    buffer_.resize(old + kChunk);
    auto n = read_(buffer_.data() + old, kChunk);
    // The bytes that were not filled are cut off again; an unfinished line before them stays and
    // ReadLine still delivers it.
    if (!n.ok() || *n == 0) {
        buffer_.resize(old);
        ended_ = true;
        if (!n.ok()) failure_ = n.error();
        return false;
    }
    buffer_.resize(old + *n);
    return true;
}

std::optional<InputLine> ChunkedLineInput::ReadLine() {
    size_t scanned = start_;
    bool skipping = false;  // inside a line that passed the limit
    for (;;) {
        size_t nl = buffer_.find('\n', scanned);
        if (nl != std::string::npos) {
            InputLine line;
            // The limit counts a "\r" too: with maxLine 4, "abcd\r\n" has 5 bytes before the break
            // and is too long.
            if (skipping || nl - start_ > maxLine_) {
                line.tooLong = true;
            } else {
                size_t end = nl;
                if (end > start_ && buffer_[end - 1] == '\r') --end;
                line.text.assign(buffer_, start_, end - start_);
            }
            start_ = nl + 1;
            return line;
        }
        // Throwing the bytes away bounds the memory an endless line can take; skipping remembers
        // that the next break only ends that line.
        if (buffer_.size() - start_ > maxLine_) {
            skipping = true;
            buffer_.clear();
            start_ = 0;
        }
        size_t seen = buffer_.size() - start_;  // bytes of this line already searched
        if (!fill()) {
            if (skipping) return InputLine{{}, true};
            if (start_ == buffer_.size()) return std::nullopt;
            InputLine line;
            line.text.assign(buffer_, start_, std::string::npos);
            if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
            start_ = buffer_.size();
            return line;
        }
        // With start_ 10 and 16 bytes in the buffer, seen is 6; after fill start_ is 0 and the
        // search goes on at 6.
        scanned = start_ + seen;  // fill moved the unread rest to the front
    }
}

StdinLineInput::StdinLineInput()
    : ChunkedLineInput([](char* buf, size_t size) { return platform::ReadStandardInput(buf, size); }) {}

errs::Error StdoutLineOutput::WriteLine(std::string_view line) {
    buffer_.assign(line);
    buffer_.push_back('\n');
    return platform::WriteStandardOutput(buffer_);
}

}  // namespace mcp
