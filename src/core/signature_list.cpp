#include "core/signature_list.h"

#include <memory>

#include "core/annotation.h"
#include "core/document.h"
#include "core/page.h"
#include "core/pdfium_strings.h"

namespace corvane {

namespace {

// A /Contents of more than this is no signature a signer made; PDFium still copies it.
constexpr unsigned long kMaxContents = 16ul << 20;

struct TSignatureWidget {
  std::u16string Field;
  int PageIndex = -1;
  bool Signed = false;  // the widget's own dictionary holds the value
};

std::vector<TSignatureWidget> SignatureWidgets(TPdfDocument& Document) {
  std::vector<TSignatureWidget> widgets;
  for (int i = 0; i < Document.PageCount(); ++i) {
    const bool wasLoaded = Document.IsPageLoaded(i);
    TPdfPage& page = Document.GetPage(i);
    TPdfFormFieldList& fields = page.FormFields();
    for (int k = 0; k < fields.Count(); ++k) {
      TPdfFormField& field = fields[k];
      if (field.FieldType() != fftSignature) continue;
      widgets.push_back({field.Name(), i, pdfium::FPDFAnnot_HasKey(field.Handle(), "V") != 0});
    }
    if (!wasLoaded) page.Close();
  }
  return widgets;
}

// The widget of each signature, in PDFium's order (the form's fields in order): the signed
// widgets when they are as many as the signatures, else every signature widget.
std::vector<TSignatureWidget> MatchWidgets(std::vector<TSignatureWidget> Widgets, int Count) {
  std::vector<TSignatureWidget> signedOnes;
  for (const TSignatureWidget& w : Widgets)
    if (w.Signed) signedOnes.push_back(w);
  std::vector<TSignatureWidget> matched =
      static_cast<int>(signedOnes.size()) == Count ? signedOnes : Widgets;
  matched.resize(static_cast<size_t>(Count));
  return matched;
}

std::vector<uint8_t> Contents(FPDF_SIGNATURE Signature) {
  const unsigned long n = pdfium::FPDFSignatureObj_GetContents(Signature, nullptr, 0);
  if (n == 0 || n > kMaxContents) return {};
  std::vector<uint8_t> bytes(n);
  if (pdfium::FPDFSignatureObj_GetContents(Signature, bytes.data(), n) != n) return {};
  return bytes;
}

std::vector<int64_t> ByteRange(FPDF_SIGNATURE Signature) {
  const int n = pdfium::FPDFSignatureObj_GetByteRange(Signature, nullptr, 0);
  if (n <= 0 || n > 1024) return {};
  std::vector<int> numbers(static_cast<size_t>(n));
  if (pdfium::FPDFSignatureObj_GetByteRange(Signature, numbers.data(), numbers.size()) != n)
    return {};
  return std::vector<int64_t>(numbers.begin(), numbers.end());
}

std::string AsciiString(unsigned long (*Read)(FPDF_SIGNATURE, char*, unsigned long),
                        FPDF_SIGNATURE Signature) {
  const unsigned long n = Read(Signature, nullptr, 0);
  if (n <= 1 || n > 4096) return {};
  std::string text(n, '\0');
  if (Read(Signature, text.data(), n) != n) return {};
  text.resize(n - 1);
  return text;
}

// Pairs of (offset, length), in order, not overlapping, inside the file.
bool UsableRanges(const std::vector<int64_t>& Ranges, size_t FileSize) {
  if (Ranges.size() < 2 || Ranges.size() % 2 != 0) return false;
  int64_t end = 0;
  for (size_t i = 0; i < Ranges.size(); i += 2) {
    const int64_t offset = Ranges[i], length = Ranges[i + 1];
    if (offset < end || length < 0 || offset + length > static_cast<int64_t>(FileSize))
      return false;
    end = offset + length;
  }
  return true;
}

std::vector<uint8_t> SignedBytes(const std::vector<int64_t>& Ranges,
                                 const std::vector<uint8_t>& FileBytes) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < Ranges.size(); i += 2)
    bytes.insert(bytes.end(), FileBytes.begin() + Ranges[i],
                 FileBytes.begin() + Ranges[i] + Ranges[i + 1]);
  return bytes;
}

struct TPageFacts {
  float Width = 0, Height = 0;
  int Objects = 0;
  std::u16string Text;
  bool operator==(const TPageFacts&) const = default;
};

std::vector<TPageFacts> PageFacts(TPdfDocument& Document) {
  std::vector<TPageFacts> facts;
  for (int i = 0; i < Document.PageCount(); ++i) {
    const bool wasLoaded = Document.IsPageLoaded(i);
    TPdfPage& page = Document.GetPage(i);
    facts.push_back({page.Width(), page.Height(), pdfium::FPDFPage_CountObjects(page.Handle()),
                     page.ReadText(0, page.GetCharCount())});
    if (!wasLoaded) page.Close();
  }
  return facts;
}

