#include "escpos_device.hpp"

#include "file_names.hpp"
#include "printer_error.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace printer {
namespace {

constexpr unsigned char kDle = 0x10;
constexpr unsigned char kEot = 0x04;

// A missing device under /dev is an unplugged printer: never create a plain
// file in its place and call the receipt printed.
bool may_create(const std::filesystem::path& path) { return path.string().rfind("/dev/", 0) != 0; }

template <typename Call>
auto retry_on_interrupt(Call call) {
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR) return result;
    }
}

}  // namespace

EscposDevice::EscposDevice(const std::filesystem::path& path) : path_(path) {
    // Non-blocking while opening: a serial line would otherwise wait for its
    // carrier signal, which printers do not give.
    const int flags = O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | (may_create(path) ? O_CREAT : 0);
    fd_ = retry_on_interrupt([&] { return ::open(path.c_str(), flags, 0666); });
    if (fd_ < 0) fail("cannot open the printer ");
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);

    if (retry_on_interrupt([&] { return ::flock(fd_, LOCK_EX); }) != 0) fail("cannot lock the printer ");

    struct stat status {};
    if (::fstat(fd_, &status) != 0) fail("cannot examine the printer ");
    if (S_ISREG(status.st_mode) && ::ftruncate(fd_, 0) != 0) fail("cannot empty ");
    can_answer_ = S_ISCHR(status.st_mode);
    is_terminal_ = ::isatty(fd_) == 1;
    if (is_terminal_) {
        termios mode{};
        if (::tcgetattr(fd_, &mode) == 0) {
            ::cfmakeraw(&mode);
            ::tcsetattr(fd_, TCSANOW, &mode);
        }
    }
}

EscposDevice::~EscposDevice() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
}

void EscposDevice::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = retry_on_interrupt([&] { return ::write(fd_, bytes.data(), bytes.size()); });
        if (written <= 0) fail("cannot write to the printer ");
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (is_terminal_) retry_on_interrupt([&] { return ::tcdrain(fd_); });
}

std::optional<unsigned char> EscposDevice::ask_status(StatusRequest request, std::chrono::milliseconds wait) {
    if (!can_answer_) return std::nullopt;
    // Bytes the printer sent earlier (a late reply to an earlier job) are
    // not the answer to this request.
    pollfd ready{fd_, POLLIN, 0};
    unsigned char byte = 0;
    while (::poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN) != 0 && ::read(fd_, &byte, 1) == 1) {
    }

    const unsigned char command[] = {kDle, kEot, static_cast<unsigned char>(request)};
    write(std::string_view(reinterpret_cast<const char*>(command), sizeof command));
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        ready.revents = 0;
        const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR) continue;
        if (polled != 1 || (ready.revents & POLLIN) == 0) return std::nullopt;
        if (retry_on_interrupt([&] { return ::read(fd_, &byte, 1); }) != 1) return std::nullopt;
        if (is_status_reply(byte)) return byte;
    }
}

void EscposDevice::fail(const std::string& what) const {
    throw PrinterError(Failure::output, what + utf8_text(path_) + ": " + std::strerror(errno));
}

}  // namespace printer
