// Pictures shared with the compositor: wl_shm buffers in anonymous memory,
// each wrapped as a pixman image to draw into. A buffer is busy from its
// commit until the compositor releases it; a surface keeps two, so the next
// picture never waits for the last one.
#pragma once

#include <pixman.h>
#include <wayland-client.h>

#include <array>
#include <cstddef>
#include <memory>

namespace platform::wayland {

class ShmBuffer {
public:
    // Null when the memory cannot be had.
    static std::unique_ptr<ShmBuffer> create(wl_shm* shm, int width, int height);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    wl_buffer* buffer() const { return wlBuffer; }
    pixman_image_t* image() const { return picture; }
    int width() const { return pixelWidth; }
    int height() const { return pixelHeight; }
    bool busy() const { return inUse; }
    void markBusy() { inUse = true; }

private:
    ShmBuffer() = default;

    wl_buffer* wlBuffer = nullptr;
    pixman_image_t* picture = nullptr;
    void* memory = nullptr;
    std::size_t size = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    bool inUse = false;
};

class BufferPair {
public:
    // A buffer of this size that the compositor is not reading; null when
    // both are busy and no memory is left for another.
    ShmBuffer* next(wl_shm* shm, int width, int height);

private:
    std::array<std::unique_ptr<ShmBuffer>, 2> buffers;
};

}  // namespace platform::wayland
