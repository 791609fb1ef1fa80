# The layers of the game, lowest first: name, folder under src/, and the
# layers its files include (each one used, none missing). src/CMakeLists.txt
# links each layer's library to exactly these, and the layers test checks
# every include of src/ against them.
set(BRISKLANE_LAYERS
  "lang       lang"
  "platform   platform"
  "settings   settings        lang platform"
  "media      media           lang platform"
  "sprites    sprites         lang platform settings media"
  "shell      shell           lang platform settings media sprites"
  "board      game/board      lang media sprites"
  "flow       game/flow       lang settings board"
  "menu       game/menu       lang platform settings media sprites shell flow"
  "dialogs    game/dialogs    lang settings media sprites flow"
  "trophies   game/trophies   lang media sprites shell flow"
  "detective  game/detective  lang settings media sprites shell flow"
  "canvas     game/canvas     lang platform settings media sprites shell board flow menu dialogs trophies detective")

# System headers only these layers may include (the platform stays behind
# src/platform; the media library decodes pictures and packs itself).
set(BRISKLANE_LAYER_SYSTEM_HEADERS
  "platform   SDL sqlite3 ft2build freetype fontconfig libopenmpt vorbis ogg emscripten"
  "media      png jpeglib zlib")

# Splits one entry of BRISKLANE_LAYERS into its name, folder and uses.
macro(brisklane_layer_parts entry name folder uses)
  separate_arguments(_parts UNIX_COMMAND "${entry}")
  list(POP_FRONT _parts ${name} ${folder})
  set(${uses} ${_parts})
endmacro()
