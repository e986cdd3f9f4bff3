#include "core/attachment.h"

namespace corvane {

TPdfAttachmentList::TPdfAttachmentList(TPdfDocument& ADocument) : FDocument(&ADocument) {}

}  // namespace corvane