// What the revisions after the signed one did, told by comparing each page's size, content
// objects and text in both: marks and form values live in annotations, outside all three.
TSignatureLaterChange CompareWithSignedRevision(const std::vector<uint8_t>& FileBytes,
                                                const std::string& Password, size_t SignedEnd,
                                                const std::vector<TPageFacts>& Current) {
  try {
    auto revisionBytes = std::make_shared<const std::vector<uint8_t>>(
        FileBytes.begin(), FileBytes.begin() + static_cast<std::ptrdiff_t>(SignedEnd));
    TPdfDocument revision;
    revision.LoadFromBytes(revisionBytes, Password);
    return PageFacts(revision) == Current ? slcMarksOrForms : slcPages;
  } catch (const std::exception&) {
    return slcUnknown;
  }
}

}  // namespace

std::vector<TPdfSignatureInfo> ReadSignatures(TPdfDocument& Document,
                                              const std::vector<uint8_t>& FileBytes,
                                              const std::string& Password) {
  Document.RequireActive();
  const int count = pdfium::FPDF_GetSignatureCount(Document.Handle());
  std::vector<TPdfSignatureInfo> result;
  if (count <= 0) return result;
  const std::vector<TSignatureWidget> widgets = MatchWidgets(SignatureWidgets(Document), count);
  std::vector<TPageFacts> current;
  for (int i = 0; i < count; ++i) {
    TPdfSignatureInfo info;
    info.Field = widgets[static_cast<size_t>(i)].Field;
    info.PageIndex = widgets[static_cast<size_t>(i)].PageIndex;
    FPDF_SIGNATURE signature = pdfium::FPDF_GetSignatureObject(Document.Handle(), i);
    if (!signature) {
      result.push_back(std::move(info));
      continue;
    }
    info.SubFilter = AsciiString(pdfium::FPDFSignatureObj_GetSubFilter, signature);
    info.Reason = ReadByteLengthString([&](void* buffer, unsigned long length) {
      return pdfium::FPDFSignatureObj_GetReason(signature, buffer, length);
    });
    info.DictionaryTime = PdfDateToIso(AsciiString(pdfium::FPDFSignatureObj_GetTime, signature));
    info.DocMdpPermission = pdfium::FPDFSignatureObj_GetDocMDPPermission(signature);
    info.ByteRange = ByteRange(signature);
    if (UsableRanges(info.ByteRange, FileBytes.size())) {
      const size_t end =
          static_cast<size_t>(info.ByteRange[info.ByteRange.size() - 2] + info.ByteRange.back());
      info.CoversWholeFile = info.ByteRange[0] == 0 && end == FileBytes.size();
      if (info.CoversWholeFile) {
        info.LaterChange = slcNone;
      } else {
        if (current.empty()) current = PageFacts(Document);
        info.LaterChange = CompareWithSignedRevision(FileBytes, Password, end, current);
      }
      const TSignedContentKind kind = info.SubFilter == "adbe.pkcs7.sha1" ? sckSha1 : sckDetached;
      info.Verification =
          VerifyCmsSignature(Contents(signature), SignedBytes(info.ByteRange, FileBytes), kind);
    } else {
      // Who signed can still be read; the signature cannot be checked.
      info.Verification = VerifyCmsSignature(Contents(signature), {}, sckDetached);
      info.Verification.Signature = svUnreadable;
    }
    result.push_back(std::move(info));
  }
  return result;
}

const char* LaterChangeText(TSignatureLaterChange Change) {
  switch (Change) {
    case slcNone:
      return "";
    case slcMarksOrForms:
      return "changed after signing: marks or form values added";
    case slcPages:
      return "changed after signing: pages changed";
    case slcUnknown:
      break;
  }
  return "changed after signing";
}

std::string PdfDateToIso(const std::string& PdfDate) {
  std::string s = PdfDate.rfind("D:", 0) == 0 ? PdfDate.substr(2) : PdfDate;
  auto digits = [&](size_t At, size_t Count) {
    if (s.size() < At + Count) return false;
    for (size_t i = At; i < At + Count; ++i)
      if (s[i] < '0' || s[i] > '9') return false;
    return true;
  };
  if (!digits(0, 4)) return {};
  // Missing parts default to the start of their period.
  std::string parts[6] = {s.substr(0, 4), "01", "01", "00", "00", "00"};
  size_t at = 4;
  for (int i = 1; i < 6 && digits(at, 2); ++i, at += 2) parts[i] = s.substr(at, 2);
  std::string iso =
      parts[0] + "-" + parts[1] + "-" + parts[2] + "T" + parts[3] + ":" + parts[4] + ":" + parts[5];
  if (at < s.size() && (s[at] == '+' || s[at] == '-') && digits(at + 1, 2)) {
    std::string minutes = "00";
    if (at + 3 < s.size() && s[at + 3] == '\'' && digits(at + 4, 2)) minutes = s.substr(at + 4, 2);
    iso += s.substr(at, 3) + ":" + minutes;
  } else if (at < s.size() && s[at] == 'Z') {
    iso += "Z";
  }
  return iso;
}

}  // namespace corvane
