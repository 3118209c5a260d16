# Installing and packaging: the program, its manual page, desktop entry and icon, and a Debian
# package built by CPack (`cpack --config build/release/CPackConfig.cmake`).

find_program(GRELVIN_GZIP gzip REQUIRED)

# Directories made by the install keep the usual modes, whatever the umask of the packager.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(GRELVIN_PACKAGE_DIR "${CMAKE_CURRENT_BINARY_DIR}/package-files")

# The icon: the game's standing figure, drawn by the game itself on the headless display.
set(GRELVIN_ICON_SIZES 128 256)
add_executable(grelvin_icon_maker tools/make_icon.cpp)
target_link_libraries(grelvin_icon_maker PRIVATE grelvin_game grelvin_headless PNG::PNG)

set(GRELVIN_ICON_ARGUMENTS)
set(GRELVIN_ICON_FILES)
foreach(size IN LISTS GRELVIN_ICON_SIZES)
  set(icon "${GRELVIN_PACKAGE_DIR}/icons/${size}x${size}/grelvin.png")
  list(APPEND GRELVIN_ICON_ARGUMENTS ${size} "${icon}")
  list(APPEND GRELVIN_ICON_FILES "${icon}")
endforeach()
set(GRELVIN_ICON_DIRS ${GRELVIN_ICON_FILES})
list(TRANSFORM GRELVIN_ICON_DIRS REPLACE "/grelvin.png$" "")
add_custom_command(
  OUTPUT ${GRELVIN_ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GRELVIN_ICON_DIRS}
  COMMAND grelvin_icon_maker ${GRELVIN_ICON_ARGUMENTS}
  DEPENDS grelvin_icon_maker
  COMMENT "Drawing the icon from the standing figure"
  VERBATIM)

# Debian wants compressed manual pages and changelogs; -n keeps the time stamp out.
set(GRELVIN_MAN_PAGE "${GRELVIN_PACKAGE_DIR}/grelvin.6.gz")
add_custom_command(
  OUTPUT "${GRELVIN_MAN_PAGE}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${GRELVIN_PACKAGE_DIR}"
  COMMAND "${GRELVIN_GZIP}" -9 -n -c "${CMAKE_CURRENT_SOURCE_DIR}/docs/grelvin.6" >
          "${GRELVIN_MAN_PAGE}"
  DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/docs/grelvin.6"
  COMMENT "Compressing the manual page")

