/* The flash chip through the window: the command cycles of the command-address set the head
 * frame names, identification, chip erase and byte programming with DQ6 polling. */
#ifndef VINDLE_LOADER_FLASH_H
#define VINDLE_LOADER_FLASH_H

#include <stdbool.h>

/* Sets 0, 1 and 2 as the tool numbers them; false for any other number. */
bool SelectCommandSet(unsigned char set);

/* The manufacturer id (high byte) and device id (low byte) the chip shows in autoselect. */
unsigned int ReadIds(void);

/* Erases the whole chip of the given size and checks every byte reads 0xFF; up to six
 * attempts. STEP_DONE, STEP_TIMED_OUT or STEP_NOT_WRITTEN. */
unsigned char EraseChip(unsigned char banks);

/* The 256 bytes of the page at offset (a multiple of 256) in bank. */
void ReadPage(unsigned char bank, unsigned int offset, __xdata unsigned char* to);

/* Programs the 256 bytes into the page at offset in bank, checking each; 0xFF bytes are left
 * as the chip holds them. STEP_DONE, STEP_TIMED_OUT or STEP_NOT_WRITTEN. */
unsigned char ProgramPage(unsigned char bank, unsigned int offset,
                          const __xdata unsigned char* from);

#endif
