// Running a program from a test, as a user would from a shell, and reading back what it wrote.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct Outcome {
    int exitCode = -1;  // -1 when it could not be started or did not exit by itself
    std::string output; // its standard output and standard error, in the order written
    std::string errors; // its standard error, when it was kept apart
};

// The file's bytes; empty when it cannot be read.
std::string readAll(const std::filesystem::path& file);

// Runs arguments[0] (found on PATH when it names no folder) with the arguments and waits for it;
// its output goes to outputFile, which is read back.
Outcome runProgram(const std::vector<std::string>& arguments,
                   const std::filesystem::path& outputFile);
// The same with its standard error apart, in errorFile (output then holds standard output).
Outcome runProgram(const std::vector<std::string>& arguments,
                   const std::filesystem::path& outputFile, const std::filesystem::path& errorFile);

} // namespace testsupport
