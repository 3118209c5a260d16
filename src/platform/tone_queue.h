#pragma once

namespace grelvin {

// When speaker tones may start. A tone sounds on after the request returns; a tone asked for
// while another sounds waits for that one to end.
class ToneQueue {
 public:
  // The time at which a tone asked for at `nowSeconds` may start.
  double startTimeFor(double nowSeconds) const {
    return nowSeconds < endSeconds_ ? endSeconds_ : nowSeconds;
  }
  // Records a tone that started at `startSeconds`.
  void started(double startSeconds, double durationSeconds) {
    endSeconds_ = startSeconds + durationSeconds;
  }
  double endSeconds() const { return endSeconds_; }

 private:
  double endSeconds_ = 0;
};

}  // namespace grelvin
