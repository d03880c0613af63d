// A call that may wait on a FIFO, made on a thread of its own so that a
// fault shows as a failed test instead of a test that never ends. The bound
// is generous: it only tells a call that waits for ever from one that
// returns, so no machine is too slow for it.
//
//   EXPECT_TRUE(testsupport::returnsDespiteFifo(fifo, [&] { fd = openRegularFile(AT_FDCWD, fifo.c_str()); }));
#pragma once

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <unistd.h>

namespace testsupport {

// Whether call returned within the bound while nobody wrote to the FIFO at
// fifo. When it did not, the FIFO is opened for writing, which lets a reader
// waiting in open() go on, and the thread is joined.
inline bool returnsDespiteFifo(const std::string& fifo, const std::function<void()>& call,
                               std::chrono::seconds bound = std::chrono::seconds(60))
{
    std::promise<void> returned;
    std::future<void> done = returned.get_future();
    std::thread caller([&] {
        call();
        returned.set_value();
    });
    const bool inTime = done.wait_for(bound) == std::future_status::ready;
    if (!inTime) {
        const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        done.wait();
        if (writer >= 0)
            ::close(writer);
    }
    caller.join();
    return inTime;
}

}  // namespace testsupport
