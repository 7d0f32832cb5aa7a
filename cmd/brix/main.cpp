#include <iostream>
#include <string>
#include <vector>

#include "brix/run.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    int code = brix::run(args, std::cout, std::cerr);
    std::cout.flush();
    return code;
}
