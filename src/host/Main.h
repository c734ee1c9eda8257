#pragma once

namespace host {

// Parses the host options, builds the host and the machine, runs the program and returns its
// exit code.
int runMain(int argc, char** argv);

}  // namespace host
