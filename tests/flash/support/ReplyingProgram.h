#pragma once
// A small 8051 program of the tests' own that answers the loader protocol's replies without
// programming anything: it greets once link register 0x00 reads 0x13, takes the six head
// bytes and answers four times, then answers every 256 bytes. Each reply is "OK7264".

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace vindle::test {

// Slow: each step reply comes after about 2.1 million machine cycles, more than one slice.
enum class Steps { Prompt, Slow };

inline std::vector<std::uint8_t> ReplyingProgram(Steps steps = Steps::Prompt) {
    std::vector<std::uint8_t> code(0x80, 0xFF);
    const auto put = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) {
            code[at++] = b;
        }
    };
    put(0x0000, {0x02, 0x00, 0x20,  // LJMP 0x0020
                 'V', 'I', 'N', 'D', 'L', 'E', ' ', 'L', 'O', 'A', 'D', 'E', 'R'});
    put(0x0020, {0xE5, 0xDB,        // MOV A,LMODE
                 0xB4, 0x13, 0xFB,  // CJNE A,#0x13,0x0020
                 0x12, 0x00, 0x50,  // LCALL reply: the greeting
                 0x7A, 0x06,        // MOV R2,#6
                 0x12, 0x00, 0x68,  // LCALL take a byte
                 0xDA, 0xFB,        // DJNZ R2,0x002A
                 0x7B, 0x04,        // MOV R3,#4
                 0x12, 0x00, std::uint8_t(steps == Steps::Slow ? 0x70 : 0x50),  // LCALL reply
                 0xDB, 0xFB,                                                    // DJNZ R3,0x0031
                 0x7A, 0x00,        // 0x0036: MOV R2,#0 (256 rounds)
                 0x12, 0x00, 0x68,  // LCALL take a byte
                 0xDA, 0xFB,        // DJNZ R2,0x0038
                 0x12, 0x00, 0x50,  // LCALL reply
                 0x80, 0xF4});      // SJMP 0x0036
    put(0x0050, {0x75, 0xDA, 'O', 0x75, 0xDA, 'K', 0x75, 0xDA, '7',          // MOV LTX,#...
                 0x75, 0xDA, '2', 0x75, 0xDA, '6', 0x75, 0xDA, '4', 0x22});  // RET
    put(0x0068, {0x30, 0xD8, 0xFD,                                           // JNB RXRDY,$
                 0xE5, 0xD9,                                                 // MOV A,LRX
                 0x22});                                                     // RET
    put(0x0070, {0x7D, 0x10,                                                 // MOV R5,#16
                 0x7E, 0x00,                                                 // MOV R6,#0
                 0x7F, 0x00,                                                 // MOV R7,#0
                 0xDF, 0xFE,                                                 // DJNZ R7,$
                 0xDE, 0xFA,                                                 // DJNZ R6,0x0074
                 0xDD, 0xF6,                                                 // DJNZ R5,0x0072
                 0x02, 0x00, 0x50});                                         // LJMP reply
    return code;
}

}  // namespace vindle::test
