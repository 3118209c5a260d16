// The web page's program entry: the game on the web backend. The page starts it once the wasm has
// loaded; it returns when the player declines to play again (or the game fails), and the page
// then says so.

#include <exception>

#include "game/game_flow.h"
#include "platform/program_exit.h"
#include "platform/services.h"
#include "platform/web/web_backend.h"
#include "puzzles/catalogue.h"

int main() {
  // The page may replace the list while the game runs (the one the player chose).
  grelvin::PuzzleList onePlayerPuzzles = grelvin::builtinPuzzles();
  grelvin::WebBackend backend(onePlayerPuzzles);
  grelvin::Services services(backend);
  grelvin::PuzzleState state;
  try {
    grelvin::runGameFlow(services, state, onePlayerPuzzles);
  } catch (const grelvin::ProgramExit& exit) {
    backend.showEnded();
    return exit.status;
  } catch (const std::exception& error) {
    backend.showFailure(error.what());
    return 1;
  } catch (...) {
    backend.showFailure("an unknown error");
    return 1;
  }
}
