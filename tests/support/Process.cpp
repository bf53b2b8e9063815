// Programs started with posix_spawnp, their output through a file of the test.
#include "tests/support/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>

// Starts a program as a child process, waits for it and returns its exit code with what it wrote.
// Both forms of runProgram go through run, which sends the output to files rather than pipes, so
// the child cannot block on a full pipe while the parent waits. The files are read back only after
// the child has ended. The child gets the test process's environment through environ, which POSIX
// leaves to the program to declare.
extern char** environ;

namespace testsupport {

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

namespace {

// errorFile empty: standard error goes with standard output.
Outcome run(const std::vector<std::string>& arguments, const std::filesystem::path& outputFile,
            const std::filesystem::path& errorFile) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        // The pointers lead into arguments, which outlives the call. posix_spawnp does not change
        // the strings; its signature just lacks the const.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    if (errorFile.empty()) {
        // The actions run in the order added, so this must follow the opening of 1. Descriptor 2
        // then shares the file and its offset, and neither stream overwrites the other.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    pid_t child = 0;
    Outcome outcome;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    outcome.output = readAll(outputFile);
    if (!errorFile.empty()) {
        outcome.errors = readAll(errorFile);
    }
    return outcome;
}

} // namespace

Outcome runProgram(const std::vector<std::string>& arguments,
                   const std::filesystem::path& outputFile) {
    return run(arguments, outputFile, {});
}

Outcome runProgram(const std::vector<std::string>& arguments,
                   const std::filesystem::path& outputFile,
                   const std::filesystem::path& errorFile) {
    return run(arguments, outputFile, errorFile);
}

} // namespace testsupport
