// The bands of a map's rows drawn on every core the process may use: the
// loop that convert's conversion and bake's rays share.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_CONVERT_BANDS_H
#define VELBROOK_TOOLS_TANGENT_HOST_CONVERT_BANDS_H

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "tools/tangent_host/convert/texels.h"
#include "tools/tangent_host/convert/worker_count.h"

namespace tangent_host {

// Runs work(first_row, last_row, bin) for every band on every core, and
// reports the share done every tenth of a second.
template <typename Work>
void RunBands(const std::vector<std::vector<std::uint32_t>>& bins, int height, Work&& make_worker,
              const ConversionProgress& progress) {
    std::atomic<std::size_t> next_band{0};
    std::atomic<std::size_t> bands_done{0};
    std::exception_ptr failure;
    std::mutex failure_lock;
    const auto work = [&] {
        auto worker = make_worker();
        for (std::size_t band = next_band++; band < bins.size(); band = next_band++) {
            try {
                const int first = static_cast<int>(band) * kBandRows;
                worker(first, std::min(first + kBandRows, height), bins[band]);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failure_lock);
                failure = failure ? failure : std::current_exception();
                next_band = bins.size();
            }
            ++bands_done;
        }
    };
    std::vector<std::thread> workers;
    const unsigned count = WorkerCount();
    for (unsigned i = 1; i < count; ++i) {
        workers.emplace_back(work);
    }
    std::thread reporter;
    std::atomic<bool> finished{false};
    if (progress) {
        progress(0);
        reporter = std::thread([&] {
            while (!finished) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                progress(static_cast<unsigned>(100 * bands_done / std::max<std::size_t>(1, bins.size())));
            }
        });
    }
    work();
    for (std::thread& worker : workers) {
        worker.join();
    }
    finished = true;
    if (reporter.joinable()) {
        reporter.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_CONVERT_BANDS_H
