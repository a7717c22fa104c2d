; The reset vector and the mark behind it: the player model runs a restart's code as a loader
; only when the six characters "VINDLE" follow the jump at address 0.
        .module Start
        .globl  __sdcc_gsinit_startup

        .area   RESET (ABS,CODE)
        .org    0x0000
        ljmp    __sdcc_gsinit_startup
        .ascii  "VINDLE"
