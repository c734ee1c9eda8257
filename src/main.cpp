// Builds the host, builds the machine on it and runs the program.
#include "host/Main.h"

int main(int argc, char** argv) { return host::runMain(argc, argv); }
