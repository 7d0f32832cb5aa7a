// The framing of the stdio transport: one message per line, in and out.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "errs/errs.h"

namespace mcp {

struct InputLine {
    std::string text;      // without the line break (a "\r" before it is dropped too)
    bool tooLong = false;  // the line passed the length limit; text is empty
};

class LineInput {
public:
    virtual ~LineInput() = default;
    // The next line; nullopt when the input has ended.
    virtual std::optional<InputLine> ReadLine() = 0;
    // Why the input ended, when it was not a plain end of input.
    virtual errs::Error Failure() const { return {}; }
};

class LineOutput {
public:
    virtual ~LineOutput() = default;
    // Writes line and a line break at once, unbuffered. The server never
    // overlaps two calls, so an output needs no lock of its own.
    virtual errs::Error WriteLine(std::string_view line) = 0;
};

// Cuts a stream of byte chunks into lines. A last line without a line break
// still counts; a line longer than maxLine is skipped and reported as too long.
class ChunkedLineInput : public LineInput {
public:
    // read fills the buffer with up to size bytes; 0 means the end.
    using ReadChunk = std::function<errs::Result<size_t>(char* buf, size_t size)>;

    explicit ChunkedLineInput(ReadChunk read, size_t maxLine = size_t{64} << 20);
    std::optional<InputLine> ReadLine() override;
    errs::Error Failure() const override { return failure_; }

private:
    bool fill();

    ReadChunk read_;
    size_t maxLine_;
    std::string buffer_;
    size_t start_ = 0;
    bool ended_ = false;
    errs::Error failure_;
};

// The process's standard input and output.
class StdinLineInput : public ChunkedLineInput {
public:
    StdinLineInput();
};

class StdoutLineOutput : public LineOutput {
public:
    errs::Error WriteLine(std::string_view line) override;

private:
    std::string buffer_;
};

}  // namespace mcp
