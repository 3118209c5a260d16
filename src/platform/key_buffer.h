#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace grelvin {

// The keyboard buffer, like the PC's: it holds up to 15 keys and drops what comes beyond.
class KeyBuffer {
 public:
  static constexpr std::size_t kCapacity = 15;

  // Returns false when the buffer was full and the key was dropped.
  bool push(std::string key);
  // The oldest key, taken out; "" when the buffer is empty.
  std::string take();
  bool empty() const { return keys_.empty(); }
  std::size_t size() const { return keys_.size(); }

 private:
  std::deque<std::string> keys_;
};

}  // namespace grelvin
