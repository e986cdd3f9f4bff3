#pragma once
// A tiny PDF writer for documents the tests make at run time.
#include <stdio.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::test {

// Writes small PDFs: object n is Objects[n - 1]; a cross-reference table is computed.
class TPdfBuilder {
 public:
  int Add(std::string Body) {
    FObjects.push_back(std::move(Body));
    return static_cast<int>(FObjects.size());
  }
  void Set(int Number, std::string Body) { FObjects.at(Number - 1) = std::move(Body); }

  // A text-showing content stream object.
  int AddContent(const std::string& Operators) {
    return Add("<< /Length " + std::to_string(Operators.size()) + " >>\nstream\n" + Operators +
               "\nendstream");
  }

  std::string Build(int Root) const {
    std::string out = "%PDF-1.7\n";
    WriteBody(out, Root, 0);
    return out;
  }

  // Writes the file with HoleBytes of NUL (PDF white space) after the header, left as a
  // hole so a huge file takes no room on disk.
  void WriteFile(const std::string& Path, int Root, int64_t HoleBytes = 0) const {
    FILE* f = std::fopen(Path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot create " + Path);
    const std::string header = "%PDF-1.7\n";
    std::fwrite(header.data(), 1, header.size(), f);
    const int64_t base = static_cast<int64_t>(header.size()) + HoleBytes;
    std::string body;
    WriteBody(body, Root, base);
    ::fseeko(f, base, SEEK_SET);
    std::fwrite(body.data(), 1, body.size(), f);
    std::fclose(f);
  }

 private:
  // Offsets in the table count from Base plus the text already in Out.
  void WriteBody(std::string& Out, int Root, int64_t Base) const {
    const int64_t start = Base - static_cast<int64_t>(Out.size());
    std::vector<int64_t> offsets;
    for (size_t i = 0; i < FObjects.size(); ++i) {
      offsets.push_back(start + static_cast<int64_t>(Out.size()));
      Out += std::to_string(i + 1) + " 0 obj\n" + FObjects[i] + "\nendobj\n";
    }
    const int64_t xref = start + static_cast<int64_t>(Out.size());
    Out += "xref\n0 " + std::to_string(FObjects.size() + 1) + "\n0000000000 65535 f \n";
    for (int64_t offset : offsets) {
      char line[32];
      std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(offset));
      Out += line;
    }
    Out += "trailer\n<< /Size " + std::to_string(FObjects.size() + 1) + " /Root " +
           std::to_string(Root) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  }

  std::vector<std::string> FObjects;
};

// A document of A4 pages, one line of Helvetica text per page (PDF string syntax).
inline std::string PagesPdf(const std::vector<std::string>& Texts) {
  TPdfBuilder b;
  const int catalog = b.Add("");
  const int pages = b.Add("");
  const int font = b.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  std::string kids;
  for (const std::string& text : Texts) {
    const int content = b.AddContent("BT /F1 12 Tf 72 770 Td (" + text + ") Tj ET");
    const int page =
        b.Add("<< /Type /Page /Parent " + std::to_string(pages) +
              " 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 " + std::to_string(font) +
              " 0 R >> >> /Contents " + std::to_string(content) + " 0 R >>");
    kids += std::to_string(page) + " 0 R ";
  }
  b.Set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  b.Set(pages,
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(Texts.size()) + " >>");
  return b.Build(catalog);
}

}  // namespace corvane::test
