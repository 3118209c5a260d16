// Writing a finished recording to a file: apart from the recorder, which the web page's
// recorder program uses without any file.

#include "platform/files/gif_recorder.h"
#include "platform/files/output_file.h"

namespace grelvin {

std::string writeRecording(GifRecorder& recorder, OutputFile& output) {
  recorder.finish();
  // A failed write is told best by the file itself.
  if (!output.error().empty()) {
    return output.error();
  }
  if (!recorder.error().empty()) {
    return recorder.error();
  }
  output.write(recorder.takeEncodedBytes());
  return output.commit();
}

std::string writeRecording(GifRecorder& recorder, const std::string& path) {
  recorder.finish();
  if (!recorder.error().empty()) {
    return recorder.error();
  }
  return writeOutputFile(path, recorder.takeEncodedBytes());
}

}  // namespace grelvin
