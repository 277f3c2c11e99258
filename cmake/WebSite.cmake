# The game's page: velmora.js / .wasm / .data built from the web main, then staged by
# cmake/WebStage.cmake into build/web/site with content-hashed names, the page, the manifest, its
# icons and the service worker that keeps all of it for offline starts.
file(GLOB WEB_MAIN_SRCS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/app/web/*.cpp")
add_executable(velmora-web ${WEB_MAIN_SRCS})
set_target_properties(velmora-web PROPERTIES OUTPUT_NAME velmora SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/out")
# EM_ASM blocks name their arguments $0, $1 ...: the pedantic warning about them says nothing here.
target_compile_options(velmora-web PRIVATE ${VELMORA_WARNINGS} -Wno-dollar-in-identifier-extension)
target_link_libraries(velmora-web PRIVATE velmora_game velmora_sdl)

set(font_dir /usr/share/fonts/truetype/dejavu)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS "${font_dir}/${font}")
    message(FATAL_ERROR "${font_dir}/${font} is missing (fonts-dejavu-core)")
  endif()
endforeach()
file(GLOB icu_data "${VELMORA_WEB_PREFIX}/share/icu/icudt*l.dat")
if(NOT icu_data)
  message(FATAL_ERROR "No ICU data in ${VELMORA_WEB_PREFIX}/share/icu (scripts/web deps)")
endif()
# ICU finds its archive by its own name in the folder ICU_DATA names (set before main).
get_filename_component(icu_name "${icu_data}" NAME)

# `$` names and the settings that carry them go through a response file: CMake's Makefiles and
# Ninja would mangle them on the command line.
file(WRITE "${CMAKE_BINARY_DIR}/web-link.rsp"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['$autoResumeAudioContext','$dynCall']\n"
  "-sEXPORTED_RUNTIME_METHODS=['FS','ENV','ccall','UTF8ToString']\n"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_VelmoraWebPageHidden','_VelmoraWebPageShown','_VelmoraWebBack','_VelmoraWebProbe','_VelmoraWebNotate']\n")
target_link_options(velmora-web PRIVATE
  "@${CMAKE_BINARY_DIR}/web-link.rsp"
  -sENVIRONMENT=web -sFETCH=1 -lidbfs.js -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  -sTOTAL_STACK=2097152 -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
  "SHELL:--preload-file ${icu_data}@/icu/${icu_name}"
  "SHELL:--preload-file ${font_dir}/DejaVuSans.ttf@${font_dir}/DejaVuSans.ttf"
  "SHELL:--preload-file ${font_dir}/DejaVuSans-Bold.ttf@${font_dir}/DejaVuSans-Bold.ttf")
set_property(TARGET velmora-web APPEND PROPERTY LINK_DEPENDS "${CMAKE_BINARY_DIR}/web-link.rsp"
  "${CMAKE_SOURCE_DIR}/web/pre.js")

file(GLOB WEB_PAGE_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/*" "${CMAKE_SOURCE_DIR}/data/texts/*.json")
add_custom_target(web-site ALL
  COMMAND "${CMAKE_COMMAND}" -DOUT="${CMAKE_BINARY_DIR}/out" -DPAGE="${CMAKE_SOURCE_DIR}/web"
          -DTEXTS="${CMAKE_SOURCE_DIR}/data/texts"
          -DICONS="${VELMORA_WEB_ICONS}" -DSITE="${CMAKE_BINARY_DIR}/site"
          -P "${CMAKE_SOURCE_DIR}/cmake/WebStage.cmake"
  DEPENDS velmora-web ${WEB_PAGE_FILES} "${CMAKE_SOURCE_DIR}/cmake/WebStage.cmake"
  COMMENT "Staging the web site")
