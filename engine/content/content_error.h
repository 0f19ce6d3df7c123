#pragma once
// A content file that cannot be loaded: names the file, the place in it (a JSON path such as
// $.objects[2].components[0].fields.speed, or a line and column) and what was expected.
#include <stdexcept>
#include <string>

namespace sky {

class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string place, std::string problem)
        : std::runtime_error(file + ": " + place + ": " + problem),
          file_(std::move(file)),
          place_(std::move(place)),
          problem_(std::move(problem)) {}

    const std::string& file() const { return file_; }
    const std::string& place() const { return place_; }
    const std::string& problem() const { return problem_; }

private:
    std::string file_;
    std::string place_;
    std::string problem_;
};

}  // namespace sky
