// windows.h (through win_internal.h) must come before shellapi.h.
#include "platform/win_internal.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include "platform/process.h"

namespace platform {

std::vector<std::string> CommandLineArgs(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide) return argc > 0 && argv ? std::vector<std::string>(argv, argv + argc) : std::vector<std::string>();
    std::vector<std::string> args;
    args.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) args.push_back(narrow(wide[i]));
    ::LocalFree(wide);
    return args;
}

namespace {

UINT previousOutputCP = 0;

void restoreOutputCP() {
    if (previousOutputCP != 0) ::SetConsoleOutputCP(previousOutputCP);
}

}  // namespace

void PrepareStandardStreams() {
    // Text mode would turn every "\n" into "\r\n" and cut input at ^Z; the
    // files and protocols here are bytes.
    (void)::_setmode(_fileno(stdin), _O_BINARY);
    (void)::_setmode(_fileno(stdout), _O_BINARY);
    (void)::_setmode(_fileno(stderr), _O_BINARY);
    const UINT current = ::GetConsoleOutputCP();
    if (current != 0 && current != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) {
        previousOutputCP = current;
        std::atexit(restoreOutputCP);
    }
}

}  // namespace platform
