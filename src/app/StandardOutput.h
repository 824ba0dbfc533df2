#pragma once
// The end of a program whose standard output is its result (the autopilot's summary line, the
// balance report): output that could not be written is a failure, not a silent success.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace rs::app {

// Standard output is buffered: a full disk or a closed pipe shows only when it is flushed.
// Returns `exitCode`, or 1 after an error line when the output was lost.
inline int withOutputWritten(int exitCode) {
    errno = 0;
    std::cout.flush();
    if (std::cout && std::fflush(stdout) == 0 && !std::ferror(stdout)) return exitCode;
    int reason = errno;
    std::cerr << "cannot write standard output: "
              << (reason ? std::strerror(reason) : "write failed") << "\n";
    return exitCode == 0 ? 1 : exitCode;
}

}  // namespace rs::app
