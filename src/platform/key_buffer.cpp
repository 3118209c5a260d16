/*
 * Keeps keys first in, first out: push() adds at the back while there is room, take() removes the
 * front.
 */
#include "platform/key_buffer.h"

#include <utility>

namespace grelvin {

bool KeyBuffer::push(std::string key) {
  if (keys_.size() >= kCapacity) {
    return false;
  }
  keys_.push_back(std::move(key));
  return true;
}

std::string KeyBuffer::take() {
  if (keys_.empty()) {
    return {};
  }
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

}  // namespace grelvin
