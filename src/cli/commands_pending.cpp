#include <stdexcept>
#include "cli/commands.h"
namespace corvane::cli {
int RunLinks(const TArgs&) {
  throw std::runtime_error("not yet");
}
int RunFields(const TArgs&) {
  throw std::runtime_error("not yet");
}
int RunAttachments(const TArgs&) {
  throw std::runtime_error("not yet");
}
int RunMerge(const TArgs&) {
  throw std::runtime_error("not yet");
}
int RunNup(const TArgs&) {
  throw std::runtime_error("not yet");
}
int RunFill(const TArgs&) {
  throw std::runtime_error("not yet");
}
int RunPrint(const TArgs&) {
  throw std::runtime_error("not yet");
}
}  // namespace corvane::cli
