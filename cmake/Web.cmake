# The browser build, configured with emcc's CMake toolchain (scripts/web.sh
# does it into build/web): brixel-run.js and brixel-run.wasm, the runner
# that `brixel-pack --web` puts beside a game's page.
#
# The same sources as the native build, with the browser backend
# (src/platform/web) in place of the SDL2 one and of the native-only modules
# below. Third-party libraries are compiled here from Debian's source
# packages, which scripts/web_sources.sh unpacks outside the checkout: no
# emcc port (-sUSE_*) is used, since those are downloads. Exceptions are
# WebAssembly's own (-fwasm-exceptions); nothing runs on threads.

set(BRIXEL_WEB_SOURCES "$ENV{HOME}/.cache/brixel/web-sources" CACHE PATH
  "The unpacked Debian source packages of the web build's libraries (scripts/web_sources.sh)")

# The unpacked source package whose folder starts with `name`.
function(brixel_web_source out name)
  file(GLOB found LIST_DIRECTORIES true "${BRIXEL_WEB_SOURCES}/${name}-[0-9]*")
  list(FILTER found EXCLUDE REGEX "\\.(dsc|tar\\..*)$")
  if(NOT found)
    message(FATAL_ERROR "${name}'s sources are not in ${BRIXEL_WEB_SOURCES}: run scripts/web_sources.sh")
  endif()
  list(GET found 0 folder)
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

set(web_flags -fwasm-exceptions)
add_compile_options(${web_flags})
add_link_options(${web_flags})

# zlib
brixel_web_source(zlib_dir zlib)
add_library(web_zlib STATIC
  ${zlib_dir}/adler32.c ${zlib_dir}/compress.c ${zlib_dir}/crc32.c ${zlib_dir}/deflate.c ${zlib_dir}/gzclose.c
  ${zlib_dir}/gzlib.c ${zlib_dir}/gzread.c ${zlib_dir}/gzwrite.c ${zlib_dir}/infback.c ${zlib_dir}/inffast.c
  ${zlib_dir}/inflate.c ${zlib_dir}/inftrees.c ${zlib_dir}/trees.c ${zlib_dir}/uncompr.c ${zlib_dir}/zutil.c)
target_include_directories(web_zlib SYSTEM PUBLIC ${zlib_dir})
target_compile_definitions(web_zlib PRIVATE HAVE_UNISTD_H)
target_compile_options(web_zlib PRIVATE -w)

