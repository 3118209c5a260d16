#pragma once

namespace grelvin {

// Opens /dev/null on each of standard input, output and error that is closed, so that the
// next file the program opens (the display's connection, say) cannot take its number and
// receive what is written to it. Call it first thing in main.
void openClosedStandardDescriptors();

}  // namespace grelvin
