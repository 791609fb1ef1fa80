# The libraries of the web build, from the prefix scripts/web-deps.sh fills,
# under the target names the desktop build gets from its packages.
set(BRISKLANE_WEB_DEPS "" CACHE PATH "prefix made by scripts/web-deps.sh")
if(NOT BRISKLANE_WEB_DEPS OR NOT EXISTS "${BRISKLANE_WEB_DEPS}/.complete")
  message(FATAL_ERROR "BRISKLANE_WEB_DEPS must name a prefix built by scripts/web-deps.sh "
                      "(scripts/web.sh does both)")
endif()
set(_deps ${BRISKLANE_WEB_DEPS})

# Threads, exceptions (the game throws its own exception objects) and no
# tracker modules on every object of the program.
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions)
add_compile_definitions(BRISKLANE_NO_TRACKER)

function(_brisklane_web_lib target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(_libs)
  foreach(name IN LISTS ARGN)
    list(APPEND _libs ${_deps}/lib/${name})
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_deps}/include"
    INTERFACE_LINK_LIBRARIES "${_libs}")
endfunction()

_brisklane_web_lib(ZLIB::ZLIB libz.a)
_brisklane_web_lib(PNG::PNG libpng16.a libz.a)
_brisklane_web_lib(JPEG::JPEG libjpeg.a)
_brisklane_web_lib(SQLite::SQLite3 libsqlite3.a)
_brisklane_web_lib(Freetype::Freetype libfreetype.a libpng16.a libz.a)
_brisklane_web_lib(PkgConfig::VORBIS libvorbisfile.a libvorbisenc.a libvorbis.a libogg.a)
_brisklane_web_lib(PkgConfig::SDL2 libSDL2.a)
# Ahead of the compiler's own system folders, which hold an older SDL's headers.
include_directories(BEFORE ${_deps}/include/SDL2)
set_property(TARGET PkgConfig::SDL2 APPEND PROPERTY INTERFACE_LINK_LIBRARIES "-lGL")
set_property(TARGET Freetype::Freetype APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${_deps}/include/freetype2")
# Neither font configuration nor a tracker player in the page.
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED GLOBAL)
add_library(PkgConfig::OPENMPT INTERFACE IMPORTED GLOBAL)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
