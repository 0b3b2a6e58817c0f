# The program's texts are written in UTF-8 and shown, sent and stored as code page 932 bytes.
# tolvane_cp932_source(VAR SOURCE) adds a build step that writes SOURCE again with every
# character outside ASCII as its code page 932 bytes in octal escapes (made with iconv), and
# sets VAR to the written file, to be compiled in place of SOURCE. No compiler option is
# needed, so every compiler builds the same bytes.
find_program(TOLVANE_ICONV iconv REQUIRED)
set(TOLVANE_CP932_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/cp932_escape.cmake)

function(tolvane_cp932_source var source)
  get_filename_component(name ${source} NAME_WE)
  set(in ${CMAKE_CURRENT_SOURCE_DIR}/${source})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}.cp932.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DICONV=${TOLVANE_ICONV} -DIN=${in} -DOUT=${out}
            -P ${TOLVANE_CP932_SCRIPT}
    DEPENDS ${in} ${TOLVANE_CP932_SCRIPT}
    COMMENT "Code page 932 bytes of ${source}"
    VERBATIM)
  set(${var} ${out} PARENT_SCOPE)
endfunction()
