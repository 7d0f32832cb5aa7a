#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "brix/run.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    // Running out of memory, or any other unexpected failure, ends the
    // command with a message and exit code 1, never an abort; files are only
    // written after their content is complete, so nothing is half-done.
    try {
        platform::PrepareStandardStreams();
        std::vector<std::string> args = platform::CommandLineArgs(argc, argv);
        if (!args.empty()) args.erase(args.begin());
        int code = brix::run(args, std::cout, std::cerr);
        std::cout.flush();
        return code;
    } catch (const std::bad_alloc&) {
        std::cerr << "brix: nincs elég memória a művelethez; a fájl nem változott\n";
    } catch (const std::exception& e) {
        std::cerr << "brix: belső hiba: " << e.what() << "; a fájl nem változott\n";
    } catch (...) {
        std::cerr << "brix: belső hiba; a fájl nem változott\n";
    }
    return 1;
}
