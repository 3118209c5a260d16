# The Windows build (MinGW-w64, cmake/windows-toolchain.cmake): the operating-system layer's
# Windows side, SDL linked into the program, a window-subsystem program with the game's icon and
# a manifest, and the zip players download (target windows-zip).

set(GRELVIN_OS_SOURCES
  src/platform/os/os_windows.cpp
  src/platform/os/file_reading_windows.cpp)
set(GRELVIN_OS_FILES_SOURCES src/platform/files/output_file_windows.cpp)
set(GRELVIN_OS_SDL_SOURCES src/platform/sdl/x11_window_absent.cpp)
set(GRELVIN_OS_LIBRARIES shell32 ole32 uuid winmm dxgi opengl32 gdi32)
enable_language(RC)
link_libraries(-static)

# SDL's static build names its target SDL2::SDL2-static.
function(grelvin_windows_sdl_target)
  if(TARGET SDL2::SDL2-static AND NOT TARGET SDL2::SDL2)
    add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
  endif()
endfunction()

# Makes `target` the game's Windows program, and its zip.
function(grelvin_windows_program target)
  # The window subsystem: a double-click opens no console (messages go to the console the
  # program was started from, if any: platform/os/os_windows.cpp), shipped without symbols.
  target_link_options(${target} PRIVATE -mwindows -s)

  # The icon, from the standing figure the game draws, in the sizes the picture allows (Windows scales them down for smaller views).
  set(icon_dir "${CMAKE_BINARY_DIR}/icon")
  set(icon_sizes 128 256)
  set(icon_arguments)
  set(icon_pngs)
  foreach(size IN LISTS icon_sizes)
    list(APPEND icon_arguments ${size} "${icon_dir}/grelvin-${size}.png")
    list(APPEND icon_pngs "${icon_dir}/grelvin-${size}.png")
  endforeach()
  add_executable(grelvin_icon_maker tools/make_icon.cpp)
  target_link_libraries(grelvin_icon_maker PRIVATE grelvin_game grelvin_headless PNG::PNG)
  add_custom_command(
    OUTPUT ${icon_pngs}
    COMMAND ${CMAKE_COMMAND} -E make_directory "${icon_dir}"
    COMMAND grelvin_icon_maker ${icon_arguments}
    DEPENDS grelvin_icon_maker
    COMMENT "Drawing the icon from the standing figure (under Wine)"
    VERBATIM)
  set(ico_arguments)
  foreach(size IN LISTS icon_sizes)
    list(APPEND ico_arguments ${size} "${icon_dir}/grelvin-${size}.png")
  endforeach()
  add_custom_command(
    OUTPUT "${icon_dir}/grelvin.ico"
    COMMAND "${PROJECT_SOURCE_DIR}/scripts/png-to-ico.sh" "${icon_dir}/grelvin.ico" ${ico_arguments}
    DEPENDS ${icon_pngs} "${PROJECT_SOURCE_DIR}/scripts/png-to-ico.sh"
    COMMENT "Packing the icon"
    VERBATIM)

  set(GRELVIN_ICON_FILE "${icon_dir}/grelvin.ico")
  set(GRELVIN_MANIFEST_FILE "${PROJECT_SOURCE_DIR}/data/windows/grelvin.manifest")
  string(REPLACE "." "," GRELVIN_VERSION_COMMAS "${PROJECT_VERSION}")
  configure_file("${PROJECT_SOURCE_DIR}/data/windows/grelvin.rc.in" "${CMAKE_BINARY_DIR}/grelvin.rc"
                 @ONLY)
  target_sources(${target} PRIVATE "${CMAKE_BINARY_DIR}/grelvin.rc")
  set_source_files_properties("${CMAKE_BINARY_DIR}/grelvin.rc" PROPERTIES
    OBJECT_DEPENDS "${icon_dir}/grelvin.ico;${GRELVIN_MANIFEST_FILE}")

  # The zip: the program, the puzzle lists, the player's guide, and the licences of the game
  # and of every library linked into it.
  set(zip_name "grelvin-${PROJECT_VERSION}-windows-x86_64")
  set(zip_dir "${CMAKE_BINARY_DIR}/${zip_name}")
  set(licences "${GRELVIN_WINDOWS_LIBRARIES}/licences")
  file(GLOB GRELVIN_LANGUAGE_LISTS CONFIGURE_DEPENDS
       "${PROJECT_SOURCE_DIR}/data/puzzles/languages/*.txt")
  add_custom_command(
    OUTPUT "${CMAKE_BINARY_DIR}/${zip_name}.zip"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${zip_dir}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${zip_dir}/puzzles" "${zip_dir}/licences"
    COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:${target}>" "${zip_dir}/grelvin.exe"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${PROJECT_SOURCE_DIR}/data/puzzles"
            "${zip_dir}/puzzles"
    COMMAND "${PROJECT_SOURCE_DIR}/scripts/windows-text.sh" "${PROJECT_SOURCE_DIR}/data/windows/README.txt"
            "${zip_dir}/README.txt"
    COMMAND "${PROJECT_SOURCE_DIR}/scripts/windows-text.sh" "${PROJECT_SOURCE_DIR}/LICENSE"
            "${zip_dir}/licences/Grel-Vin.txt"
    COMMAND "${PROJECT_SOURCE_DIR}/scripts/windows-text.sh"
            "${PROJECT_SOURCE_DIR}/data/puzzles/languages/README"
            "${zip_dir}/licences/puzzle-lists-in-other-languages.txt"
    COMMAND "${PROJECT_SOURCE_DIR}/scripts/windows-text.sh" "${licences}" "${zip_dir}/licences"
    COMMAND ${CMAKE_COMMAND} -E rm -f "${zip_name}.zip"
    COMMAND zip -q -X -r "${zip_name}.zip" "${zip_name}"
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
    DEPENDS ${target} "${PROJECT_SOURCE_DIR}/data/windows/README.txt" "${PROJECT_SOURCE_DIR}/LICENSE"
            "${PROJECT_SOURCE_DIR}/data/puzzles/children.txt"
            "${PROJECT_SOURCE_DIR}/data/puzzles/general.txt"
            ${GRELVIN_LANGUAGE_LISTS} "${PROJECT_SOURCE_DIR}/data/puzzles/languages/README"
    COMMENT "Packing ${zip_name}.zip"
    VERBATIM)
  add_custom_target(windows-zip ALL DEPENDS "${CMAKE_BINARY_DIR}/${zip_name}.zip")
  grelvin_windows_timing_probe()
endfunction()

# The timing probe of bench/measure_sdl.sh, for the precision of waits under Wine (README,
# "Windows"): `cmake --build --preset windows --target grelvin_sdl_timing`; and the waiting
# screen with a virtual controller of bench/measure_sdl_pads.sh --windows.
function(grelvin_windows_timing_probe)
  foreach(probe IN ITEMS sdl_timing sdl_pad_wait)
    add_executable(grelvin_${probe} EXCLUDE_FROM_ALL bench/${probe}.cpp)
    target_link_libraries(grelvin_${probe} PRIVATE grelvin_game grelvin_sdl SDL2::SDL2)
    # Its own main, not SDL_main.
    target_compile_definitions(grelvin_${probe} PRIVATE SDL_MAIN_HANDLED)
  endforeach()
endfunction()
