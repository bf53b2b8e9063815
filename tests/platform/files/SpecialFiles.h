// Special files made in a scratch folder for the tests: a FIFO, a socket, a folder.
#pragma once

#include <filesystem>
#include <string>

namespace filestest {

// Each makes the special file at path (its folder exists) and fails the test when it cannot.
void makeFifo(const std::filesystem::path& path);
void makeSocket(const std::filesystem::path& path);

std::string readText(const std::filesystem::path& path);
void writeText(const std::filesystem::path& path, const std::string& text);

} // namespace filestest
