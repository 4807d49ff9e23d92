#pragma once

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

// A program started for one test, with its output in a log file; asked to stop (and killed if it does
// not) when the object goes.
class SpawnedProcess
{
public:
    SpawnedProcess (const std::vector<std::string>& arguments, std::string logFile)
        : log (std::move (logFile))
    {
        std::vector<char*> argv;
        for (const auto& argument : arguments)
            argv.push_back (const_cast<char*> (argument.c_str()));
        argv.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);

        if (posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = 0;

        posix_spawn_file_actions_destroy (&actions);
    }

    ~SpawnedProcess() { stop(); }

    SpawnedProcess (const SpawnedProcess&) = delete;
    SpawnedProcess& operator= (const SpawnedProcess&) = delete;

    bool started() const { return pid > 0; }

    bool isRunning()
    {
        // Once reaped, the number may belong to someone else: forget it.
        if (pid > 0 && waitpid (pid, &status, WNOHANG) != 0)
            pid = 0;

        return pid > 0;
    }

    // SIGTERM, then SIGKILL after five seconds.
    void stop()
    {
        if (! isRunning())
            return;

        kill (pid, SIGTERM);

        for (int wait = 0; wait < 100 && isRunning(); ++wait)
            std::this_thread::sleep_for (std::chrono::milliseconds (50));

        if (isRunning())
        {
            kill (pid, SIGKILL);
            waitpid (pid, &status, 0);
            pid = 0;
        }
    }

    std::string output() const
    {
        std::ifstream stream (log);
        std::stringstream text;
        text << stream.rdbuf();
        return text.str();
    }

private:
    std::string log;
    pid_t pid = 0;
    int status = 0;
};
