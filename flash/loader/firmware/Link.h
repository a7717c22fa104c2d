/* The loader's side of the serial link: the bytes the tool sends as monitor commands arrive
 * one by one; replies go out raw. */
#ifndef VINDLE_LOADER_LINK_H
#define VINDLE_LOADER_LINK_H

#include <stdbool.h>

/* Returns once link register 0x00 reads reply mode: the tool's link reset after the restart. */
void WaitForReplyMode(void);

/* Waits for count monitor bytes (1 to 255; 0 means 256) and stores them at to. */
void ReceiveBytes(__xdata unsigned char* to, unsigned char count);

/* True when a monitor byte was lost since the last call (the link's queue overflowed); the
 * bytes still waiting are then dropped. */
bool TakeOverrun(void);

/* One 6-byte reply: the two characters of step, then the four of token. */
void Reply(__code const char* step, __code const char* token);

#endif
