# cmake -DIN=<text file> -DOUT=<.cpp> -DNAME=<function> -P EmbedText.cmake
# Writes a source file whose function platform::NAME() returns the text.
file(READ "${IN}" content HEX)
string(LENGTH "${content}" hexlen)
set(body "")
set(i 0)
while(i LESS hexlen)
  string(SUBSTRING "${content}" ${i} 2 byte)
  string(APPEND body "0x${byte},")
  math(EXPR i "${i} + 2")
  math(EXPR col "${i} % 48")
  if(col EQUAL 0)
    string(APPEND body "\n")
  endif()
endwhile()
math(EXPR size "${hexlen} / 2")
file(WRITE "${OUT}.tmp"
"// Generated from ${IN}; edit that file instead.\n"
"#include <string_view>\n"
"namespace platform {\n"
"namespace {\n"
"const char kText[${size} + 1] = {\n${body}0};\n"
"}\n"
"std::string_view ${NAME}() { return std::string_view(kText, ${size}); }\n"
"}  // namespace platform\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
