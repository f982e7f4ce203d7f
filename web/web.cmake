# SPDX-License-Identifier: Zlib
# The browser build of the game (emcmake cmake): pellwig.js and pellwig.wasm in bin/, served
# beside web/index.html and the asset packages that web/package.py makes.

# SDL's audio calls two of emscripten's JavaScript functions that nothing else pulls in;
# web/libs.sh writes their names in a file beside the libraries.
# A phone downloads the game over its network: the game's code is compiled for size, across
# its libraries at link time, and the linker's wasm-opt pass shrinks it again at -Oz. The
# libraries built by web/libs.sh keep their own flags; the link drops what of them goes
# unused.
foreach(target pellwig_engine pellwig_kit pellwig_sprites pellwig_level pellwig_overlays
               pellwig_screens pellwig_app pellwig)
  target_compile_options(${target} PRIVATE -Oz -flto)
endforeach()
target_link_options(pellwig PRIVATE -Oz -flto)

find_file(PELLWIG_WEB_JS_FUNCS sdl2-js-funcs.json PATHS ${CMAKE_PREFIX_PATH} NO_DEFAULT_PATH
          REQUIRED)
target_link_options(
  pellwig PRIVATE
  # The heap grows as scenes decode their pictures and sounds, 16 MB at a time: a heap that
  # grows by a fifth of itself overshoots what the game needs by up to a fifth, which on a
  # phone is memory the page holds for nothing. No threads: a threaded page needs
  # cross-origin isolation headers from its server, and gained nothing here.
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMEMORY_GROWTH_LINEAR_STEP=16MB -sENVIRONMENT=web
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PELLWIG_WEB_JS_FUNCS}
  # The asset packages are loaded by scripts of their own, which put their files into the
  # game's file system through these.
  -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=[FS_createPath,FS_createDataFile,FS_createPreloadedFile,addRunDependency,removeRunDependency])

# The story road played by the perf tool's robot in the page, for web/measure.sh.
option(PELLWIG_WEB_ROAD "Build pellwig-road, the story road in the browser, for measuring" OFF)
if(PELLWIG_WEB_ROAD)
  add_executable(pellwig-road tools/perf/web_road.cpp perf/road.cpp)
  target_link_libraries(pellwig-road PRIVATE pellwig_game)
  get_target_property(web_link_options pellwig LINK_OPTIONS)
  target_link_options(pellwig-road PRIVATE ${web_link_options})
endif()
