/*
 * Searches a constant table in code memory by id pair, so Upgrade can refuse an unknown chip
 * before erasing.
 */
#include "Chips.h"

struct ChipRow {
    unsigned char manufacturer;
    unsigned char device;
    unsigned char banks; /* size / 32 KB */
};

static __code const struct ChipRow kChips[] = {
#include "ChipTable.inc"
};

unsigned char ChipBanks(unsigned char manufacturer, unsigned char device) {
    unsigned char row;
    /* The table must stay within 255 rows: with more, row wraps to 0 and an unmatched chip loops
       forever. */
    for (row = 0; row < sizeof kChips / sizeof kChips[0]; ++row) {
        if (kChips[row].manufacturer == manufacturer && kChips[row].device == device) {
            return kChips[row].banks;
        }
    }
    return 0;
}
