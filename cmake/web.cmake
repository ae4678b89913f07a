# The browser version, built with emscripten (emcmake cmake ... -DRPS_WEB_DEPS=<prefix>): the same
# libraries of the game, its browser back ends, and a page of our own in place of the program.
# The libraries under it come from tools/web-deps.sh, which builds them from Debian's source
# packages into RPS_WEB_DEPS; here they become the targets the desktop build finds on the system.
set(RPS_WEB_DEPS "" CACHE PATH "Folder of the browser libraries (printed by tools/web-deps.sh)")
if(NOT EXISTS "${RPS_WEB_DEPS}/.complete")
  message(FATAL_ERROR "RPS_WEB_DEPS must name the folder tools/web-deps.sh built, not '${RPS_WEB_DEPS}'")
endif()

# Only what the desktop alone has: its file picker, SDL_mixer, the window loop, batch processes.
set(RPS_PLATFORM_EXCLUDE "/(desktop_file_picker|sdl_mixer_audio_backend|window_run|batch_run)\\.cpp$")

# C++ exceptions as WebAssembly's own (the command line and the JSON reader throw); <coroutine>
# from cmake/web-include.
set(RPS_WEB_FLAGS -fwasm-exceptions)
add_compile_options(${RPS_WEB_FLAGS} "$<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>"
  "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-isystem ${CMAKE_SOURCE_DIR}/cmake/web-include>")
add_link_options(${RPS_WEB_FLAGS})

function(rps_web_import name)
  add_library(${name} INTERFACE IMPORTED)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${RPS_WEB_DEPS}/include")
  foreach(lib ${ARGN})
    set_property(TARGET ${name} APPEND PROPERTY INTERFACE_LINK_LIBRARIES "${RPS_WEB_DEPS}/lib/${lib}")
  endforeach()
endfunction()

rps_web_import(PkgConfig::SDL2 libSDL2_ttf.a libSDL2.a libfreetype.a libpng16.a libz.a)
set_property(TARGET PkgConfig::SDL2 APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES
  "${RPS_WEB_DEPS}/include/SDL2")
rps_web_import(PkgConfig::IMAGE_CODECS libpng16.a libjpeg.a libwebpdemux.a libwebp.a
  libgif.a libz.a)
rps_web_import(box2d::box2d libbox2d.a)
rps_web_import(nlohmann_json::nlohmann_json)
rps_web_import(CLI11::CLI11)
add_library(Threads::Threads INTERFACE IMPORTED)

# The page: the program as rps-arena.js and .wasm, the subset fonts packed in rps-arena.data, and
# our own index.html and page.js beside them, in ${CMAKE_BINARY_DIR}/page.
function(rps_web_page)
  set(page ${CMAKE_BINARY_DIR}/page)
  set(fonts ${CMAKE_BINARY_DIR}/web-fonts)
  file(GLOB_RECURSE text_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/*.cpp
    ${CMAKE_SOURCE_DIR}/game/*.h ${CMAKE_SOURCE_DIR}/scene/*.cpp ${CMAKE_SOURCE_DIR}/scene/*.h
    ${CMAKE_SOURCE_DIR}/engine/*.cpp ${CMAKE_SOURCE_DIR}/app/*.cpp)
  # Debian's python, which has Debian's fonttools.
  find_program(RPS_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
  find_program(RPS_PYTHON python3 REQUIRED)
  add_custom_command(OUTPUT ${fonts}/.stamp
    COMMAND ${RPS_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web-fonts.py ${fonts} ${CMAKE_SOURCE_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${fonts}/.stamp
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/web-fonts.py ${text_srcs}
    COMMENT "Fonts cut to the text the game can write")
  add_custom_target(rps_web_fonts DEPENDS ${fonts}/.stamp)

  set(web ${CMAKE_SOURCE_DIR}/web)
  add_executable(rps-arena app/main.cpp)
  target_compile_options(rps-arena PRIVATE ${RPS_WARNINGS})
  target_link_libraries(rps-arena PRIVATE rps_app)
  add_dependencies(rps-arena rps_web_fonts)
  set_target_properties(rps-arena PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${page}
    LINK_DEPENDS "${web}/pre.js;${fonts}/.stamp")
  target_link_options(rps-arena PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sFORCE_FILESYSTEM=1
    -sEXPORTED_RUNTIME_METHODS=FS -lidbfs.js
    # What SDL's browser code calls in the runtime: resuming sound on the first tap, callbacks.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/sdl-runtime.json
    "SHELL:--pre-js ${web}/pre.js" "SHELL:--preload-file ${fonts}@/fonts"
    "SHELL:--exclude-file ${fonts}/.stamp")
  add_custom_command(TARGET rps-arena POST_BUILD
    COMMAND ${RPS_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web-serve.py ${page} --sizes
    VERBATIM)
  foreach(file index.html page.js page.css sw.js)
    configure_file(${web}/${file} ${page}/${file} COPYONLY)
  endforeach()
endfunction()
