#include "core/types.h"

#include <iterator>

#include "pdfium/pdfium.h"

namespace corvane {

int GetRenderFlags(TPdfPageRenderOptions Options) {
  // Indexed by the option's position in the set.
  static constexpr int kFlags[] = {
      FPDF_ANNOT,
      FPDF_LCD_TEXT,
      FPDF_NO_NATIVETEXT,
      FPDF_NO_CATCH,
      FPDF_RENDER_LIMITEDIMAGECACHE,
      FPDF_RENDER_FORCEHALFTONE,
      FPDF_PRINTING,
      FPDF_REVERSE_BYTE_ORDER,
  };
  int flags = 0;
  for (unsigned i = 0; i < std::size(kFlags); ++i) {
    if (Options.contains(static_cast<TPdfPageRenderOptionType>(i))) flags |= kFlags[i];
  }
  return flags;
}

EPdfArgumentOutOfRange::EPdfArgumentOutOfRange(std::string_view ArgumentName, long long Value)
    : EPdfException(Format("Function argument \"%.*s\" (%lld) out of range",
                           static_cast<int>(ArgumentName.size()), ArgumentName.data(), Value)) {}

}  // namespace corvane
