# The browser build's libraries: the same Debian versions as the desktop's, built from their
# source packages by web/deps.sh into RS_WEB_DEPS, under the target names the desktop build
# finds, so the source tree links them without knowing which build it is in.
set(RS_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web/deps/prefix" CACHE PATH
    "Where web/deps.sh installed the browser build's libraries")
if(NOT EXISTS "${RS_WEB_DEPS}/lib/libSDL2.a")
    message(FATAL_ERROR "${RS_WEB_DEPS}: no libraries for the browser build; run ./web.sh")
endif()

# libc++ 13 keeps coroutines under <experimental/>; our shim comes first on the path.
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/web/include")
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

function(rs_web_library name)
    cmake_parse_arguments(L "" "" "INCLUDES;LIBS;DEFINES" ${ARGN})
    add_library(${name} INTERFACE IMPORTED)
    set(libs "")
    foreach(lib ${L_LIBS})
        list(APPEND libs "${RS_WEB_DEPS}/lib/lib${lib}.a")
    endforeach()
    set_target_properties(${name} PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${L_INCLUDES}"
        INTERFACE_LINK_LIBRARIES "${libs}"
        INTERFACE_COMPILE_DEFINITIONS "${L_DEFINES}")
endfunction()

rs_web_library(SDL2::SDL2 INCLUDES "${RS_WEB_DEPS}/include" "${RS_WEB_DEPS}/include/SDL2"
               LIBS SDL2)
rs_web_library(PkgConfig::BULLET INCLUDES "${RS_WEB_DEPS}/include/bullet"
               LIBS BulletSoftBody BulletDynamics BulletCollision LinearMath)
rs_web_library(PkgConfig::IMGUI INCLUDES "${RS_WEB_DEPS}/include/imgui" LIBS imgui)
rs_web_library(SQLite::SQLite3 INCLUDES "${RS_WEB_DEPS}/include" LIBS sqlite3)
rs_web_library(recast_detour INCLUDES "${RS_WEB_DEPS}/include/recastnavigation"
               LIBS DetourCrowd Detour Recast)
# Header-only libraries are copies of the installed Debian packages' headers (the host's
# /usr/include itself would put the host's C library before the browser's); spdlog without
# its compiled part, which Debian's package configuration would ask for.
rs_web_library(PkgConfig::STB INCLUDES "${RS_WEB_DEPS}/include/stb")
rs_web_library(nlohmann_json::nlohmann_json INCLUDES "${RS_WEB_DEPS}/include")
rs_web_library(spdlog::spdlog INCLUDES "${RS_WEB_DEPS}/include"
               DEFINES SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
rs_web_library(CLI11::CLI11 INCLUDES "${RS_WEB_DEPS}/include")
# GL comes with the toolchain's WebGL 2 library; there are no threads and no loader.
rs_web_library(OpenGL::GL)
rs_web_library(Threads::Threads)
# Sound through the toolchain's OpenAL on the page's Web Audio.
rs_web_library(OpenAL::OpenAL)
set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_LINK_LIBRARIES "-lopenal")
