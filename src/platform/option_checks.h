#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace grelvin {

// The checks that the parts' command-line options share, each with a message a player can act
// on.

// A file name: not empty.
const CLI::Validator& fileNameCheck();
// A number of seconds from `low` to `high`, handed on in its shortest form, so that what the
// option holds is exactly what was checked.
CLI::Validator secondsFrom(double low, double high);
// A whole number from `low` to `high`, handed on in plain decimal.
CLI::Validator wholeNumberFrom(int low, int high);
// A number as people write it: the shortest form that reads back the same (86399.999, 86400).
std::string shortest(double value);

}  // namespace grelvin
