// The start of the process: its arguments and its standard streams.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The process's arguments as UTF-8, the program's own name first. On Windows
// they are taken from the process's UTF-16 command line, since argv holds them
// in the ANSI code page, which loses what it cannot show; elsewhere argv is
// already what was given.
std::vector<std::string> CommandLineArgs(int argc, char** argv);

// Makes the C++ standard streams carry their bytes unchanged: on Windows no
// line-end translation, and a console is set to show UTF-8 (its previous code
// page comes back at exit). Nothing to do elsewhere.
void PrepareStandardStreams();

}  // namespace platform