# The package's changelog, one entry for the version being packaged, dated by the build (or by
# SOURCE_DATE_EPOCH when that is set, for reproducible packages).
set(GRELVIN_DEB_RELEASE 1)
string(TIMESTAMP GRELVIN_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(
  WRITE "${GRELVIN_PACKAGE_DIR}/changelog.Debian"
  "grelvin (${PROJECT_VERSION}-${GRELVIN_DEB_RELEASE}) unstable; urgency=medium\n"
  "\n"
  "  * Packaged with CPack from the Grel Vin sources, version ${PROJECT_VERSION}.\n"
  "\n"
  " -- Grel Vin team <grelvin@example.org>  ${GRELVIN_CHANGELOG_DATE}\n")
set(GRELVIN_CHANGELOG "${GRELVIN_PACKAGE_DIR}/changelog.Debian.gz")
add_custom_command(
  OUTPUT "${GRELVIN_CHANGELOG}"
  COMMAND "${GRELVIN_GZIP}" -9 -n -c "${GRELVIN_PACKAGE_DIR}/changelog.Debian" >
          "${GRELVIN_CHANGELOG}"
  DEPENDS "${GRELVIN_PACKAGE_DIR}/changelog.Debian"
  COMMENT "Compressing the package changelog")

add_custom_target(grelvin_package_files ALL
                  DEPENDS ${GRELVIN_ICON_FILES} "${GRELVIN_MAN_PAGE}" "${GRELVIN_CHANGELOG}")

# The game and its folders come from cmake/InstallPaths.cmake. Installed outside bin/, a link
# there puts the game on every PATH, root's too.
install(TARGETS grelvin RUNTIME DESTINATION ${GRELVIN_INSTALL_GAMESDIR})
grelvin_full_install_path("${CMAKE_INSTALL_BINDIR}" GRELVIN_FULL_BINDIR)
if(NOT GRELVIN_FULL_BINDIR STREQUAL GRELVIN_FULL_GAMESDIR)
  file(RELATIVE_PATH GRELVIN_GAME_FROM_BINDIR "${GRELVIN_FULL_BINDIR}"
       "${GRELVIN_FULL_GAMESDIR}/grelvin")
  file(MAKE_DIRECTORY "${GRELVIN_PACKAGE_DIR}/bin")
  file(CREATE_LINK "${GRELVIN_GAME_FROM_BINDIR}" "${GRELVIN_PACKAGE_DIR}/bin/grelvin" SYMBOLIC)
  install(FILES "${GRELVIN_PACKAGE_DIR}/bin/grelvin" DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The link in bin/ is meant: root's PATH on Debian has no /usr/games. Lintian is told so.
  install(FILES data/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME grelvin)
endif()
install(FILES "${GRELVIN_MAN_PAGE}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES data/grelvin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS GRELVIN_ICON_SIZES)
  install(FILES "${GRELVIN_PACKAGE_DIR}/icons/${size}x${size}/grelvin.png"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The shipped puzzle lists, where `--puzzles NAME` finds them from the game's own folder.
set(GRELVIN_PUZZLE_LISTS data/puzzles/general.txt data/puzzles/children.txt)
install(FILES ${GRELVIN_PUZZLE_LISTS} DESTINATION ${GRELVIN_INSTALL_PUZZLEDIR})
# The lists in other languages, with their licence notice, in a folder of their own.
install(DIRECTORY data/puzzles/languages DESTINATION ${GRELVIN_INSTALL_PUZZLEDIR})

# The package's copyright: the game's licence, then the source and licence of the lists in
# other languages.
set(GRELVIN_COPYRIGHT "${GRELVIN_PACKAGE_DIR}/copyright")
file(READ LICENSE GRELVIN_LICENSE_TEXT)
file(READ data/puzzles/languages/README GRELVIN_LANGUAGES_NOTICE)
file(CONFIGURE OUTPUT "${GRELVIN_COPYRIGHT}"
     CONTENT "Grel Vin\n========\n\n${GRELVIN_LICENSE_TEXT}\n\n${GRELVIN_LANGUAGES_NOTICE}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE
                                                                data/puzzles/languages/README)
install(FILES "${GRELVIN_COPYRIGHT}" DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES "${GRELVIN_CHANGELOG}" DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME grelvin)
set(CPACK_PACKAGE_VENDOR "The Grel Vin team")
set(CPACK_PACKAGE_CONTACT "Grel Vin team <grelvin@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "gallows word-guessing game for one or two players")
string(
  CONCAT
  CPACK_PACKAGE_DESCRIPTION
  "Grel Vin is a small word-guessing game of the gallows kind for one or two\n"
    "players at one keyboard, on a 320x200 screen in two PC display modes. In\n"
    "the one-player game the program picks one of ten built-in puzzles, or one\n"
    "of a list: two lists come with the game, and players can write their own.\n"
    "In the two-player game a setter types the word, its category and the\n"
    "number of guesses, and the solver takes over. Every wrong guess adds a\n"
    "part to the stick figure on the gallows: solve the word before it is\n"
    "complete. A headless mode plays scripted keys on a virtual clock and\n"
    "writes screenshots and animated GIF recordings, for tests and\n"
    "demonstrations.")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_CURRENT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${GRELVIN_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Grel Vin team <grelvin@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the runtime libraries the program links and makes them the package's
# dependencies: SDL2 (libsdl2-2.0-0), libpng (libpng16-16), giflib (libgif7), libspeechd2, GLib
# (libglib2.0-0, whose D-Bus client asks whether the screen reader runs) and the C++ library.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# --speak talks to the speech-dispatcher service, which the desktop's screen reader brings.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "speech-dispatcher")

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/")

include(CPack)
