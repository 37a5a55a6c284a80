#ifndef VELMORA_TESTS_COMMON_STDOUTCAPTURE_H
#define VELMORA_TESTS_COMMON_STDOUTCAPTURE_H

#include <cstdio>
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
    // The lines written so far, without their line ends.
    std::vector<std::string> Lines();

private:
    int savedStdout;
    std::FILE *file;
};

#endif
