#include "Flash.h"

#include "Model.h"
#include "Status.h"

/* The command-address sets, by the number the head frame carries: first address (0xAA and
 * the command go there), second address (0x55), and where autoselect shows the device id. */
struct CommandSet {
    unsigned int first;
    unsigned int second;
    unsigned char deviceAt;
};

static __code const struct CommandSet kSets[] = {
    {0x0AAA, 0x0555, 2},
    {0x5555, 0x2AAA, 1},
    {0xAAAA, 0x5555, 2},
};

#define ERASE_ATTEMPTS 6

/* Rounds of two status reads before a busy chip counts as stuck. A round takes 22 machine
 * cycles: some 46 s for an erase and 90 ms for a byte on a 12 MHz part. */
#define ERASE_ROUNDS 0x200000UL
#define PROGRAM_ROUNDS 0x1000UL

#define DQ6 0x40

static unsigned char firstBank;
static volatile __xdata unsigned char* firstCell;
static unsigned char secondBank;
static volatile __xdata unsigned char* secondCell;
static unsigned char deviceAt;

bool SelectCommandSet(unsigned char set) {
    if (set >= sizeof kSets / sizeof kSets[0]) {
        return false;
    }
    firstBank = kSets[set].first >> BANK_SHIFT;
    firstCell = FLASH_WINDOW + (kSets[set].first & WINDOW_MASK);
    secondBank = kSets[set].second >> BANK_SHIFT;
    secondCell = FLASH_WINDOW + (kSets[set].second & WINDOW_MASK);
    deviceAt = kSets[set].deviceAt;
    return true;
}

/* 0xAA at the first address, 0x55 at the second, the command at the first. */
static void Command(unsigned char command) {
    LBANK = firstBank;
    *firstCell = 0xAA;
    LBANK = secondBank;
    *secondCell = 0x55;
    LBANK = firstBank;
    *firstCell = command;
}

static void ReadMode(void) {
    LBANK = firstBank;
    *firstCell = 0xF0;
}

/* While a program or erase runs, DQ6 changes on every read; two reads that agree in it mean
 * the chip is done. LBANK must already select the cell's bank. */
static bool WaitReady(volatile __xdata unsigned char* cell, unsigned long rounds) {
    do {
        unsigned char first = *cell;
        if (((first ^ *cell) & DQ6) == 0) {
            return true;
        }
    } while (--rounds != 0);
    return false;
}

unsigned int ReadIds(void) {
    unsigned char manufacturer;
    unsigned char device;
    ReadMode();
    Command(0x90);
    LBANK = 0;
    manufacturer = FLASH_WINDOW[0];
    device = FLASH_WINDOW[deviceAt];
    ReadMode();
    return (unsigned int)manufacturer << 8 | device;
}

static bool ChipBlank(unsigned char banks) {
    unsigned char bank = 0;
    do {
        volatile __xdata unsigned char* cell = FLASH_WINDOW;
        LBANK = bank;
        do {
            if (*cell != 0xFF) {
                return false;
            }
            ++cell;
        } while ((unsigned int)cell != 0);
    } while (++bank != banks);
    return true;
}

unsigned char EraseChip(unsigned char banks) {
    unsigned char attempt;
    for (attempt = 0; attempt < ERASE_ATTEMPTS; ++attempt) {
        Command(0x80);
        Command(0x10);
        LBANK = 0;
        /* A chip still busy takes no further command: another attempt cannot help. */
        if (!WaitReady(FLASH_WINDOW, ERASE_ROUNDS)) {
            return STEP_TIMED_OUT;
        }
        if (ChipBlank(banks)) {
            return STEP_DONE;
        }
    }
    return STEP_NOT_WRITTEN;
}

void ReadPage(unsigned char bank, unsigned int offset, __xdata unsigned char* to) {
    volatile __xdata unsigned char* cell = FLASH_WINDOW + (offset & WINDOW_MASK);
    unsigned char left = 0;
    LBANK = bank;
    do {
        *to++ = *cell++;
    } while (--left != 0);
}

unsigned char ProgramPage(unsigned char bank, unsigned int offset,
                          const __xdata unsigned char* from) {
    volatile __xdata unsigned char* cell = FLASH_WINDOW + (offset & WINDOW_MASK);
    unsigned char left = 0;
    do {
        unsigned char value = *from++;
        /* Programming only clears bits: a 0xFF byte would change nothing. */
        if (value != 0xFF) {
            Command(0xA0);
            LBANK = bank;
            *cell = value;
            if (!WaitReady(cell, PROGRAM_ROUNDS)) {
                return STEP_TIMED_OUT;
            }
            if (*cell != value) {
                return STEP_NOT_WRITTEN;
            }
        }
        ++cell;
    } while (--left != 0);
    return STEP_DONE;
}
