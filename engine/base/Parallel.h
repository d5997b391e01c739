#pragma once
// Runs fn(0) .. fn(n - 1) on up to one thread per core (at most 32), the calling thread among
// them; returns when every call has returned. Calls take indices in rising order as threads come
// free, so they must not depend on each other. An exception from a call stops the calls not yet
// begun and is thrown again on the calling thread once all threads are done.

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

template <class Fn>
void ParallelFor(int n, Fn&& fn) {
    if (n <= 0) return;
    int workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    workers = std::min({workers, n, 32});
    std::atomic<int> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    auto run = [&] {
        for (int i = next.fetch_add(1); i < n; i = next.fetch_add(1)) {
            try {
                fn(i);
            } catch (...) {
                std::lock_guard lock(failureMutex);
                if (!failure) failure = std::current_exception();
                next.store(n);
            }
        }
    };
    std::vector<std::thread> threads;
    for (int w = 1; w < workers; ++w) threads.emplace_back(run);
    run();
    for (auto& t : threads) t.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace engine
