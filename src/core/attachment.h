#pragma once
// The files embedded in a document (attachments) and the reading and writing of their content.
#include <cstdint>
#include <string>
#include <vector>

#include "pdfium/pdfium.h"

namespace corvane {

class TPdfDocument;
class TStream;

// The type of a value in an attachment's parameter dictionary, numbered as PDFium numbers it.
enum TPdfObjectType : uint8_t {
  otUnknown = 0,
  otBoolean = 1,
  otNumber = 2,
  otString = 3,
  otName = 4,
  otArray = 5,
  otDictinary = 6,
  otStream = 7,
  otNullObj = 8,
  otReference = 9,
};

// A text encoding for attachment content. UTF-8 and UTF-16 are converted here; any other
// encoding goes through iconv under its name ("Shift_JIS", "ISO-8859-1", ...). Bytes that do
// not decode become U+FFFD; characters the encoding lacks become '?'.
class TEncoding {
 public:
  static const TEncoding& UTF8();
  static const TEncoding& Unicode();           // UTF-16LE
  static const TEncoding& BigEndianUnicode();  // UTF-16BE
  static const TEncoding& ASCII();
  // An encoding iconv knows by Name; Exception "Unknown encoding" otherwise.
  static TEncoding GetEncoding(const std::string& Name);

  const std::string& Name() const { return FName; }
  bool IsUTF8() const { return FKind == kUtf8; }
  bool IsUnicode() const { return FKind == kUtf16LE; }

  // Without a byte-order mark.
  std::vector<uint8_t> GetBytes(const std::u16string& Value) const;
  std::u16string GetString(const uint8_t* Bytes, size_t Count) const;

 private:
  enum TKind : uint8_t { kUtf8, kUtf16LE, kUtf16BE, kIconv };
  TEncoding(std::string Name, TKind Kind) : FName(std::move(Name)), FKind(Kind) {}

  std::string FName;
  TKind FKind;
};

// A value record, copied freely; valid while its document stays open. Owns nothing.
class TPdfAttachment {
 public:
  TPdfAttachment() = default;
  TPdfAttachment(TPdfDocument* ADocument, FPDF_ATTACHMENT AHandle)
      : FDocument(ADocument), FHandle(AHandle) {}

  TPdfDocument* Document() const { return FDocument; }
  FPDF_ATTACHMENT Handle() const { return FHandle; }

  std::u16string Name() const;
  // 0 when the attachment has no content stream.
  uint64_t ContentSize() const;
  bool HasContent() const;
  // Key is UTF-8.
  bool HasKey(const std::string& Key) const;
  TPdfObjectType GetValueType(const std::string& Key) const;

  // --- Writing; every form ends in the first. A failure raises "Cannot set the PDF
  // attachment content".
  void SetContent(const void* ABytes, uint64_t Count);
  // The string's bytes as they are.
  void SetContent(const std::string& Value);
  // Encoding nullptr: UTF-8.
  void SetContent(const std::u16string& Value, const TEncoding* Encoding = nullptr);
  void SetContent(const std::vector<uint8_t>& ABytes);
  void SetContent(const std::vector<uint8_t>& ABytes, int64_t Index, int64_t Count);
  // From the stream's position to its end.
  void LoadFromStream(TStream& Stream);
  void LoadFromFile(const std::string& FileName);

  // --- Reading; an attachment without content gives nothing.
  // Buffer must hold ContentSize bytes.
  void GetContent(void* Buffer) const;
  void GetContent(std::vector<uint8_t>& ABytes) const;
  void GetContent(std::string& Value) const;
  // Encoding nullptr: UTF-8.
  void GetContent(std::u16string& Value, const TEncoding* Encoding = nullptr) const;
  std::vector<uint8_t> GetContentAsBytes() const;
  std::string GetContentAsRawByteString() const;
  std::u16string GetContentAsString(const TEncoding* Encoding = nullptr) const;
  // At the stream's position, which moves past the content.
  void SaveToStream(TStream& Stream) const;
  void SaveToFile(const std::string& FileName) const;

 private:
  void CheckActive() const;
  // Size through a call with no buffer; false when PDFium has no content stream.
  bool QueryContentSize(uint64_t& Size) const;
  // Exactly Size bytes into Buffer.
  void ReadContent(void* Buffer, uint64_t Size) const;

  TPdfDocument* FDocument = nullptr;
  FPDF_ATTACHMENT FHandle = nullptr;
};

// Made by the document and owned by it.
class TPdfAttachmentList {
 public:
  explicit TPdfAttachmentList(TPdfDocument& ADocument);

  int Count() const;
  // EPdfArgumentOutOfRange for "Index" when there is no such attachment.
  TPdfAttachment GetItem(int Index) const;
  TPdfAttachment Items(int Index) const { return GetItem(Index); }
  TPdfAttachment operator[](int Index) const { return GetItem(Index); }

  TPdfAttachment Add(const std::u16string& Name);
  void Delete(int Index);
  // Exact, case-sensitive; -1 when absent.
  int IndexOf(const std::u16string& Name) const;

 private:
  TPdfDocument* FDocument;
};

}  // namespace corvane
