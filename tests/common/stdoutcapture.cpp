/*
 * Captures standard output at the descriptor level: the constructor flushes the C++ and C streams,
 * points descriptor 1 at an anonymous temporary file and keeps a duplicate of the old one; Text
 * rereads the file from its start; the destructor flushes again and restores descriptor 1.
 * CapturedStdout wraps one action in that lifetime.
 */
#include "stdoutcapture.h"

#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <stdexcept>

namespace {

void FlushBoth()
{
    std::cout.flush();
    std::fflush(stdout);
}

}  // namespace

StdoutCapture::StdoutCapture() : savedStdout(-1), file(std::tmpfile())
{
    if (file == nullptr) {
        throw std::runtime_error("no temporary file for standard output");
    }
    // Flushing before the switch keeps text buffered earlier out of the file.
    FlushBoth();
    // Reading moves the offset that descriptor 1 shares with the file; in
    // append mode every write still lands at the end.
    const int flags = fcntl(fileno(file), F_GETFL);
    savedStdout = dup(STDOUT_FILENO);
    if (flags < 0 || fcntl(fileno(file), F_SETFL, flags | O_APPEND) < 0 || savedStdout < 0 ||
        dup2(fileno(file), STDOUT_FILENO) < 0) {
        // A throwing constructor runs no destructor, so the file is closed here.
        std::fclose(file);
        throw std::runtime_error("cannot redirect standard output");
    }
}

StdoutCapture::~StdoutCapture()
{
    FlushBoth();
    dup2(savedStdout, STDOUT_FILENO);
    close(savedStdout);
    std::fclose(file);
}

std::string StdoutCapture::Text()
{
    FlushBoth();
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        text.push_back(static_cast<char>(c));
    }
    return text;
}

std::string CapturedStdout(const std::function<void()> &action)
{
    StdoutCapture capture;
    action();
    return capture.Text();
}

std::vector<std::string> LinesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    // A last line without a line end still counts; a trailing newline adds no empty line, and
    // empty text gives no lines.
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}