# libdeflate
brixel_web_source(deflate_dir libdeflate)
file(GLOB deflate_sources ${deflate_dir}/lib/*.c)
add_library(web_deflate STATIC ${deflate_sources})
target_include_directories(web_deflate SYSTEM PUBLIC ${deflate_dir})
target_compile_options(web_deflate PRIVATE -w)

# libpng, with the configuration its sources carry for builds without awk
brixel_web_source(png_dir libpng1.6)
configure_file(${png_dir}/scripts/pnglibconf.h.prebuilt ${CMAKE_BINARY_DIR}/web-include/pnglibconf.h COPYONLY)
add_library(web_png STATIC
  ${png_dir}/png.c ${png_dir}/pngerror.c ${png_dir}/pngget.c ${png_dir}/pngmem.c ${png_dir}/pngpread.c
  ${png_dir}/pngread.c ${png_dir}/pngrio.c ${png_dir}/pngrtran.c ${png_dir}/pngrutil.c ${png_dir}/pngset.c
  ${png_dir}/pngtrans.c ${png_dir}/pngwio.c ${png_dir}/pngwrite.c ${png_dir}/pngwtran.c ${png_dir}/pngwutil.c)
target_include_directories(web_png SYSTEM PUBLIC ${png_dir} ${CMAKE_BINARY_DIR}/web-include)
target_link_libraries(web_png PUBLIC web_zlib)
target_compile_options(web_png PRIVATE -w)

# FreeType, through its own CMake without its optional libraries but zlib
brixel_web_source(freetype_dir freetype)
foreach(dependency ZLIB BZIP2 PNG HARFBUZZ BROTLI)
  set(FT_DISABLE_${dependency} ON CACHE BOOL "" FORCE)
endforeach()
set(SKIP_INSTALL_ALL ON CACHE BOOL "" FORCE)
add_subdirectory(${freetype_dir} ${CMAKE_BINARY_DIR}/freetype EXCLUDE_FROM_ALL)
target_compile_options(freetype PRIVATE -w)
# Its gzip module takes the zlib above rather than the copy it carries.
target_compile_definitions(freetype PRIVATE FT_CONFIG_OPTION_SYSTEM_ZLIB)
target_link_libraries(freetype PRIVATE web_zlib)

# Dear ImGui (with the stb pieces it carries) and stb_image
brixel_web_source(imgui_dir imgui)
add_library(web_imgui STATIC ${imgui_dir}/imgui.cpp ${imgui_dir}/imgui_draw.cpp ${imgui_dir}/imgui_tables.cpp
  ${imgui_dir}/imgui_widgets.cpp ${imgui_dir}/misc/cpp/imgui_stdlib.cpp)
target_include_directories(web_imgui SYSTEM PUBLIC ${imgui_dir} ${imgui_dir}/misc/cpp)
target_compile_options(web_imgui PRIVATE -w)
brixel_web_source(stb_dir libstb)
# Written only when its text changes, so that configuring again (as
# scripts/web.sh does each time) neither recompiles it nor relinks the runner.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/web-include/stb_image.c
  CONTENT "#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n")
add_library(web_stb STATIC ${CMAKE_BINARY_DIR}/web-include/stb_image.c)
target_include_directories(web_stb SYSTEM PUBLIC ${stb_dir})
target_compile_options(web_stb PRIVATE -w)

# SQLite, for the registry, from the one-file source scripts/web_sources.sh
# makes: no threads, no loadable extensions, and no WAL journal (it needs
# shared memory; the rollback journal keeps every write whole all the same).
brixel_web_source(sqlite_dir sqlite3-amalgamation)
add_library(web_sqlite STATIC ${sqlite_dir}/sqlite3.c)
# Only the registry's module includes its header (given to that file alone,
# so that the other modules' compiles stay the same and their cached objects
# serve).
target_include_directories(web_sqlite PRIVATE ${sqlite_dir})
target_compile_definitions(web_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION SQLITE_OMIT_WAL
  SQLITE_DEFAULT_MEMSTATUS=0)
target_compile_options(web_sqlite PRIVATE -w)

# The runner's sources: everything but the native backends and the modules
# that reach what a browser does not have (their web stand-ins are in
# src/platform/web).
file(GLOB_RECURSE BRIXEL_SOURCES CONFIGURE_DEPENDS src/*.cpp)
list(FILTER BRIXEL_SOURCES EXCLUDE REGEX "/main\\.cpp$")
list(FILTER BRIXEL_SOURCES EXCLUDE REGEX "/src/platform/sdl/")
# The language server belongs to brixel-pack, which has no browser build.
list(FILTER BRIXEL_SOURCES EXCLUDE REGEX "/src/editor/")
set(brixel_native_only Audio_Decode Audio_FluidSynth Audio_Libraries Audio_OpenAL Audio_Quiet Clock Command Font_Find
  Frame_Native Library Net OnDemand Pipe Program Video Watch)
foreach(module IN LISTS brixel_native_only)
  list(FILTER BRIXEL_SOURCES EXCLUDE REGEX "/src/platform/Platform_${module}\\.cpp$")
endforeach()
add_library(brixel STATIC ${BRIXEL_SOURCES})
target_include_directories(brixel PUBLIC src)
target_compile_options(brixel PUBLIC -include ${CMAKE_SOURCE_DIR}/src/platform/web/Platform_Web_Compat.h)
target_link_libraries(brixel PUBLIC web_zlib web_deflate web_png freetype web_imgui web_stb web_sqlite)
set_source_files_properties(src/platform/Platform_Registry.cpp PROPERTIES INCLUDE_DIRECTORIES ${sqlite_dir})
set_source_files_properties(src/runner/Runner_Version.cpp PROPERTIES COMPILE_DEFINITIONS
  "BRIXEL_VERSION=\"${PROJECT_VERSION}\";BRIXEL_COMMIT=\"\"")

# The page loads brixel-run.js, which fetches brixel-run.wasm; the game and
# its files are put into the file system by the page's driver
# (src/platform/web/brixel-web.js) before the runner starts.
add_executable(brixel-run src/main.cpp)
target_link_libraries(brixel-run PRIVATE brixel)
set_target_properties(brixel-run PROPERTIES SUFFIX ".js")
target_link_options(brixel-run PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=BrixelRunner -sINVOKE_RUN=0 -sEXIT_RUNTIME=0
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=8MB -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2
  -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web
  "-sEXPORTED_FUNCTIONS=_main,_brixel_web_start,_brixel_frame,_brixel_web_frame_delay,_brixel_web_finish,_brixel_web_audio_mix,_malloc,_free"
  "-sEXPORTED_RUNTIME_METHODS=FS,IDBFS,ENV,lengthBytesUTF8,stringToUTF8"
  -lidbfs.js -lhtml5 -lGL
  # Keeps the wasm's import and export names whole: the page wraps the
  # runner's entry and its waiting imports by name.
  -lexports.js
  --js-library ${CMAKE_SOURCE_DIR}/src/platform/web/Platform_Web_Library.js)
set_property(TARGET brixel-run APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/Platform_Web_Library.js)

# Beside the runner: the page and its driver, and the free faces that stand
# in for the system's fonts (fonts-dejavu-core), which `brixel-pack --web`
# copies into every page.
configure_file(src/platform/web/page/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
configure_file(src/platform/web/page/brixel-web.js ${CMAKE_BINARY_DIR}/brixel-web.js COPYONLY)
foreach(face DejaVuSans DejaVuSans-Bold DejaVuSans-Oblique DejaVuSans-BoldOblique DejaVuSansMono DejaVuSerif)
  if(EXISTS /usr/share/fonts/truetype/dejavu/${face}.ttf)
    configure_file(/usr/share/fonts/truetype/dejavu/${face}.ttf ${CMAKE_BINARY_DIR}/fonts/${face}.ttf COPYONLY)
  endif()
endforeach()
