# The browser build's game: WebGL 2 (GL ES 3.0), the assets and settings preloaded into the
# page's file system, IndexedDB for the preference store, and the page's own index.html
# (web/), so emscripten's page template is not used.
target_link_options(railstrike PRIVATE
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,addRunDependency,removeRunDependency]
    -sEXIT_RUNTIME=0
    "SHELL:--js-library ${PROJECT_SOURCE_DIR}/web/sdl-page-functions.js"
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=rs_sdl_page_functions
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/game/assets"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/config@/game/config")
set_target_properties(railstrike PROPERTIES SUFFIX ".js")
