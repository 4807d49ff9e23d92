/*
 * Points descriptor 2 at a temporary file from construction until text() or destruction, so stderr
 * output in between, std::cerr included, lands in the file. restore runs once: it sets savedStderr
 * to -1. text() restores before reading, so later output no longer goes to the file.
 */
#pragma once

#include <JuceHeader.h>

#include <iostream>

#include <fcntl.h>
#include <unistd.h>

// Debug builds print framework assertions on stderr; this keeps what is printed while it lives.
class StderrCapture
{
public:
    StderrCapture()
    {
        // Flushing first sends output buffered earlier to the real stderr, not into the file.
        std::cerr.flush();
        savedStderr = dup (2);
        const auto fd = open (file.getFile().getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2 (fd, 2);
        close (fd);
    }

    ~StderrCapture() { restore(); }

    juce::String text()
    {
        restore();
        return file.getFile().loadFileAsString();
    }

private:
    void restore()
    {
        if (savedStderr < 0)
            return;

        std::cerr.flush();
        dup2 (savedStderr, 2);
        close (savedStderr);
        savedStderr = -1;
    }

    juce::TemporaryFile file;
    int savedStderr = -1;
};
