#pragma once
// Runs a program with an argument vector (no shell) and collects its exit code and output.
#include <filesystem>
#include <string>
#include <vector>

namespace sky::test {

struct ProgramResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

ProgramResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::filesystem::path& work_dir = {});

// The skyhaul binary this test build belongs to.
std::string skyhaul_binary();

}  // namespace sky::test
