#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

// Ends the test program with a message when the guarded code has not finished in time, so that a call that
// hangs fails the run instead of stalling it.
class HangGuard
{
public:
    HangGuard (std::string whatRuns, std::chrono::seconds limit)
        : watcher ([this, whatRuns, limit]
          {
              std::unique_lock<std::mutex> lock (mutex);

              if (! finished.wait_for (lock, limit, [this] { return done; }))
              {
                  std::cerr << whatRuns << " did not return within " << limit.count() << " s" << std::endl;
                  std::_Exit (EXIT_FAILURE);
              }
          })
    {
    }

    ~HangGuard()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }

        finished.notify_one();
        watcher.join();
    }

    HangGuard (const HangGuard&) = delete;
    HangGuard& operator= (const HangGuard&) = delete;

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread watcher;
};
