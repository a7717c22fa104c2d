/* The outcome of a flash step, which its reply turns into a token. */
#ifndef VINDLE_LOADER_STATUS_H
#define VINDLE_LOADER_STATUS_H

#define STEP_DONE 0
#define STEP_TIMED_OUT 1   /* the chip still toggled DQ6 when the poll gave up */
#define STEP_NOT_WRITTEN 2 /* the chip finished, but reads back other data */

#endif
