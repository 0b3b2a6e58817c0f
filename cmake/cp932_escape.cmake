# cmake -DICONV=… -DIN=source.cpp -DOUT=generated.cpp -P cp932_escape.cmake
# Converts the UTF-8 source to code page 932 and writes each byte of a double-byte or
# katakana character as an octal escape (trail bytes too: they may be "\" or a quote), so the
# literals hold those bytes whatever the compiler's character sets.
get_filename_component(name ${IN} NAME)
set(converted ${OUT}.tmp)
execute_process(COMMAND ${ICONV} -f UTF-8 -t CP932 INPUT_FILE ${IN} OUTPUT_FILE ${converted}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${IN}: text that code page 932 cannot hold")
endif()
file(READ ${converted} hex HEX)
file(REMOVE ${converted})

set(text "// Generated from ${name} at build time: its texts in code page 932 bytes.\n")
string(LENGTH "${hex}" length)
set(position 0)
set(trail FALSE)
while(position LESS length)
  string(SUBSTRING "${hex}" ${position} 2 digits)
  math(EXPR byte "0x${digits}")
  if(trail OR byte GREATER_EQUAL 128)
    math(EXPR high "${byte} / 64")
    math(EXPR middle "${byte} / 8 % 8")
    math(EXPR low "${byte} % 8")
    string(APPEND text "\\${high}${middle}${low}")
    if(NOT trail AND ((byte GREATER_EQUAL 129 AND byte LESS_EQUAL 159) OR
                      (byte GREATER_EQUAL 224 AND byte LESS_EQUAL 252)))
      set(trail TRUE)
    else()
      set(trail FALSE)
    endif()
  else()
    string(ASCII ${byte} character)
    string(APPEND text "${character}")
  endif()
  math(EXPR position "${position} + 2")
endwhile()
file(WRITE ${OUT} "${text}")
