# The libraries of the browser build, as the targets the desktop build finds on the system.
# GEMHOP_WEB_PREFIXES lists the prefixes scripts/web/deps built (one per Debian source package).
if(NOT GEMHOP_WEB_PREFIXES)
  message(FATAL_ERROR "GEMHOP_WEB_PREFIXES is not set: build for the browser with ./web or scripts/web/build")
endif()

function(gh_web_find out name)
  find_file(path ${name} PATHS ${GEMHOP_WEB_PREFIXES} PATH_SUFFIXES lib include include/SDL2
            include/freetype2 NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT path)
    message(FATAL_ERROR "${name} is in none of ${GEMHOP_WEB_PREFIXES}")
  endif()
  set(${out} ${path} PARENT_SCOPE)
  unset(path CACHE)
endfunction()

function(gh_web_library target)
  cmake_parse_arguments(L "" "" "LIBS;INCLUDES" ${ARGN})
  add_library(${target} INTERFACE IMPORTED)
  set(libs)
  foreach(l ${L_LIBS})
    gh_web_find(p ${l})
    list(APPEND libs ${p})
  endforeach()
  set(dirs)
  foreach(h ${L_INCLUDES})
    gh_web_find(p ${h})
    string(LENGTH "${p}" n)
    string(LENGTH "/${h}" k)
    math(EXPR n "${n} - ${k}")
    string(SUBSTRING "${p}" 0 ${n} d)  # the folder the header is included from
    list(APPEND dirs ${d})
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}"
                                             INTERFACE_INCLUDE_DIRECTORIES "${dirs}")
endfunction()

# Header-only libraries from Debian's own packages, seen without the rest of /usr/include.
set(web_headers ${PROJECT_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(h nlohmann stb)
  if(NOT EXISTS ${web_headers}/${h})
    file(CREATE_LINK /usr/include/${h} ${web_headers}/${h} SYMBOLIC)
  endif()
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${web_headers})
include_directories(SYSTEM ${web_headers} ${CMAKE_CURRENT_LIST_DIR}/include)

gh_web_library(ZLIB::ZLIB LIBS libz.a INCLUDES zlib.h)
gh_web_library(SQLite::SQLite3 LIBS libsqlite3.a INCLUDES sqlite3.h)
gh_web_library(box2d::box2d LIBS libbox2d.a INCLUDES box2d/box2d.h)
gh_web_library(PkgConfig::SDL2 LIBS libSDL2_ttf.a libSDL2_image.a libSDL2.a libfreetype.a libpng16.a libz.a
               INCLUDES SDL.h SDL2/SDL.h SDL2/SDL_ttf.h SDL2/SDL_image.h)
# Emscripten's own include/SDL holds its SDL 1 headers: SDL 2's come first, for every
# module (as /usr/include/SDL2 is seen by all on the desktop).
get_target_property(sdl_dirs PkgConfig::SDL2 INTERFACE_INCLUDE_DIRECTORIES)
include_directories(BEFORE ${sdl_dirs})
# OpenAL is emscripten's own.
add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
set_target_properties(PkgConfig::OPENAL PROPERTIES INTERFACE_LINK_LIBRARIES "-lopenal")
set(GEMHOP_HAVE_SNDFILE OFF)

# C++ exceptions carry the game's load errors, as on the desktop.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# The page's program: content and fonts packed beside it, the store's folder in IndexedDB.
set(GEMHOP_WEB_CONTENT "" CACHE PATH "The built content folder (a host build's content/)")
function(gh_web_program target)
  set(fonts /usr/share/fonts/truetype/dejavu)
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString -sEXPORTED_FUNCTIONS=_main,_malloc,_free -sMAX_WEBGL_VERSION=2
    "SHELL:--preload-file ${GEMHOP_WEB_CONTENT}@/content"
    # The sources the art and sounds are generated from stay behind.
    "SHELL:--exclude-file *.art" "SHELL:--exclude-file *.pal" "SHELL:--exclude-file *.sfx"
    "SHELL:--exclude-file *.score"
    "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
    "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf")
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
endfunction()
