# Where the installed game finds its files, computed once from the install rules: each path is
# relative to the program's own folder, so that any prefix works and the program holds no path of
# the machine that built it. cmake/Packaging.cmake installs the files to these folders.

include(GNUInstallDirs)

# A game goes to games/ (Debian's /usr/games); the link in bin/ puts it on every PATH, root's too.
set(GRELVIN_INSTALL_GAMESDIR games CACHE STRING "Where the game is installed, below the prefix")
set(GRELVIN_INSTALL_PUZZLEDIR "${CMAKE_INSTALL_DATADIR}/games/grelvin/puzzles")

# A folder of the install as a full path (absolute ones stay as they are).
function(grelvin_full_install_path folder result)
  cmake_path(ABSOLUTE_PATH folder BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
             OUTPUT_VARIABLE full)
  set(${result} "${full}" PARENT_SCOPE)
endfunction()
grelvin_full_install_path("${GRELVIN_INSTALL_GAMESDIR}" GRELVIN_FULL_GAMESDIR)
grelvin_full_install_path("${GRELVIN_INSTALL_PUZZLEDIR}" GRELVIN_FULL_PUZZLEDIR)
file(RELATIVE_PATH GRELVIN_PUZZLES_FROM_GAME_DIR "${GRELVIN_FULL_GAMESDIR}"
     "${GRELVIN_FULL_PUZZLEDIR}")
# The Windows zip holds the lists in puzzles\ beside the program.
if(WIN32)
  set(GRELVIN_PUZZLES_FROM_GAME_DIR puzzles)
endif()

# In a build folder the program finds the source tree's lists through this link beside it; an
# installed program has none.
set(GRELVIN_BUILD_TREE_PUZZLES_LINK grelvin-source-puzzles)
file(CREATE_LINK "${PROJECT_SOURCE_DIR}/data/puzzles"
     "${CMAKE_BINARY_DIR}/${GRELVIN_BUILD_TREE_PUZZLES_LINK}" SYMBOLIC)

set(GRELVIN_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${PROJECT_SOURCE_DIR}/src/install_paths.h.in"
               "${GRELVIN_GENERATED_DIR}/install_paths.h" @ONLY)
