/* The two-stage upgrade's loader. After the restart the player's 8032 runs it from code
 * memory (a copy of flash 0x0000-0xFFFF), so erasing the flash does not touch the running
 * program. It greets the tool once the link is in reply mode, then serves upgrades: a head
 * frame, its own backup of the chip's last page, the chip erase, the page restored, and the
 * image in 256-byte data frames. Every step gets one 6-byte reply: bytes 0..1 name the step,
 * bytes 2..5 are "7264" when it succeeded and an error token otherwise (docs/loader.md). */

#include <stdbool.h>

#include "Chips.h"
#include "Flash.h"
#include "Link.h"
#include "Model.h"
#include "Status.h"

#define HEAD_SIZE 6
#define HEAD_MARK 0x55
#define PAGE_SIZE 256
#define LAST_PAGE_OFFSET (BANK_SIZE - PAGE_SIZE) /* in the chip's last bank */

/* Bytes 0..1 of a reply: the step it answers. */
static __code const char kGreeting[] = "LD";
static __code const char kHead[] = "HD";
static __code const char kBackup[] = "BK";
static __code const char kErase[] = "ER";
static __code const char kRestore[] = "RS";
static __code const char kWrite[] = "WR";

/* Bytes 2..5 of a reply. */
static __code const char kOk[] = "7264";
static __code const char kLost[] = "LOST";       /* a byte of the frame was lost on the link */
static __code const char kBadHead[] = "HEAD";    /* the head does not start with 0x55 */
static __code const char kBadSet[] = "CSET";     /* no command-address set has that number */
static __code const char kUnknown[] = "CHIP";    /* the chip's ids are in no row of the table */
static __code const char kTooLarge[] = "SIZE";   /* the image is larger than the chip */
static __code const char kTimedOut[] = "TIME";   /* the chip stayed busy */
static __code const char kNotWritten[] = "VRFY"; /* the chip reads back other data */

static __xdata unsigned char frame[PAGE_SIZE];
static __xdata unsigned char lastPage[PAGE_SIZE];

static __code const char* Token(unsigned char status) {
    switch (status) {
        case STEP_DONE:
            return kOk;
        case STEP_TIMED_OUT:
            return kTimedOut;
        default:
            return kNotWritten;
    }
}

/* One upgrade, from its head frame to the reply to its last data frame or to the first
 * failed step. Nothing is erased before the chip is known and the image fits it. */
static void Upgrade(void) {
    unsigned long size;
    unsigned char banks;
    unsigned char lastBank;
    unsigned int frames;
    unsigned char bank;
    unsigned int offset;
    unsigned char status;
    unsigned int ids;

    ReceiveBytes(frame, HEAD_SIZE);
    if (TakeOverrun()) {
        Reply(kHead, kLost);
        return;
    }
    if (frame[0] != HEAD_MARK) {
        Reply(kHead, kBadHead);
        return;
    }
    if (!SelectCommandSet(frame[1])) {
        Reply(kHead, kBadSet);
        return;
    }
    size = frame[2] | (unsigned int)frame[3] << 8 | (unsigned long)frame[4] << 16 |
           (unsigned long)frame[5] << 24;
    Reply(kHead, kOk);

    ids = ReadIds();
    banks = ChipBanks(ids >> 8, ids & 0xFF);
    if (banks == 0) {
        Reply(kBackup, kUnknown);
        return;
    }
    if (size > (unsigned long)banks << BANK_SHIFT) {
        Reply(kBackup, kTooLarge);
        return;
    }
    lastBank = banks - 1;
    ReadPage(lastBank, LAST_PAGE_OFFSET, lastPage);
    Reply(kBackup, kOk);

    status = EraseChip(banks);
    Reply(kErase, Token(status));
    if (status != STEP_DONE) {
        return;
    }

    status = ProgramPage(lastBank, LAST_PAGE_OFFSET, lastPage);
    Reply(kRestore, Token(status));
    if (status != STEP_DONE) {
        return;
    }

    frames = (unsigned int)((size + PAGE_SIZE - 1) / PAGE_SIZE);
    bank = 0;
    offset = 0;
    for (; frames != 0; --frames) {
        ReceiveBytes(frame, 0);
        if (TakeOverrun()) {
            Reply(kWrite, kLost);
            return;
        }
        status = ProgramPage(bank, offset, frame);
        Reply(kWrite, Token(status));
        if (status != STEP_DONE) {
            return;
        }
        offset += PAGE_SIZE;
        if (offset == BANK_SIZE) {
            offset = 0;
            ++bank;
        }
    }
}

void main(void) {
    WaitForReplyMode();
    Reply(kGreeting, kOk);
    /* After an upgrade, or a step that failed, the next head frame starts another. */
    for (;;) {
        Upgrade();
    }
}
