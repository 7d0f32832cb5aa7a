/*
 * Picks the way out by what the stream is attached to: a console gets UTF-16 text, a pipe or file
 * the bytes themselves. Each call asks for the standard handle afresh, and both ways out loop,
 * taking off what was accepted, until nothing is left or a call fails. Input is one ReadFile.
 */
#include <algorithm>

#include "platform/oserror.h"
#include "platform/stdio.h"
#include "platform/win_internal.h"

namespace platform {

namespace {

bool isConsole(HANDLE h) {
    DWORD mode = 0;
    return ::GetConsoleMode(h, &mode) != 0;
}

// A console shows UTF-16, whatever its code page: accents come out right only
// this way. Pipes and files get the UTF-8 bytes as they are.
errs::Error writeConsole(HANDLE h, const char* name, std::string_view data) {
    auto wide = widen(data);
    // Text that widen refuses is still written, one UTF-16 unit for each byte.
    std::wstring text = wide ? std::move(*wide) : std::wstring(data.begin(), data.end());
    std::wstring_view rest = text;
    while (!rest.empty()) {
        // 20000 units go in pieces of at most 8192, so in three calls at the least.
        DWORD want = static_cast<DWORD>(std::min<size_t>(rest.size(), 8192));
        DWORD put = 0;
        if (!::WriteConsoleW(h, rest.data(), want, &put, nullptr)) return lastError("write", name);
        rest.remove_prefix(put);
    }
    return {};
}

errs::Error writeAll(DWORD which, const char* name, std::string_view data) {
    HANDLE h = ::GetStdHandle(which);
    if (h == INVALID_HANDLE_VALUE || h == nullptr) return osError("write", name, ERROR_INVALID_HANDLE);
    if (isConsole(h)) return writeConsole(h, name, data);
    while (!data.empty()) {
        // The cap comes before the cast, so a size over 32 bits is not cut down by DWORD.
        DWORD want = static_cast<DWORD>(std::min<size_t>(data.size(), DWORD{1} << 30));
        DWORD put = 0;
        if (!::WriteFile(h, data.data(), want, &put, nullptr)) return lastError("write", name);
        data.remove_prefix(put);
    }
    return {};
}

}  // namespace

errs::Result<size_t> ReadStandardInput(char* buf, size_t size) {
    HANDLE h = ::GetStdHandle(STD_INPUT_HANDLE);
    // No input stream reads as an end, whereas writeAll makes a missing handle an error.
    if (h == INVALID_HANDLE_VALUE || h == nullptr) return size_t{0};
    DWORD got = 0;
    DWORD want = static_cast<DWORD>(std::min<size_t>(size, DWORD{1} << 30));
    if (::ReadFile(h, buf, want, &got, nullptr)) return static_cast<size_t>(got);
    // The writer's end closed: that is the end of the input.
    if (::GetLastError() == ERROR_BROKEN_PIPE) return size_t{0};
    return lastError("read", "stdin");
}

errs::Error WriteStandardOutput(std::string_view data) { return writeAll(STD_OUTPUT_HANDLE, "stdout", data); }

errs::Error WriteStandardError(std::string_view data) { return writeAll(STD_ERROR_HANDLE, "stderr", data); }

}  // namespace platform
