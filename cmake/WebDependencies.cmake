# The browser build's libraries: built by scripts/web from Debian's source packages into one prefix
# (VELMORA_WEB_PREFIX), each offered under the target name the desktop build finds, so the rest of
# the build is the same for both. Header-only libraries come from Debian's desktop packages.
if(NOT VELMORA_WEB_PREFIX)
  set(VELMORA_WEB_PREFIX "$ENV{VELMORA_WEB_PREFIX}")
endif()
if(NOT VELMORA_WEB_PREFIX OR NOT EXISTS "${VELMORA_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "The web build needs the libraries of scripts/web (VELMORA_WEB_PREFIX=${VELMORA_WEB_PREFIX})")
endif()
set(P "${VELMORA_WEB_PREFIX}")

function(velmora_web_lib target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(name ${ARGN})
    list(APPEND libs "${P}/lib/${name}")
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}"
    INTERFACE_INCLUDE_DIRECTORIES "${P}/include")
endfunction()

velmora_web_lib(SDL2::SDL2 libSDL2.a)
set_property(TARGET SDL2::SDL2 APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${P}/include/SDL2")
velmora_web_lib(PkgConfig::SDL2X libSDL2_ttf.a libSDL2_image.a libSDL2_mixer.a libfreetype.a libz.a)
set_property(TARGET PkgConfig::SDL2X APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${P}/include/SDL2")
velmora_web_lib(box2d::box2d libbox2d.a)
velmora_web_lib(SQLite::SQLite3 libsqlite3.a)
# The cloud save compresses the profile with the same zlib the fonts and images use.
velmora_web_lib(ZLIB::ZLIB libz.a)
velmora_web_lib(OpenSSL::Crypto libcrypto.a)
velmora_web_lib(ICU::i18n libicui18n.a)
velmora_web_lib(ICU::uc libicuuc.a libicudata.a)
velmora_web_lib(spdlog::spdlog libspdlog.a libfmt.a)
set_property(TARGET spdlog::spdlog APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS SPDLOG_COMPILED_LIB
  SPDLOG_FMT_EXTERNAL)
# Header-only: Debian's own headers, seen through a folder of links so that no other desktop header
# (libc, SDL, OpenSSL of the desktop) can be picked up by mistake.
set(headers "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${headers}")
foreach(dir nlohmann CLI)
  if(NOT EXISTS "${headers}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${headers}/${dir}" SYMBOLIC)
  endif()
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${headers}")
add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${headers}")
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# The browser reaches HTTP through fetch; nothing links curl.
add_library(CURL::libcurl INTERFACE IMPORTED GLOBAL)
# Exceptions are used by the libraries the game calls (JSON, the standard library).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
