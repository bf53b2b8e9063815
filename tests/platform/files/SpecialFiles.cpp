// mkfifo and a bound Unix socket, made relative to their folder (a socket's path is limited to
// about a hundred bytes, shorter than a scratch folder's).
#include "SpecialFiles.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace filestest {

void makeFifo(const std::filesystem::path& path) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << std::strerror(errno);
}

void makeSocket(const std::filesystem::path& path) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(path.parent_path());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.filename().string();
    std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int error = errno;
    // The socket file stays after the descriptor is closed.
    ::close(fd);
    std::filesystem::current_path(previous);
    ASSERT_EQ(bound, 0) << std::strerror(error);
}

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace filestest
