# Turns the loader's binary into the C++ definition of LoaderImage():
# cmake -DINPUT=Loader.bin -DOUTPUT=LoaderImage.cpp -P ImageToCpp.cmake
# It refuses an image that does not fit the 8032's 64 KB of code memory or lacks the reset
# vector's jump and the mark behind it.

if(NOT INPUT OR NOT OUTPUT)
  message(FATAL_ERROR "ImageToCpp.cmake needs -DINPUT=<binary> -DOUTPUT=<source>")
endif()
file(SIZE "${INPUT}" size)
if(size GREATER 65536)
  message(FATAL_ERROR "The loader is ${size} bytes: more than the 65536 of code memory")
endif()
if(size LESS 16)
  message(FATAL_ERROR "The loader is ${size} bytes: too short for its reset vector and mark")
endif()
file(READ "${INPUT}" hex HEX)
string(SUBSTRING "${hex}" 0 32 head)
# LJMP (0x02) then two address bytes, then "VINDLE LOADER" (Start.s).
if(NOT head MATCHES "^02....56494e444c45204c4f41444552$")
  message(FATAL_ERROR "The loader does not start with LJMP and \"VINDLE LOADER\": ${head}")
endif()

# Sixteen bytes a line.
string(LENGTH "${hex}" digits)
set(bytes "")
set(at 0)
while(at LESS digits)
  string(SUBSTRING "${hex}" ${at} 32 chunk)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " chunk "${chunk}")
  string(STRIP "${chunk}" chunk)
  string(APPEND bytes "    ${chunk}\n")
  math(EXPR at "${at} + 32")
endwhile()
get_filename_component(input_name "${INPUT}" NAME)

file(WRITE "${OUTPUT}.tmp"
     "// Generated from ${input_name} by ImageToCpp.cmake; do not edit.\n"
     "#include \"LoaderImage.h\"\n\n"
     "namespace vindle {\n\nnamespace {\n\n"
     "// clang-format off\n"
     "constexpr std::uint8_t kImage[${size}] = {\n${bytes}};\n"
     "// clang-format on\n\n"
     "}  // namespace\n\n"
     "std::span<const std::uint8_t> LoaderImage() {\n    return kImage;\n}\n\n"
     "}  // namespace vindle\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
