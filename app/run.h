#pragma once
// The skyhaul program: parses the command line, sets up the engine in its run mode, loads the
// scene, plays the input script and writes the state report.
namespace sky::app {

int run(int argc, char** argv);

}  // namespace sky::app
