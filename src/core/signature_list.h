#pragma once
// The signatures of a document as a reader needs them: for each, its field and page, what it
// covers and what came after it, and the verdicts on its signature and its signer's
// certificate.
#include <cstdint>
#include <string>
#include <vector>

#include "core/cms_verification.h"

namespace corvane {

class TPdfDocument;

// What the file holds beyond the bytes a signature covers.
enum TSignatureLaterChange : uint8_t {
  slcNone,          // the signature covers the whole file
  slcMarksOrForms,  // later revisions keep every page as signed: marks or form values added
  slcPages,         // later revisions change pages
  slcUnknown,       // the signed revision cannot be compared (unusable ranges, unreadable)
};

struct TPdfSignatureInfo {
  std::u16string Field;  // the signature field's name; empty when no widget names it
  int PageIndex = -1;    // the page of the field's widget, -1 when unknown
  std::string SubFilter;
  std::u16string Reason;
  std::string DictionaryTime;     // the dictionary's /M, ISO 8601; empty when absent or unreadable
  unsigned DocMdpPermission = 0;  // 0: none, else 1..3
  std::vector<int64_t> ByteRange;
  bool CoversWholeFile = false;
  TSignatureLaterChange LaterChange = slcUnknown;
  TCmsVerification Verification;

  // The signed attribute's time, else the dictionary's.
  const std::string& SigningTime() const {
    return Verification.SigningTime.empty() ? DictionaryTime : Verification.SigningTime;
  }
};

// The signatures of Document, which was loaded from FileBytes with Password, in PDFium's
// order. Bad signature dictionaries give unreadable verdicts, never an error.
std::vector<TPdfSignatureInfo> ReadSignatures(TPdfDocument& Document,
                                              const std::vector<uint8_t>& FileBytes,
                                              const std::string& Password = {});

// "changed after signing: ..." for a signature that does not cover the whole file, else "".
const char* LaterChangeText(TSignatureLaterChange Change);

// A PDF date ("D:20240401120000+09'00'") as ISO 8601 ("2024-04-01T12:00:00+09:00"); empty
// when it is no date.
std::string PdfDateToIso(const std::string& PdfDate);

}  // namespace corvane
