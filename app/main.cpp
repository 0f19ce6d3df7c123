/*
 * Passes the command line to run and returns its result as the exit code.
 */
#include "app/run.h"

int main(int argc, char** argv) { return sky::app::run(argc, argv); }
