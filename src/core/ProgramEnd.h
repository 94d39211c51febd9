#pragma once

// Thrown, after its message has been shown, where the program must end; start-up catches it.
// Not a std::exception, so the start-up handler for run-time errors does not take it.
namespace zat {

struct ProgramEnd {
    int exitCode = 1;
};

} // namespace zat
