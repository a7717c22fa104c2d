#include "Link.h"

#include "Model.h"

void WaitForReplyMode(void) {
    /* One instruction reads LMODE again and again: the model ends the core's time slice on
     * such a poll until something changes. */
    while (LMODE != REPLY_MODE) {
    }
}

static unsigned char ReceiveByte(void) {
    while (!RXRDY) {
    }
    return LRX;
}

void ReceiveBytes(__xdata unsigned char* to, unsigned char count) {
    do {
        *to++ = ReceiveByte();
    } while (--count != 0);
}

bool TakeOverrun(void) {
    if (!RXOVR) {
        return false;
    }
    /* What waits belongs to the broken frame; the tool starts again with a head. The flag is
     * cleared once the queue is empty, so a byte lost meanwhile does not count again. */
    while (RXRDY) {
        (void)LRX;
    }
    LSTAT = 0;
    return true;
}

void Reply(__code const char* step, __code const char* token) {
    unsigned char i;
    LTX = step[0];
    LTX = step[1];
    for (i = 0; i < 4; ++i) {
        LTX = token[i];
    }
}
