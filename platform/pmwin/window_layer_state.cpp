// The window layer's one record of state, and shutting the layer down.
#include "platform/pmwin/window_layer.h"

namespace platform {
namespace {

// At namespace scope, so that it outlives whatever is destroyed at exit and
// may still shut the layer down then (a display owned by a static).
WindowLayerState state;

}  // namespace

WindowLayerState& windowLayer()
{
    return state;
}

LHANDLE issueHandle()
{
    return windowLayer().nextHandle++;
}

void shutdownWindowLayer()
{
    const LHANDLE nextHandle = state.nextHandle;
    state = WindowLayerState{};
    state.nextHandle = nextHandle;
    // The display forgets its windows with it.
    closeCurrentDisplay();
}

}  // namespace platform
