#ifndef VELMORA_TESTS_COMMON_STDOUTCAPTURE_H
#define VELMORA_TESTS_COMMON_STDOUTCAPTURE_H

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Redirects file descriptor 1 into a temporary file for its lifetime, so that
// a test can read what the program wrote to standard output through std::cout
// or stdio alike. Keep it short-lived: the test log goes to standard output
// too, and a failure reported while it lives would land in the file.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    // Everything written so far.
    std::string Text();

private:
    int savedStdout;
    std::FILE *file;
};

// What `action` writes to standard output. The action must not fail a check:
// the report would be captured with the rest.
std::string CapturedStdout(const std::function<void()> &action);

// The lines of `text`, without their line ends.
std::vector<std::string> LinesOf(const std::string &text);

#endif
