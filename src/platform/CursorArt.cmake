# Builds the cursor drawings of assets/cursors into the platform library.
set(_art ${PROJECT_SOURCE_DIR}/assets/cursors/hand.txt)
set(_out ${CMAKE_CURRENT_BINARY_DIR}/HandCursorArt.cpp)
add_custom_command(OUTPUT ${_out}
  COMMAND ${CMAKE_COMMAND} -DIN=${_art} -DOUT=${_out} -DNAME=handCursorArt
          -P ${CMAKE_CURRENT_LIST_DIR}/EmbedText.cmake
  DEPENDS ${_art} ${CMAKE_CURRENT_LIST_DIR}/EmbedText.cmake
  COMMENT "Embedding the hand cursor drawing"
  VERBATIM)
target_sources(brisklane_platform PRIVATE ${_out})
