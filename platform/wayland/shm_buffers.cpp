#include "platform/wayland/shm_buffers.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform::wayland {
namespace {

const wl_buffer_listener releaseListener{
    .release = [](void* data, wl_buffer*) { *static_cast<bool*>(data) = false; },
};

}  // namespace

std::unique_ptr<ShmBuffer> ShmBuffer::create(wl_shm* shm, int width, int height)
{
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return nullptr;
    const int stride = width * 4;
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    const int fd = memfd_create("merivox2-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return nullptr;
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        close(fd);
        return nullptr;
    }
    // The compositor may map it but cannot make it shorter under us.
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
    // Its pages made at once: touched one by one as the picture is drawn,
    // each would be a fault of its own (a fifth of a millisecond for a
    // popup's picture).
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    std::unique_ptr<ShmBuffer> result(new ShmBuffer());
    result->memory = memory;
    result->size = bytes;
    result->pixelWidth = width;
    result->pixelHeight = height;
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
    result->wlBuffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(result->wlBuffer, &releaseListener, &result->inUse);
    result->picture = pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, static_cast<std::uint32_t*>(memory),
                                               stride);
    if (!result->picture)
        return nullptr;
    return result;
}

ShmBuffer::~ShmBuffer()
{
    // The image draws into the mapping, so it goes before munmap.
    if (picture)
        pixman_image_unref(picture);
    if (wlBuffer)
        wl_buffer_destroy(wlBuffer);
    if (memory)
        munmap(memory, size);
}

ShmBuffer* BufferPair::next(wl_shm* shm, int width, int height)
{
    for (auto& buffer : buffers)
        if (buffer && !buffer->busy() && buffer->width() == width && buffer->height() == height)
            return buffer.get();
    // A free slot, or one whose buffer is idle but of an old size.
    for (auto& buffer : buffers)
        if (!buffer || !buffer->busy()) {
            // The new buffer is created before the old one is destroyed; on failure the slot ends
            // up empty and null is returned.
            buffer = ShmBuffer::create(shm, width, height);
            return buffer.get();
        }
    return nullptr;
}

}  // namespace platform::wayland
