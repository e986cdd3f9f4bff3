#include <stdexcept>

#include "cli/commands.h"
namespace corvane::cli {
int RunAttachments(const TArgs&) { throw std::runtime_error("not yet"); }
int RunMerge(const TArgs&) { throw std::runtime_error("not yet"); }
int RunNup(const TArgs&) { throw std::runtime_error("not yet"); }
int RunPrint(const TArgs&) { throw std::runtime_error("not yet"); }
}  // namespace corvane::cli
