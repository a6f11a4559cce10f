#pragma once
// The input-method layer that libKanapad.so calls. It lives in the program
// (and in every test executable) and is exported from the executable, so the
// library resolves these names when the program loads it; the library never
// links the layer itself.
//
// The layer keeps whether the input method is enabled at all, hands out the
// 32-byte message blocks and passes every message to the handler that the
// program installs (ui/ImeSwitch.cpp turns them into Qt input-method
// state). A window is the program's own QWidget pointer, passed through
// unchanged: nothing else crosses between the program and the library.

#include <cstdint>

extern "C" {

typedef void *ImeWindow;

// Function codes of a message.
enum : int32_t {
    IME_SETOPEN = 4,            // wParam 1 opens, 0 closes the input method
    IME_SETCONVERSIONMODE = 16, // wParam is the conversion mode
};

// Conversion-mode bits; the program only passes 276 = hiragana + DBCS + no code input.
enum : int32_t {
    IME_MODE_HIRAGANA = 4,
    IME_MODE_DBCSCHAR = 16,
    IME_MODE_NOCODEINPUT = 256,
};

// The message block: eight 32-bit fields, 32 bytes.
struct ImeMessage {
    int32_t function;
    int32_t wParam;
    int32_t wCount;
    int32_t dchSource;
    int32_t dchDest;
    int32_t lParam1;
    int32_t lParam2;
    int32_t lParam3;
};
static_assert(sizeof(ImeMessage) == 32, "the message block is 32 bytes");

// Called for every message sent; returns nonzero when it handled the message.
typedef int32_t (*ImeMessageHandler)(ImeWindow window, const ImeMessage *message);

// --- Used by libKanapad.so ---------------------------------------------------
// 1 when the input method is enabled, 0 when disabled (window null: the whole program).
int32_t ImeLayerGetEnableStatus(ImeWindow window);
// Enables (1) or disables (0) the input method; returns the previous status.
int32_t ImeLayerEnable(ImeWindow window, int32_t enable);
// A new zeroed message block, or null when none can be had.
ImeMessage *ImeLayerAllocMessage(void);
// Frees a block: 0 on success, otherwise the block's address as an integer.
intptr_t ImeLayerFreeMessage(ImeMessage *message);
// Passes the message to the program's handler; returns the handler's result
// (0 when no handler is installed).
int32_t ImeLayerSendMessage(ImeWindow window, const ImeMessage *message);

// --- Used by the program and by tests ------------------------------------------
// Installs the handler; returns the previous one.
ImeMessageHandler ImeLayerSetHandler(ImeMessageHandler handler);
// Number of blocks handed out and not yet freed.
int32_t ImeLayerOutstandingBlocks(void);
// Test seam: while set, every allocation fails.
void ImeLayerSetAllocationFailure(int32_t fail);

} // extern "C"
