/* The 8032 as the simulated player gives it to the loader (docs/player-model.md, section 4):
 * the link's registers in free special-register slots, 32 KB of XDATA RAM at 0x0000 and a
 * 32 KB window onto the flash at 0x8000 whose bank register supplies flash address bits 15 and
 * up. A real player's chip has its own registers; this file is where they would go. */
#ifndef VINDLE_LOADER_MODEL_H
#define VINDLE_LOADER_MODEL_H

__sfr __at(0xD8) LSTAT;  /* link status */
__sbit __at(0xD8) RXRDY; /* LSTAT bit 0: a monitor byte waits in LRX */
__sbit __at(0xDA) RXOVR; /* LSTAT bit 2: a monitor byte was lost; writing LSTAT = 0 clears */
__sfr __at(0xD9) LRX;    /* the oldest waiting monitor byte; reading takes it */
__sfr __at(0xDA) LTX;    /* a byte written here goes to the PC as it is */
__sfr __at(0xDB) LMODE;  /* link register 0x00 */
__sfr __at(0xDC) LBANK;  /* the flash window's bank: flash address >> 15 */

/* Flash address (LBANK << 15) | (a & 0x7FFF) at XDATA address 0x8000 | a. */
#define FLASH_WINDOW ((volatile __xdata unsigned char*)0x8000)
#define BANK_SIZE 0x8000UL
#define BANK_SHIFT 15
#define WINDOW_MASK 0x7FFF

/* Link register 0x00 as the tool's link reset leaves it: reply mode. */
#define REPLY_MODE 0x13

#endif
