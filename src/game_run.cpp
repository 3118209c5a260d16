/*
 * Turns a run's choices into the setup the game flow plays, and ties the flow's callbacks to the
 * stores and the session. The constructor picks the opening game and installs the callbacks, play
 * hands them to the flow, and ended stops the recording. The callbacks and the key recording point
 * into this object, so it must stay in place while the flow runs.
 */
#include "game_run.h"

#include <utility>

#include "game/statistics.h"
#include "puzzles/challenge_code.h"
#include "puzzles/daily_puzzle.h"

namespace grelvin {

GameRun::GameRun(RunChoices choices, RunStores& stores)
    : choices_(std::move(choices)), stores_(stores) {
  setup_.onePlayerPuzzles = choices_.onePlayerPuzzles;
  if (!choices_.sessionPuzzles.empty()) {
    session_.usePuzzles(choices_.sessionPuzzles, puzzleListDigest(choices_.onePlayerPuzzles));
  }
  // A code that does not read still rules out the daily branch: the opening stays empty.
  if (choices_.challengeCode) {
    const std::optional<Challenge> challenge = readChallengeCode(*choices_.challengeCode);
    if (!challenge) {
      stores_.challengeRefused(challengeCodeRefusal(*choices_.challengeCode));
    } else {
      // The code as it was made, whatever its case or blanks were as typed.
      session_.openedWithChallenge(makeChallengeCode(*challenge));
      setup_.opening =
          OpeningGame{PuzzleSource::Challenge,
                      {puzzleFromAnswer(challenge->word, challenge->category), challenge->guesses}};
    }
  } else if (choices_.daily) {
    // A shipped list in a language gives today's puzzle in that language.
    const std::optional<PuzzleLanguage> language = puzzleLanguage(choices_.puzzleListName);
    setup_.opening.emplace().source = PuzzleSource::Daily;
    if (language) {
      setup_.opening->dailyPuzzles = choices_.onePlayerPuzzles;
    }
    // The language is captured by copy because it is a local of the constructor. Games from other
    // sources in the same run pass through here too, hence the test.
    setup_.gameEnded = [this, language](const GameEnd& end) {
      if (end.state.source == PuzzleSource::Daily) {
        stores_.keepDailyResult(
            end.dayNumber,
            dailyResultLine(end.dayNumber, end.outcome, static_cast<int>(end.state.wrongGuesses),
                            static_cast<int>(end.state.guessAllowance), language),
            language ? language->code : std::string_view());
      }
    };
  }
  // Each round is counted as soon as it is won or lost: a game closed during its outcome
  // sequence still counts.
  setup_.roundEnded = [this](RoundOutcome outcome, const PuzzleState& ended) {
    onePlayerPicked_ = onePlayerPicked_ || ended.source == PuzzleSource::OnePlayerPick;
    stores_.countRound(sourceName(ended.source, choices_.puzzleListName),
                       outcome == RoundOutcome::Won, static_cast<int>(ended.wrongGuesses));
  };
}

void GameRun::play(Services& services) {
  if (choices_.keepSession) {
    services.recordKeysInto(&session_);
    if (setup_.opening && setup_.opening->source == PuzzleSource::Daily) {
      session_.openedWithDaily(services.localDayNumber());
    }
  }
  // Control leaves here only by an exception, so recording goes on until the caller calls ended().
  runGameFlow(services, state_, setup_);
}

void GameRun::ended(Services& services) {
  services.recordKeysInto(nullptr);
}

void GameRun::puzzleListChosen(const std::string& name) {
  if (state_.source == PuzzleSource::OnePlayerPick && state_.letterCount > 0) {
    onePlayerPicked_ = true;  // a round of the list before is under way
  }
  // Once set, this stays set. Choosing list B before any one-player round leaves the session
  // replayable; playing A, then choosing B, does not, even if A is chosen again.
  listChangedAfterPick_ = listChangedAfterPick_ || onePlayerPicked_;
  choices_.puzzleListName = name;
  session_.usePuzzles(name, puzzleListDigest(setup_.onePlayerPuzzles));
}

std::string GameRun::sessionScript(double gameSeconds, std::string& why) const {
  if (listChangedAfterPick_) {
    why =
        "the one-player puzzle list changed during the game, and a replay plays one list; reload "
        "the page to start a session with the list chosen";
    return {};
  }
  // Ending a copy leaves session_ open, so a later call can give a longer script.
  KeySession session = session_;
  session.ended(gameSeconds);
  return session.script(why);
}

}  // namespace grelvin
