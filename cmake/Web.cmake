# The web build and its browser test.
#
# Under Emscripten (the `web` preset) this is the whole build: the platform core, the game and the
# web backend, linked into build/web/site/ (index.html, the page's modules from page.js on, grelvin.js,
# grelvin.wasm and the icons), a folder any static web host serves as it is; beside it the page's GIF recorder
# (recorder.js, recorder.wasm), with giflib. SDL, CLI11 and libpng are not used. The
# icons and the headless program the browser test compares with come from a native build of the
# same sources in build/web/host-tools.
#
# The browser test is a test of that build (`make test-web`, `ctest --preset web`); the native
# build does not include this file.

set(GRELVIN_WEB_DIR "${PROJECT_SOURCE_DIR}/src/platform/web")
set(GRELVIN_WEB_TEST_DIR "${PROJECT_SOURCE_DIR}/tests/web")

set(GRELVIN_SITE_DIR "${CMAKE_BINARY_DIR}/site")

add_executable(grelvin_web
  src/platform/web/web_backend.cpp
  src/platform/web/web_general_list.cpp
  src/platform/web/web_main.cpp
  src/platform/web/web_puzzle_lists.cpp)
target_link_libraries(grelvin_web PRIVATE grelvin_game)
set_target_properties(grelvin_web PROPERTIES
  OUTPUT_NAME grelvin SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${GRELVIN_SITE_DIR}")
target_link_options(grelvin_web PRIVATE
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=['grelvin_page_wait']"
  # Code that never waits, left as it is, would be made ready to suspend: the libraries' (no
  # library function calls back into the game; printf and strtod call their own helpers through
  # pointers, and so does the matching of a thrown exception), and the game's own functions that
  # only compute.
  "-sASYNCIFY_REMOVE=['std::*','__shgetc','strtox','scanexp','out','pop_arg','pad','__dynamic_cast','__cxa_*','__cxxabiv1::*','operator new*','snprintf','strtof','printf_core','fmt_fp','grelvin::(anonymous namespace)::ListReader*','grelvin::(anonymous namespace)::cellsOf*','grelvin::(anonymous namespace)::describeCharacter*','grelvin::makeChallengeCode*','grelvin::isoDate*','grelvin::figureNarration*','grelvin::formatNumber*','grelvin::portableShortestForm*','grelvin::shownExcerpt*','grelvin::cp437FromUtf8*','grelvin::utf8FromCp437*','grelvin::puzzleFromAnswer*','grelvin::builtinPuzzles*','grelvin::resetGameState*']"
  -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web
  -sFILESYSTEM=0
  # The game allocates little and seldom: the small allocator is enough.
  -sMALLOC=emmalloc
  # Every browser the page runs in has TextDecoder.
  -sTEXTDECODER=2
  -sINITIAL_MEMORY=4194304
  -sALLOW_MEMORY_GROWTH=1
  -sTOTAL_STACK=1048576
  -sEXPORTED_RUNTIME_METHODS=[]
  -sINCOMING_MODULE_JS_API=['onAbort','print','printErr','locateFile','preRun','onRuntimeInitialized','instantiateWasm']
  "-sEXPORTED_FUNCTIONS=['_main','_grelvin_make_challenge','_grelvin_save_session','_grelvin_show_statistics','_grelvin_import_statistics']"
  --closure=0)

# The page's recorder ("Record" / "Stop"): the game's GIF recorder with giflib, a program of its
# own (recorder.js, recorder.wasm) that the page loads when the player first records. giflib is
# built with emcc from Debian's source package of the version the native build uses.
set(GRELVIN_WEB_LIBRARIES "${CMAKE_BINARY_DIR}/libraries")
set(GRELVIN_WEB_GIFLIB "${GRELVIN_WEB_LIBRARIES}/prefix/lib/libgif.a")
add_custom_command(
  OUTPUT "${GRELVIN_WEB_GIFLIB}"
  COMMAND "${PROJECT_SOURCE_DIR}/scripts/build-web-libraries.sh" "${GRELVIN_WEB_LIBRARIES}"
          "${CMAKE_C_COMPILER}" "${CMAKE_AR}"
  DEPENDS "${PROJECT_SOURCE_DIR}/scripts/build-web-libraries.sh"
          "${PROJECT_SOURCE_DIR}/scripts/debian-sources.sh"
  COMMENT "Building giflib with Emscripten from Debian's source package"
  VERBATIM)
add_custom_target(grelvin_web_giflib DEPENDS "${GRELVIN_WEB_GIFLIB}")
file(MAKE_DIRECTORY "${GRELVIN_WEB_LIBRARIES}/prefix/include")

add_executable(grelvin_web_recorder
  src/platform/files/gif_recorder.cpp
  src/platform/picture_changes.cpp
  src/platform/web/recorder_main.cpp)
add_dependencies(grelvin_web_recorder grelvin_web_giflib)
target_include_directories(grelvin_web_recorder PRIVATE src "${GRELVIN_WEB_LIBRARIES}/prefix/include")
target_link_libraries(grelvin_web_recorder PRIVATE grelvin_warnings "${GRELVIN_WEB_GIFLIB}")
set_target_properties(grelvin_web_recorder PROPERTIES
  OUTPUT_NAME recorder SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${GRELVIN_SITE_DIR}")
target_link_options(grelvin_web_recorder PRIVATE
  --no-entry
  -sMODULARIZE=1
  -sEXPORT_NAME=createGrelvinRecorder
  -sENVIRONMENT=web
  -sFILESYSTEM=0
  -sINITIAL_MEMORY=2097152
  -sALLOW_MEMORY_GROWTH=1
  -sTOTAL_STACK=65536
  -sEXPORTED_RUNTIME_METHODS=['HEAPU8','UTF8ToString']
  -sINCOMING_MODULE_JS_API=['locateFile','onAbort','print','printErr']
  "-sEXPORTED_FUNCTIONS=['_grelvin_recorder_pixels','_grelvin_recorder_palette','_grelvin_recorder_start','_grelvin_recorder_add','_grelvin_recorder_finish','_grelvin_recorder_take','_grelvin_recorder_taken','_grelvin_recorder_error','_grelvin_recorder_end']"
  --closure=0)

# The page around the game, copied as it is: page.js and the modules it imports.
set(GRELVIN_PAGE_FILES index.html page.css manifest.webmanifest page.js page_tools.js picture.js
                       keys.js sound.js narration.js board.js lists.js game_loading.js share.js
                       keep.js recording.js installing.js large_text.js small_screens.js
                       gamepad.js)
set(GRELVIN_PAGE_OUTPUTS)
foreach(file IN LISTS GRELVIN_PAGE_FILES)
  add_custom_command(
    OUTPUT "${GRELVIN_SITE_DIR}/${file}"
    COMMAND ${CMAKE_COMMAND} -E copy "${GRELVIN_WEB_DIR}/${file}" "${GRELVIN_SITE_DIR}/${file}"
    DEPENDS "${GRELVIN_WEB_DIR}/${file}"
    VERBATIM)
  list(APPEND GRELVIN_PAGE_OUTPUTS "${GRELVIN_SITE_DIR}/${file}")
endforeach()

# The icon maker and the headless program are native: a build of the same sources with the
# machine's own compiler, without the window backend.
include(ExternalProject)
set(GRELVIN_HOST_DIR "${CMAKE_BINARY_DIR}/host-tools")
ExternalProject_Add(grelvin_host_tools
  SOURCE_DIR "${PROJECT_SOURCE_DIR}"
  BINARY_DIR "${GRELVIN_HOST_DIR}"
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DGRELVIN_WITH_SDL=OFF -DGRELVIN_BUILD_TESTS=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build "${GRELVIN_HOST_DIR}" --target grelvin_icon_maker grelvin
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS "${GRELVIN_HOST_DIR}/grelvin_icon_maker" "${GRELVIN_HOST_DIR}/grelvin")

set(GRELVIN_SITE_ICONS "${GRELVIN_SITE_DIR}/favicon.png" "${GRELVIN_SITE_DIR}/icon.png"
                       "${GRELVIN_SITE_DIR}/icon-512.png")
add_custom_command(
  OUTPUT ${GRELVIN_SITE_ICONS}
  COMMAND "${GRELVIN_HOST_DIR}/grelvin_icon_maker" 96 "${GRELVIN_SITE_DIR}/favicon.png"
          192 "${GRELVIN_SITE_DIR}/icon.png" 512 "${GRELVIN_SITE_DIR}/icon-512.png"
  DEPENDS grelvin_host_tools "${GRELVIN_HOST_DIR}/grelvin_icon_maker"
  COMMENT "Drawing the page's icons from the standing figure"
  VERBATIM)

# The shipped puzzle lists, which the page fetches when the player chooses one; the lists in
# other languages with their licence notice in a folder of their own, as in the game's.
file(GLOB GRELVIN_SHIPPED_LISTS CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/puzzles/*.txt"
     "${PROJECT_SOURCE_DIR}/data/puzzles/languages/*.txt")
list(APPEND GRELVIN_SHIPPED_LISTS "${PROJECT_SOURCE_DIR}/data/puzzles/languages/README")
set(GRELVIN_LIST_OUTPUTS)
foreach(list IN LISTS GRELVIN_SHIPPED_LISTS)
  file(RELATIVE_PATH list_file "${PROJECT_SOURCE_DIR}/data/puzzles" "${list}")
  add_custom_command(
    OUTPUT "${GRELVIN_SITE_DIR}/puzzles/${list_file}"
    COMMAND ${CMAKE_COMMAND} -E copy "${list}" "${GRELVIN_SITE_DIR}/puzzles/${list_file}"
    DEPENDS "${list}"
    VERBATIM)
  list(APPEND GRELVIN_LIST_OUTPUTS "${GRELVIN_SITE_DIR}/puzzles/${list_file}")
endforeach()

# The service worker keeps the site for offline play, in a cache named after the contents of its
# files, each checked against its SHA-256: a new build brings a new name, and the old cache goes.
# The files the page loads are kept at once; the recorder and the lists when first fetched.
set(GRELVIN_CACHED_FILES ${GRELVIN_PAGE_OUTPUTS} ${GRELVIN_SITE_ICONS} ${GRELVIN_LIST_OUTPUTS})
add_custom_command(
  OUTPUT "${GRELVIN_SITE_DIR}/sw.js"
  COMMAND ${CMAKE_COMMAND} -DSITE_DIR=${GRELVIN_SITE_DIR} -DTEMPLATE=${GRELVIN_WEB_DIR}/sw.js
          "-DFILES=${GRELVIN_PAGE_OUTPUTS};${GRELVIN_SITE_ICONS};${GRELVIN_SITE_DIR}/grelvin.js;${GRELVIN_SITE_DIR}/grelvin.wasm"
          "-DLATER_FILES=${GRELVIN_LIST_OUTPUTS};${GRELVIN_SITE_DIR}/recorder.js;${GRELVIN_SITE_DIR}/recorder.wasm"
          -P "${PROJECT_SOURCE_DIR}/cmake/ServiceWorker.cmake"
  # grelvin_web stands for grelvin.js and grelvin.wasm, linked together; the recorder the same.
  DEPENDS grelvin_web grelvin_web_recorder ${GRELVIN_CACHED_FILES} "${GRELVIN_WEB_DIR}/sw.js"
          "${PROJECT_SOURCE_DIR}/cmake/ServiceWorker.cmake"
  COMMENT "Naming the offline cache after the site's contents"
  VERBATIM)

add_custom_target(grelvin_site ALL DEPENDS grelvin_web grelvin_web_recorder ${GRELVIN_PAGE_OUTPUTS} ${GRELVIN_SITE_ICONS}
                                           ${GRELVIN_LIST_OUTPUTS} "${GRELVIN_SITE_DIR}/sw.js")

# The browser test: the site in Debian's Chromium, compared with the headless program.
find_program(GRELVIN_CHROMIUM chromium)
find_program(GRELVIN_NODE NAMES node nodejs)
if(GRELVIN_CHROMIUM AND GRELVIN_NODE AND
   EXISTS "${GRELVIN_WEB_TEST_DIR}/node_modules/playwright-core")
  enable_testing()
  add_test(NAME Web.BrowserGamesMatchTheHeadlessProgram
    COMMAND ${GRELVIN_NODE} "${GRELVIN_WEB_TEST_DIR}/browser_test.mjs"
            --site "${GRELVIN_SITE_DIR}" --grelvin "${GRELVIN_HOST_DIR}/grelvin"
            --chromium "${GRELVIN_CHROMIUM}")
  set_tests_properties(Web.BrowserGamesMatchTheHeadlessProgram PROPERTIES TIMEOUT 600)
  # The page for players who cannot see it: axe-core, the live region, a keyboard-only game.
  add_test(NAME Web.PageIsPlayableWithoutSeeingIt
    COMMAND ${GRELVIN_NODE} "${GRELVIN_WEB_TEST_DIR}/narration_test.mjs"
            --site "${GRELVIN_SITE_DIR}" --chromium "${GRELVIN_CHROMIUM}")
  set_tests_properties(Web.PageIsPlayableWithoutSeeingIt PROPERTIES TIMEOUT 300)
  # Saved pictures and sessions, and the statistics the browser keeps.
  add_test(NAME Web.PageKeepsPicturesSessionsAndStatistics
    COMMAND ${GRELVIN_NODE} "${GRELVIN_WEB_TEST_DIR}/keep_test.mjs"
            --site "${GRELVIN_SITE_DIR}" --grelvin "${GRELVIN_HOST_DIR}/grelvin"
            --chromium "${GRELVIN_CHROMIUM}")
  set_tests_properties(Web.PageKeepsPicturesSessionsAndStatistics PROPERTIES TIMEOUT 300)
  # Large text, high contrast, and phones played by taps alone.
  add_test(NAME Web.PageServesLowVisionAndTaps
    COMMAND ${GRELVIN_NODE} "${GRELVIN_WEB_TEST_DIR}/every_player_test.mjs"
            --site "${GRELVIN_SITE_DIR}" --grelvin "${GRELVIN_HOST_DIR}/grelvin"
            --chromium "${GRELVIN_CHROMIUM}")
  set_tests_properties(Web.PageServesLowVisionAndTaps PROPERTIES TIMEOUT 300)
  # A game played with a game controller alone, and the controllers looked at only when there.
  add_test(NAME Web.PageIsPlayableWithAGameController
    COMMAND ${GRELVIN_NODE} "${GRELVIN_WEB_TEST_DIR}/gamepad_test.mjs"
            --site "${GRELVIN_SITE_DIR}" --grelvin "${GRELVIN_HOST_DIR}/grelvin"
            --chromium "${GRELVIN_CHROMIUM}")
  set_tests_properties(Web.PageIsPlayableWithAGameController PROPERTIES TIMEOUT 300)
endif()
