# The loader's chip table generator on small tables: what it writes for good rows, and that it
# stops the build on rows it cannot read rather than leave a chip out.
# cmake -DGENERATOR=ChipTable.cmake -DWORK=<scratch directory> -P ChipTableCheck.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Runs the generator on the rows (the arguments after the name, one line each); sets ok and
# output (the include, or the error text).
function(generate name)
  string(CONCAT rows "" ${ARGN})
  file(WRITE "${WORK}/${name}.cpp"
       "constexpr std::uint32_t KB = 1024;\n"
       "const std::array<FlashChipInfo, 4> FlashChipTable = {{\n${rows}}};\n")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DINPUT=${WORK}/${name}.cpp -DOUTPUT=${WORK}/${name}.inc
            -P ${GENERATOR}
    RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(rc EQUAL 0)
    file(READ "${WORK}/${name}.inc" text)
    set(ok TRUE PARENT_SCOPE)
    set(output "${text}" PARENT_SCOPE)
  else()
    set(ok FALSE PARENT_SCOPE)
    set(output "${err}" PARENT_SCOPE)
  endif()
endfunction()

set(failures 0)
function(fail what)
  message(SEND_ERROR "${what}\n--- got:\n${output}")
  math(EXPR n "${failures} + 1")
  set(failures ${n} PARENT_SCOPE)
endfunction()
# The generator stopped, with a message that matches the pattern.
function(expect_refused what pattern)
  # CMake wraps long messages.
  string(REGEX REPLACE "[ \t\n]+" " " flat "${output}")
  if(ok)
    fail("${what} is accepted")
  elseif(NOT flat MATCHES "${pattern}")
    fail("${what}: the message does not say \"${pattern}\"")
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

generate(good
  "    /*   0 */ {0x01, 0x20, 128 * KB, \"AMD(AM29F010)/NEX(NX29F010)\"},\n"
  "    /*   1 */ {0xBF, 0xB4,  64 * KB, \"SST(SST39SF512)\"},\n"
  "    /*   2 */ {0x01, 0x49,   2 * MB, \"AMD(AM29LV160M/B/DB)\"},\n"
  "    /*   3 */ {0xFF, 0xFF,   1 * MB, \"Unknown Flash Memory\"},\n")
string(CONCAT expected
    "/* Generated from good.cpp by ChipTable.cmake; do not edit. */\n"
    "/* manufacturer id, device id, size in 32 KB banks */\n"
    "    {0x01, 0x20, 4}, /* 0: 128 KB AMD(AM29F010)/NEX(NX29F010) */\n"
    "    {0xBF, 0xB4, 2}, /* 1: 64 KB SST(SST39SF512) */\n"
    "    {0x01, 0x49, 64}, /* 2: 2 MB AMD(AM29LV160M/B/DB) */\n")
if(NOT ok)
  fail("good rows are refused")
elseif(NOT output STREQUAL expected)
  fail("good rows: wrong include")
endif()

generate(unreadable
  "    /*   0 */ {0x01, 0x20, 128 * KB, \"AMD(AM29F010)\"},\n"
  "    /*   1 */ {0xBF, 0xB4, 65536, \"SST(SST39SF512)\"},\n")
expect_refused("a row in another form" "cannot read")

generate(gap
  "    /*   0 */ {0x01, 0x20, 128 * KB, \"AMD(AM29F010)\"},\n"
  "    /*   2 */ {0xBF, 0xB4,  64 * KB, \"SST(SST39SF512)\"},\n")
expect_refused("a missing row" "row 2 where row 1 should be")

generate(odd_size
  "    /*   0 */ {0x01, 0x20, 96 * KB, \"AMD(AM29F010)\"},\n")
expect_refused("a size that is no power of two" "no power of two")

generate(small
  "    /*   0 */ {0x01, 0x20, 16 * KB, \"AMD(AM29F010)\"},\n")
expect_refused("a chip smaller than a bank" "no power of two from 32 KB to 4 MB")

generate(empty "")
expect_refused("a table without rows" "no chip rows")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} chip table generator checks failed")
endif()
