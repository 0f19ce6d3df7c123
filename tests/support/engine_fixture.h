#pragma once
// A test with its own Engine in a fresh temporary data folder, stepped at 60 frames a second.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "tests/support/temp_dir.h"

namespace sky::test {

class EngineFixture : public ::testing::Test {
protected:
    static constexpr double frame_seconds = 1.0 / 60.0;

    EngineFixture();

    // Runs n frames of 1/60 s each.
    void step(int n = 1);

    TempDir dir;
    Engine engine;
};

// Lines recorded by test components, in call order.
using CallLog = std::vector<std::string>;

// The lines of log that start with prefix, in order.
CallLog lines_starting(const CallLog& log, std::string_view prefix);
// Position of the first line equal to text, or -1.
int index_of(const CallLog& log, std::string_view text);

}  // namespace sky::test
