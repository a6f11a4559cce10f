/*
 * Keeps the input-method layer's state in file-scope variables. These are an enabled flag that
 * ignores the window argument, a count of blocks allocated but not yet freed, a switch that makes
 * allocation fail, and the handler every sent message is passed to. Blocks come zeroed from calloc
 * and must go back through ImeLayerFreeMessage so the count stays balanced.
 */
#include "ime/ImeLayer.h"

#include <cstdlib>

// Everything here runs on the user-interface thread only.
namespace {
int32_t s_enabled = 1;
int32_t s_outstanding = 0;
int32_t s_failAllocation = 0;
ImeMessageHandler s_handler = nullptr;
} // namespace

extern "C" {

int32_t ImeLayerGetEnableStatus(ImeWindow)
{
    return s_enabled;
}

int32_t ImeLayerEnable(ImeWindow, int32_t enable)
{
    const int32_t previous = s_enabled;
    // Any nonzero request is stored as 1, so the status read back is only ever 0 or 1.
    s_enabled = enable ? 1 : 0;
    return previous;
}

ImeMessage *ImeLayerAllocMessage(void)
{
    if (s_failAllocation)
        return nullptr;
    auto *message = static_cast<ImeMessage *>(std::calloc(1, sizeof(ImeMessage)));
    if (message)
        ++s_outstanding;
    return message;
}

intptr_t ImeLayerFreeMessage(ImeMessage *message)
{
    if (!message)
        return 0;
    std::free(message);
    // The count drops only for a non-null block, mirroring the increment made only on a successful
    // allocation.
    --s_outstanding;
    return 0;
}

int32_t ImeLayerSendMessage(ImeWindow window, const ImeMessage *message)
{
    if (!message || !s_handler)
        return 0;
    return s_handler(window, message);
}

ImeMessageHandler ImeLayerSetHandler(ImeMessageHandler handler)
{
    ImeMessageHandler previous = s_handler;
    s_handler = handler;
    return previous;
}

int32_t ImeLayerOutstandingBlocks(void)
{
    return s_outstanding;
}

void ImeLayerSetAllocationFailure(int32_t fail)
{
    s_failAllocation = fail;
}

} // extern "C"
