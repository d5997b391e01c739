#pragma once
// Switches a waiting profiler on or off, so a profile covers a bench's timed part only: with
// SKYLINE_PERF_CTL naming the control fifo of a `perf record --control=fifo:CTL,ACK -D -1` (and
// SKYLINE_PERF_ACK its answer fifo), "enable" or "disable" is written to the control fifo and the
// answer awaited, so no sample of the other side is counted. Without them it does nothing.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace bench_support {
inline void PerfControl(const char* command) {
    const char* ctl = std::getenv("SKYLINE_PERF_CTL");
    if (!ctl) return;
    const int fd = open(ctl, O_WRONLY);
    if (fd < 0) return;
    const std::string line = std::string(command) + "\n";
    [[maybe_unused]] const ssize_t wrote = write(fd, line.data(), line.size());
    close(fd);
    if (const char* ack = std::getenv("SKYLINE_PERF_ACK")) {
        const int in = open(ack, O_RDONLY);
        if (in < 0) return;
        char reply[8];
        [[maybe_unused]] const ssize_t got = read(in, reply, sizeof reply);
        close(in);
    }
}
}  // namespace bench_support
