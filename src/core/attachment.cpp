#include "core/attachment.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "core/document.h"
#include "core/pdfium_strings.h"
#include "core/stream.h"
#include "core/types.h"
#include "core/wide_string.h"

namespace corvane {

namespace {

struct TIconvCloser {
  void operator()(void* Cd) const { iconv_close(static_cast<iconv_t>(Cd)); }
};
using TIconvHandle = std::unique_ptr<void, TIconvCloser>;

TIconvHandle OpenIconv(const std::string& To, const std::string& From) {
  iconv_t cd = iconv_open(To.c_str(), From.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return TIconvHandle(cd);
}

// Converts In with iconv; an input unit that does not convert is skipped (InvalidStep bytes,
// or a whole surrogate pair) and Replacement is written in its place.
std::vector<uint8_t> IconvConvert(const std::string& To, const std::string& From, const uint8_t* In,
                                  size_t InLen, size_t InvalidStep,
                                  const std::vector<uint8_t>& Replacement, bool Utf16In) {
  TIconvHandle cd = OpenIconv(To, From);
  if (!cd) throw Exception(Format("Unknown encoding \"%s\"", (Utf16In ? To : From).c_str()));
  const auto handle = static_cast<iconv_t>(cd.get());
  std::vector<uint8_t> out(InLen * 2 + 16);
  size_t used = 0;
  auto* inp = const_cast<char*>(reinterpret_cast<const char*>(In));
  size_t inLeft = InLen;
  // Converts the rest of the input, or with none given writes the sequence that returns an
  // encoding with shift states (ISO-2022-JP's ESC ( B) to its initial state.
  auto convert = [&](char** Input, size_t* InputLeft) {
    char* outp = reinterpret_cast<char*>(out.data() + used);
    size_t outLeft = out.size() - used;
    const size_t r = iconv(handle, Input, InputLeft, &outp, &outLeft);
    used = out.size() - outLeft;
    return r != static_cast<size_t>(-1);
  };
  auto resetShiftState = [&] {
    while (!convert(nullptr, nullptr)) {
      if (errno != E2BIG) RaiseOSError(errno);
      out.resize(out.size() * 2);
    }
  };
  while (inLeft > 0) {
    if (convert(&inp, &inLeft)) continue;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
    } else if (errno == EILSEQ || errno == EINVAL) {
      size_t step = std::min(InvalidStep, inLeft);
      if (Utf16In && inLeft >= 4) {
        // A UTF-16 surrogate pair counts as one character.
        const auto u = static_cast<uint16_t>(static_cast<uint8_t>(inp[0]) |
                                             (static_cast<uint8_t>(inp[1]) << 8));
        if (u >= 0xD800 && u < 0xDC00) step = 4;
      }
      inp += step;
      inLeft -= step;
      // The replacement is written in the initial state, where it means itself.
      resetShiftState();
      if (out.size() - used < Replacement.size()) out.resize(out.size() * 2 + Replacement.size());
      std::memcpy(out.data() + used, Replacement.data(), Replacement.size());
      used += Replacement.size();
    } else {
      RaiseOSError(errno);
    }
  }
  resetShiftState();
  out.resize(used);
  return out;
}

std::u16string FromUtf16LE(const uint8_t* P, size_t N) {
  std::u16string s(N / 2, u'\0');
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<char16_t>(P[2 * i] | (P[2 * i + 1] << 8));
  return s;
}

std::vector<uint8_t> ToUtf16LE(const std::u16string& S) {
  std::vector<uint8_t> out(S.size() * 2);
  for (size_t i = 0; i < S.size(); ++i) {
    out[2 * i] = static_cast<uint8_t>(S[i] & 0xFF);
    out[2 * i + 1] = static_cast<uint8_t>(S[i] >> 8);
  }
  return out;
}

FPDF_DOCUMENT DocumentHandleOf(TPdfDocument* Document) {
  return Document ? Document->Handle() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------

const TEncoding& TEncoding::UTF8() {
  static const TEncoding encoding("UTF-8", kUtf8);
  return encoding;
}

const TEncoding& TEncoding::Unicode() {
  static const TEncoding encoding("UTF-16LE", kUtf16LE);
  return encoding;
}

const TEncoding& TEncoding::BigEndianUnicode() {
  static const TEncoding encoding("UTF-16BE", kUtf16BE);
  return encoding;
}

const TEncoding& TEncoding::ASCII() {
  static const TEncoding encoding("ASCII", kIconv);
  return encoding;
}

TEncoding TEncoding::GetEncoding(const std::string& Name) {
  if (!OpenIconv("UTF-16LE", Name))
    throw Exception(Format("Unknown encoding \"%s\"", Name.c_str()));
  return TEncoding(Name, kIconv);
}

std::vector<uint8_t> TEncoding::GetBytes(const std::u16string& Value) const {
  switch (FKind) {
    case kUtf8: {
      const std::string utf8 = Utf16ToUtf8(Value);
      return std::vector<uint8_t>(utf8.begin(), utf8.end());
    }
    case kUtf16LE:
      return ToUtf16LE(Value);
    case kUtf16BE: {
      std::vector<uint8_t> bytes = ToUtf16LE(Value);
      for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
      return bytes;
    }
    case kIconv:
      break;
  }
  const std::vector<uint8_t> in = ToUtf16LE(Value);
  return IconvConvert(FName, "UTF-16LE", in.data(), in.size(), 2, {'?'}, true);
}

std::u16string TEncoding::GetString(const uint8_t* Bytes, size_t Count) const {
  switch (FKind) {
    case kUtf8:
      return Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(Bytes), Count));
    case kUtf16LE:
      return FromUtf16LE(Bytes, Count);
    case kUtf16BE: {
      std::vector<uint8_t> swapped(Bytes, Bytes + Count);
      for (size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
      return FromUtf16LE(swapped.data(), swapped.size());
    }
    case kIconv:
      break;
  }
  const std::vector<uint8_t> utf16 =
      IconvConvert("UTF-16LE", FName, Bytes, Count, 1, {0xFD, 0xFF}, false);
  return FromUtf16LE(utf16.data(), utf16.size());
}

// ---------------------------------------------------------------------------

void TPdfAttachment::CheckActive() const {
  if (FDocument) FDocument->RequireActive();
}

std::u16string TPdfAttachment::Name() const {
  CheckActive();
  // A length of 2 or less (the terminator alone) is an empty name.
  return ReadByteLengthString(
      [this](FPDF_WCHAR* Buffer, unsigned long Length) {
        return pdfium::FPDFAttachment_GetName(FHandle, Buffer, Length);
      },
      3);
}

bool TPdfAttachment::QueryContentSize(uint64_t& Size) const {
  unsigned long len = 0;
  if (!pdfium::FPDFAttachment_GetFile(FHandle, nullptr, 0, &len)) return false;
  Size = len;
  return true;
}

uint64_t TPdfAttachment::ContentSize() const {
  CheckActive();
  uint64_t size = 0;
  return QueryContentSize(size) ? size : 0;
}

bool TPdfAttachment::HasContent() const {
  CheckActive();
  uint64_t size = 0;
  return QueryContentSize(size);
}

bool TPdfAttachment::HasKey(const std::string& Key) const {
  CheckActive();
  return pdfium::FPDFAttachment_HasKey(FHandle, Key.c_str()) != 0;
}

TPdfObjectType TPdfAttachment::GetValueType(const std::string& Key) const {
  CheckActive();
  return static_cast<TPdfObjectType>(pdfium::FPDFAttachment_GetValueType(FHandle, Key.c_str()));
}

// --- Writing ---------------------------------------------------------------

void TPdfAttachment::SetContent(const void* ABytes, uint64_t Count) {
  CheckActive();
  if (!pdfium::FPDFAttachment_SetFile(FHandle, DocumentHandleOf(FDocument),
                                      Count ? ABytes : nullptr, Count)) {
    throw EPdfException("Cannot set the PDF attachment content");
  }
}

void TPdfAttachment::SetContent(const std::string& Value) {
  SetContent(Value.data(), Value.size());
}

void TPdfAttachment::SetContent(const std::u16string& Value, const TEncoding* Encoding) {
  const std::vector<uint8_t> bytes = (Encoding ? *Encoding : TEncoding::UTF8()).GetBytes(Value);
  SetContent(bytes.data(), bytes.size());
}

void TPdfAttachment::SetContent(const std::vector<uint8_t>& ABytes) {
  SetContent(ABytes, 0, static_cast<int64_t>(ABytes.size()));
}

void TPdfAttachment::SetContent(const std::vector<uint8_t>& ABytes, int64_t Index, int64_t Count) {
  const auto length = static_cast<int64_t>(ABytes.size());
  if (Index < 0 || Index >= length) throw EPdfArgumentOutOfRange("Index", Index);
  // A negative count is outside the array as much as one that runs past its end.
  // Index + Count could overflow.
  if (Count < 0 || Count > length - Index) throw EPdfArgumentOutOfRange("Count", Count);
  SetContent(ABytes.data() + Index, static_cast<uint64_t>(Count));
}

void TPdfAttachment::LoadFromStream(TStream& Stream) {
  // A refused call leaves the caller's stream where it was.
  CheckActive();
  const int64_t position = Stream.Position();
  const int64_t count = Stream.Size() - position;
  if (count <= 0) {
    SetContent(nullptr, 0);
    return;
  }
  if (auto* memory = dynamic_cast<TMemoryStream*>(&Stream)) {
    SetContent(memory->Memory() + position, static_cast<uint64_t>(count));
    memory->Seek(0, soEnd);
    return;
  }
  std::vector<uint8_t> block(static_cast<size_t>(count));
  Stream.ReadBuffer(block.data(), block.size());
  SetContent(block.data(), block.size());
}

void TPdfAttachment::LoadFromFile(const std::string& FileName) {
  TFileStream file(FileName, fmOpenRead);
  LoadFromStream(file);
}

// --- Reading ---------------------------------------------------------------

void TPdfAttachment::ReadContent(void* Buffer, uint64_t Size) const {
  unsigned long len = 0;
  pdfium::FPDFAttachment_GetFile(FHandle, Buffer, Size, &len);
}

void TPdfAttachment::GetContent(void* Buffer) const {
  const uint64_t size = ContentSize();
  if (size > 0) ReadContent(Buffer, size);
}

void TPdfAttachment::GetContent(std::vector<uint8_t>& ABytes) const {
  ABytes.assign(ContentSize(), 0);
  if (!ABytes.empty()) ReadContent(ABytes.data(), ABytes.size());
}

void TPdfAttachment::GetContent(std::string& Value) const {
  Value.assign(ContentSize(), '\0');
  if (!Value.empty()) ReadContent(Value.data(), Value.size());
}

void TPdfAttachment::GetContent(std::u16string& Value, const TEncoding* Encoding) const {
  const std::vector<uint8_t> bytes = GetContentAsBytes();
  Value = (Encoding ? *Encoding : TEncoding::UTF8()).GetString(bytes.data(), bytes.size());
}

std::vector<uint8_t> TPdfAttachment::GetContentAsBytes() const {
  std::vector<uint8_t> bytes;
  GetContent(bytes);
  return bytes;
}

std::string TPdfAttachment::GetContentAsRawByteString() const {
  std::string value;
  GetContent(value);
  return value;
}

std::u16string TPdfAttachment::GetContentAsString(const TEncoding* Encoding) const {
  std::u16string value;
  GetContent(value, Encoding);
  return value;
}

void TPdfAttachment::SaveToStream(TStream& Stream) const {
  const uint64_t size = ContentSize();
  if (size == 0) return;
  if (auto* memory = dynamic_cast<TMemoryStream*>(&Stream)) {
    const int64_t position = memory->Position();
    const int64_t end = position + static_cast<int64_t>(size);
    if (end > memory->Size()) memory->SetSize(end);
    ReadContent(memory->Memory() + position, size);
    memory->SetPosition(end);
    return;
  }
  std::vector<uint8_t> block(size);
  ReadContent(block.data(), size);
  Stream.WriteBuffer(block.data(), block.size());
}

void TPdfAttachment::SaveToFile(const std::string& FileName) const {
  // Read before the file is emptied, so a closed document leaves an existing file alone.
  CheckActive();
  TFileStream file(FileName, fmCreate);
  SaveToStream(file);
}

// ---------------------------------------------------------------------------

TPdfAttachmentList::TPdfAttachmentList(TPdfDocument& ADocument) : FDocument(&ADocument) {}

int TPdfAttachmentList::Count() const {
  FDocument->RequireActive();
  return pdfium::FPDFDoc_GetAttachmentCount(FDocument->Handle());
}

TPdfAttachment TPdfAttachmentList::GetItem(int Index) const {
  FDocument->RequireActive();
  FPDF_ATTACHMENT handle = pdfium::FPDFDoc_GetAttachment(FDocument->Handle(), Index);
  if (!handle) throw EPdfArgumentOutOfRange("Index", Index);
  return TPdfAttachment(FDocument, handle);
}

TPdfAttachment TPdfAttachmentList::Add(const std::u16string& Name) {
  FDocument->RequireActive();
  FPDF_ATTACHMENT handle = pdfium::FPDFDoc_AddAttachment(
      FDocument->Handle(), reinterpret_cast<FPDF_WIDESTRING>(Name.c_str()));
  if (!handle) {
    throw EPdfException(Format("Cannot add the PDF attachment \"%s\"", Utf16ToUtf8(Name).c_str()));
  }
  return TPdfAttachment(FDocument, handle);
}

void TPdfAttachmentList::Delete(int Index) {
  FDocument->RequireActive();
  if (!pdfium::FPDFDoc_DeleteAttachment(FDocument->Handle(), Index)) {
    throw EPdfException(Format("Cannot delete the PDF attachment %d", Index));
  }
}

int TPdfAttachmentList::IndexOf(const std::u16string& Name) const {
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    if (GetItem(i).Name() == Name) return i;
  }
  return -1;
}

}  // namespace corvane
