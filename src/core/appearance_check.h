#pragma once
// TPdfAppearanceCheck: whether PDFium can flatten a page without reading an appearance that
// is not there.
namespace corvane {

class TPdfPage;

class TPdfAppearanceCheck {
 public:
  // False when an annotation of the page has an appearance entry but neither a named state
  // nor a normal appearance that resolves. PDFium's flattening then takes the first entry of
  // the appearance's state dictionary without checking that the object exists, and crashes;
  // such a page is printed as it is drawn, without flattening.
  static bool CanFlatten(TPdfPage& Page);
};

}  // namespace corvane
