; The reset vector and the mark behind it: the player model runs a restart's code as a loader
; only when it holds the characters "VINDLE LOADER" (anywhere; here right after the jump).
        .module Start
        .globl  __sdcc_gsinit_startup

        .area   RESET (ABS,CODE)
        .org    0x0000
        ljmp    __sdcc_gsinit_startup
        .ascii  "VINDLE LOADER"
