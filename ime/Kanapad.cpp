// libKanapad.so: switches the Japanese input method of one of the program's
// windows on or off. It keeps no state; each call allocates, sends and frees
// its own message block through the program's input-method layer.

#include "ime/ImeLayer.h"

#define KANAPAD_EXPORT __attribute__((visibility("default")))

extern "C" {

// Sets the conversion mode, then opens the input method (enabling it first
// when it is disabled). Returns the result of freeing the block; 0 when
// nothing was sent.
KANAPAD_EXPORT int32_t ImeOpen(ImeWindow window, int32_t mode)
{
    if (ImeLayerGetEnableStatus(nullptr) == 0)
        ImeLayerEnable(nullptr, 1);

    ImeMessage *message = ImeLayerAllocMessage();
    if (!message)
        return 0;

    message->function = IME_SETCONVERSIONMODE;
    message->wParam = mode;
    ImeLayerSendMessage(window, message);

    message->function = IME_SETOPEN;
    message->wParam = 1;
    ImeLayerSendMessage(window, message);

    return static_cast<int32_t>(ImeLayerFreeMessage(message));
}

// Closes the input method; a disabled input method is left as it is and
// nothing is sent.
KANAPAD_EXPORT int32_t ImeClose(ImeWindow window)
{
    if (ImeLayerGetEnableStatus(nullptr) == 0)
        return 0;

    ImeMessage *message = ImeLayerAllocMessage();
    if (!message)
        return 0;

    message->function = IME_SETOPEN;
    message->wParam = 0;
    ImeLayerSendMessage(window, message);

    return static_cast<int32_t>(ImeLayerFreeMessage(message));
}

} // extern "C"
