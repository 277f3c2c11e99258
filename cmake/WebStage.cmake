# Stages the web site: cmake -DOUT=<link output> -DPAGE=<web/> -DTEXTS=<data/texts> -DICONS=<icon folder> -DSITE=<site>
# -P WebStage.cmake. Every file but the page and the service worker gets its content's hash in its
# name (so a server may let browsers keep it for a year); the page names them, and the service worker
# lists them all under a version that changes with any of them.
file(REMOVE_RECURSE "${SITE}")
file(MAKE_DIRECTORY "${SITE}")
set(cached "./" "index.html")
set(version_text "")

function(stage src stem ext var)
  file(SHA256 "${src}" hash)
  string(SUBSTRING "${hash}" 0 12 short)
  set(name "${stem}.${short}${ext}")
  configure_file("${src}" "${SITE}/${name}" COPYONLY)
  set(${var} "${name}" PARENT_SCOPE)
  set(cached ${cached} "${name}" PARENT_SCOPE)
  set(version_text "${version_text}${short}" PARENT_SCOPE)
endfunction()

stage("${OUT}/velmora.js" velmora .js JS)
stage("${OUT}/velmora.wasm" velmora .wasm WASM)
stage("${OUT}/velmora.data" velmora .data DATA)
# The page's own messages: the "web." keys of each text table, for page.js before the game loads.
set(texts_js "window.VELMORA_TEXTS = {")
file(GLOB tables "${TEXTS}/*.json")
list(SORT tables)
set(first_table TRUE)
foreach(table ${tables})
  get_filename_component(language "${table}" NAME_WE)
  file(READ "${table}" json)
  string(JSON count LENGTH "${json}")
  if(NOT first_table)
    string(APPEND texts_js ",")
  endif()
  set(first_table FALSE)
  string(APPEND texts_js "\n  \"${language}\": {")
  set(first_key TRUE)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON key MEMBER "${json}" ${i})
    if(key MATCHES "^web\\.")
      string(JSON value GET "${json}" "${key}")
      string(REPLACE "\\" "\\\\" value "${value}")
      string(REPLACE "\"" "\\\"" value "${value}")
      string(REPLACE "\n" "\\n" value "${value}")
      string(REPLACE "<" "\\u003c" value "${value}")
      if(NOT first_key)
        string(APPEND texts_js ",")
      endif()
      set(first_key FALSE)
      string(APPEND texts_js "\n    \"${key}\": \"${value}\"")
    endif()
  endforeach()
  string(APPEND texts_js "\n  }")
endforeach()
string(APPEND texts_js "\n};\n")
file(WRITE "${SITE}/texts.tmp" "${texts_js}")
stage("${SITE}/texts.tmp" texts .js TEXTS_JS)
file(REMOVE "${SITE}/texts.tmp")
stage("${PAGE}/page.js" page .js PAGE_JS)

set(ICON_ENTRIES "")
set(ICON192 "")
foreach(size 192 512)
  set(icon "${ICONS}/icon-${size}.png")
  if(ICONS AND EXISTS "${icon}")
    stage("${icon}" icon-${size} .png ICON_${size})
    if(ICON_ENTRIES)
      string(APPEND ICON_ENTRIES ",\n")
    endif()
    string(APPEND ICON_ENTRIES
      "    { \"src\": \"${ICON_${size}}\", \"sizes\": \"${size}x${size}\", \"type\": \"image/png\", \"purpose\": \"any maskable\" }")
    if(size EQUAL 192)
      set(ICON192 "${ICON_${size}}")
    endif()
  else()
    message(WARNING "No ${size} px icon in '${ICONS}': the manifest goes without it")
  endif()
endforeach()

file(WRITE "${SITE}/manifest.tmp" "{
  \"name\": \"Velmora\",
  \"short_name\": \"Velmora\",
  \"description\": \"Build an army, watch it fight, come back stronger.\",
  \"start_url\": \"./\",
  \"scope\": \"./\",
  \"display\": \"standalone\",
  \"orientation\": \"portrait\",
  \"background_color\": \"#1b2233\",
  \"theme_color\": \"#1b2233\",
  \"icons\": [
${ICON_ENTRIES}
  ]
}
")
stage("${SITE}/manifest.tmp" manifest .webmanifest MANIFEST)
file(REMOVE "${SITE}/manifest.tmp")

file(READ "${PAGE}/index.html" page)
foreach(key JS WASM DATA TEXTS_JS PAGE_JS MANIFEST ICON192)
  string(REPLACE "@${key}@" "${${key}}" page "${page}")
endforeach()
file(WRITE "${SITE}/index.html" "${page}")

string(SHA256 version "${version_text}")
string(SUBSTRING "${version}" 0 12 version)
set(list "")
foreach(entry ${cached})
  if(list)
    string(APPEND list ",\n  ")
  endif()
  string(APPEND list "\"${entry}\"")
endforeach()
file(READ "${PAGE}/sw.js" worker)
string(REPLACE "@VERSION@" "${version}" worker "${worker}")
string(REPLACE "@FILES@" "${list}" worker "${worker}")
file(WRITE "${SITE}/sw.js" "${worker}")

# Compressed copies for servers that send them as they are (velmora-server does).
file(GLOB staged "${SITE}/*")
set(total 0)
foreach(f ${staged})
  execute_process(COMMAND gzip -9 -k -n -f "${f}" RESULT_VARIABLE rc)
  if(rc EQUAL 0)
    file(SIZE "${f}.gz" size)
    math(EXPR total "${total} + ${size}")
  endif()
endforeach()
math(EXPR kib "${total} / 1024")
message(STATUS "Web site in ${SITE}: ${kib} KiB compressed")
file(WRITE "${SITE}/../site-size.txt" "${total}\n")
