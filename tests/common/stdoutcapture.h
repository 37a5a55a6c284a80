#ifndef VELMORA_TESTS_STDOUTCAPTURE_H
#define VELMORA_TESTS_STDOUTCAPTURE_H

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

// Redirects the process's standard output into a temporary file for as long
// as it lives; Text() returns what was written so far.
class StdoutCapture {
public:
    StdoutCapture() : file(std::tmpfile()), savedFd(dup(fileno(stdout)))
    {
        std::cout.flush();
        std::fflush(stdout);
        dup2(fileno(file), fileno(stdout));
    }

    ~StdoutCapture()
    {
        Restore();
        std::fclose(file);
    }

    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    std::string Text()
    {
        std::cout.flush();
        std::fflush(stdout);
        std::string text;
        std::rewind(file);
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
            text.push_back(static_cast<char>(c));
        return text;
    }

private:
    void Restore()
    {
        if (savedFd < 0)
            return;
        std::cout.flush();
        std::fflush(stdout);
        dup2(savedFd, fileno(stdout));
        close(savedFd);
        savedFd = -1;
    }

    std::FILE *file;
    int savedFd;
};

#endif
