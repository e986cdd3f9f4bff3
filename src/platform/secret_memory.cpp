#include "platform/secret_memory.h"

#include <string.h>

namespace corvane {

void WipeString(std::string& Text) {
  // Within its capacity a string never reallocates, so the whole buffer is reached.
  Text.resize(Text.capacity());
  ::explicit_bzero(Text.data(), Text.size());
  Text.clear();
}

}  // namespace corvane
