/* The chips the loader knows, from the same rows as the tool's chip table. */
#ifndef VINDLE_LOADER_CHIPS_H
#define VINDLE_LOADER_CHIPS_H

/* The chip's size in 32 KB banks, from the first row with both ids; 0 when no row has them. */
unsigned char ChipBanks(unsigned char manufacturer, unsigned char device);

#endif
