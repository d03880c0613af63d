/*
 * Fits a wait source into a display's poll() loop, first as a descriptor entry, then as a serve
 * call made from the reported bits.
 */
#include "platform/display/wait_polling.h"

namespace platform {

pollfd pollDescriptorOf(WaitSource* source)
{
    pollfd descriptor{-1, 0, 0};
    if (!source)
        return descriptor;
    const WaitSource::Watch watch = source->watch();
    if (watch.fd < 0 || (!watch.input && !watch.output))
        return descriptor;
    descriptor.fd = watch.fd;
    descriptor.events = static_cast<short>((watch.input ? POLLIN : 0) | (watch.output ? POLLOUT : 0));
    return descriptor;
}

std::optional<DisplayEvent> serveAfterPoll(WaitSource& source, short revents)
{
    // poll reports POLLHUP, POLLERR and POLLNVAL unasked, so a source watching only output can
    // still be served as readable.
    const bool readable = (revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
    return source.serve(readable, (revents & POLLOUT) != 0);
}

}  // namespace platform
