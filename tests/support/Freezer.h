#pragma once

// Stops a thread again and again for a few milliseconds, wherever it is in
// its work, as a busy machine's scheduler may: a signal whose handler
// sleeps, sent every period while the object lives.

#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace zyp::test
{
class Freezer
{
public:
    // Pauses of 1 to 4 ms, every 0.5 to 3.3 ms.
    explicit Freezer (pthread_t target)
    {
        struct sigaction action {};
        action.sa_handler = [] (int)
        {
            static std::atomic<int> turn { 0 };
            const timespec pause { 0, (1 + turn.fetch_add (1) % 4) * 1000000L };
            nanosleep (&pause, nullptr);
        };
        sigemptyset (&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction (SIGUSR2, &action, &previous);

        thread = std::thread ([this, target]
        {
            for (int n = 0; running; ++n)
            {
                std::this_thread::sleep_for (std::chrono::microseconds (500 + 700 * (n % 5)));
                pthread_kill (target, SIGUSR2);
                ++freezes;
            }
        });
    }

    ~Freezer()
    {
        running = false;
        thread.join();
        sigaction (SIGUSR2, &previous, nullptr);
    }

    long count() const { return freezes.load(); }

private:
    struct sigaction previous {};
    std::atomic<bool> running { true };
    std::atomic<long> freezes { 0 };
    std::thread thread;

    Freezer (const Freezer&) = delete;
    Freezer& operator= (const Freezer&) = delete;
};
} // namespace zyp::test
