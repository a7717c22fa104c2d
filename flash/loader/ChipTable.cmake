# Writes the loader's copy of the chip table from the rows of the tool's table, so both read
# one list of chips: cmake -DINPUT=FlashChipTable.cpp -DOUTPUT=ChipTable.inc -P ChipTable.cmake
#
# Each row of the tool's table stands on one line:
#     /*   0 */ {0x01, 0x20, 128 * KB, "AMD(AM29F010)/NEX(NX29F010)"},
# The loader's row keeps the two ids and the size in 32 KB banks, in the same order, so its
# first match is the tool's. The row with ids 0xFF 0xFF (nothing answered: the table's stand-in
# for an unlisted chip) is left out, as the tool never matches it either.

if(NOT INPUT OR NOT OUTPUT)
  message(FATAL_ERROR "ChipTable.cmake needs -DINPUT=<chip table source> -DOUTPUT=<include>")
endif()
if(NOT EXISTS "${INPUT}")
  message(FATAL_ERROR "The chip table ${INPUT} does not exist")
endif()

set(hex "0x[0-9A-Fa-f][0-9A-Fa-f]")
set(row_regex
    "^[ \t]*/\\*[ \t]*([0-9]+)[ \t]*\\*/[ \t]*{(${hex}),[ \t]*(${hex}),[ \t]*([0-9]+)[ \t]*\\*[ \t]*(KB|MB),[ \t]*\"([^\"]*)\"},")

file(STRINGS "${INPUT}" lines)
set(rows "")
set(expected 0)
set(kept 0)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "{0x")
    continue()
  endif()
  if(NOT line MATCHES "${row_regex}")
    message(FATAL_ERROR "${INPUT}: a chip row the loader's table cannot read:\n${line}")
  endif()
  set(number "${CMAKE_MATCH_1}")
  set(manufacturer "${CMAKE_MATCH_2}")
  set(device "${CMAKE_MATCH_3}")
  set(amount "${CMAKE_MATCH_4}")
  set(unit "${CMAKE_MATCH_5}")
  set(name "${CMAKE_MATCH_6}")
  if(NOT number EQUAL expected)
    message(FATAL_ERROR "${INPUT}: row ${number} where row ${expected} should be")
  endif()
  math(EXPR expected "${expected} + 1")

  if(unit STREQUAL "KB")
    math(EXPR size "${amount} * 1024")
  else()
    math(EXPR size "${amount} * 1048576")
  endif()
  math(EXPR banks "${size} / 32768")
  math(EXPR whole "${banks} * 32768")
  math(EXPR pow2 "${size} & (${size} - 1)")
  if(NOT whole EQUAL size OR NOT pow2 EQUAL 0 OR banks LESS 1 OR banks GREATER 128)
    message(FATAL_ERROR
            "${INPUT}: row ${number} (${name}): ${amount} ${unit} is no power of two from 32 KB to 4 MB")
  endif()

  string(TOUPPER "${manufacturer}${device}" ids)
  if(ids STREQUAL "0XFF0XFF")
    continue()
  endif()
  string(REPLACE "*/" "* /" name "${name}")
  string(APPEND rows "    {${manufacturer}, ${device}, ${banks}}, /* ${number}: ${amount} ${unit} ${name} */\n")
  math(EXPR kept "${kept} + 1")
endforeach()

if(kept EQUAL 0)
  message(FATAL_ERROR "${INPUT}: no chip rows found")
endif()
if(kept GREATER 255)
  message(FATAL_ERROR "${INPUT}: ${kept} rows; the loader counts rows in one byte")
endif()

get_filename_component(input_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
     "/* Generated from ${input_name} by ChipTable.cmake; do not edit. */\n"
     "/* manufacturer id, device id, size in 32 KB banks */\n"
     "${rows}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
