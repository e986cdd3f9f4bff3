// Attachments: listing, reading, every way of writing content, errors, and content that
// survives saving and reloading.
#include <iconv.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/attachment.h"
#include "core/document.h"
#include "core/stream.h"
#include "core_fixture.h"

namespace corvane::test {
namespace {

std::vector<uint8_t> Bytes(const std::string& S) {
  return {S.begin(), S.end()};
}

std::vector<uint8_t> ZeroTo255() {
  std::vector<uint8_t> bytes(256);
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<uint8_t>(i);
  return bytes;
}

class AttachmentTest : public CoreTest {};

TEST_F(AttachmentTest, ReadsTheFixturesAttachments) {
  TPdfAttachmentList& list = Load("attachments.pdf").Attachments();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0].Name(), u"data.bin");
  EXPECT_EQ(list[1].Name(), u"hello.txt");
  EXPECT_EQ(list.IndexOf(u"hello.txt"), 1);
  EXPECT_EQ(list.IndexOf(u"HELLO.TXT"), -1);
  EXPECT_EQ(list.IndexOf(u"hello"), -1);

  const TPdfAttachment hello = list.Items(1);
  EXPECT_TRUE(hello.HasContent());
  EXPECT_EQ(hello.ContentSize(), 18u);
  EXPECT_EQ(hello.GetContentAsRawByteString(), "Hello, attachment!");
  EXPECT_EQ(hello.GetContentAsString(), u"Hello, attachment!");
  // Raw UTF-16LE: 18 bytes are 9 characters, whatever they mean.
  EXPECT_EQ(hello.GetContentAsString(&TEncoding::Unicode()).size(), 9u);

  const TPdfAttachment data = list.GetItem(0);
  EXPECT_EQ(data.GetContentAsBytes(), ZeroTo255());  // stored compressed
  std::vector<uint8_t> buffer(256);
  data.GetContent(buffer.data());
  EXPECT_EQ(buffer, ZeroTo255());

  EXPECT_TRUE(data.HasKey("Size"));
  EXPECT_TRUE(data.HasKey("CheckSum"));
  EXPECT_FALSE(data.HasKey("Nothing"));
  EXPECT_EQ(data.GetValueType("Size"), otNumber);
  EXPECT_EQ(data.GetValueType("CreationDate"), otString);
  EXPECT_EQ(data.GetValueType("Nothing"), otUnknown);
}

TEST_F(AttachmentTest, IndexErrorsNameTheIndex) {
  TPdfAttachmentList& list = Load("attachments.pdf").Attachments();
  EXPECT_EQ(MessageOf<EPdfArgumentOutOfRange>([&] { list.GetItem(5); }),
            "Function argument \"Index\" (5) out of range");
  EXPECT_EQ(MessageOf<EPdfArgumentOutOfRange>([&] { list.GetItem(-1); }),
            "Function argument \"Index\" (-1) out of range");
  EXPECT_EQ(MessageOf<EPdfException>([&] { list.Delete(5); }),
            "Cannot delete the PDF attachment 5");
  EXPECT_EQ(MessageOf<EPdfException>([&] { list.Add(u""); }), "Cannot add the PDF attachment \"\"");
  EXPECT_EQ(list.Count(), 2);
}

TEST_F(AttachmentTest, ByteArrayErrorsNameIndexOrCount) {
  TPdfDocument& doc = Load("attachments.pdf");
  TPdfAttachment a = doc.Attachments()[1];
  const std::vector<uint8_t> twelve(12, 'x');
  const struct {
    std::vector<uint8_t> Array;
    int64_t Index, Count;
    const char* Message;
  } cases[] = {
      {{}, 0, 0, "Function argument \"Index\" (0) out of range"},
      {twelve, 10, 5, "Function argument \"Count\" (5) out of range"},
      {twelve, 12, 0, "Function argument \"Index\" (12) out of range"},
      {twelve, -1, 1, "Function argument \"Index\" (-1) out of range"},
      {twelve, 0, -1, "Function argument \"Count\" (-1) out of range"},
      // Index + Count would overflow.
      {twelve, 1, INT64_MAX, "Function argument \"Count\" (9223372036854775807) out of range"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageOf<EPdfArgumentOutOfRange>([&] { a.SetContent(c.Array, c.Index, c.Count); }),
              c.Message);
  }
  EXPECT_EQ(MessageOf<EPdfArgumentOutOfRange>([&] { a.SetContent(std::vector<uint8_t>{}); }),
            "Function argument \"Index\" (0) out of range");
  // Nothing was written by the refused calls.
  EXPECT_EQ(a.GetContentAsRawByteString(), "Hello, attachment!");
}

TEST_F(AttachmentTest, EmptyContent) {
  TPdfDocument& doc = Load("attachments.pdf");
  TPdfAttachment fresh = doc.Attachments().Add(u"fresh.txt");
  // A new attachment has no content stream at all.
  EXPECT_FALSE(fresh.HasContent());
  EXPECT_EQ(fresh.ContentSize(), 0u);
  EXPECT_EQ(fresh.GetContentAsString(), u"");
  EXPECT_TRUE(fresh.GetContentAsBytes().empty());
  TMemoryStream stream(Bytes("abc"));
  fresh.SaveToStream(stream);
  EXPECT_EQ(stream.Size(), 3);
  EXPECT_EQ(stream.Position(), 0);

  const std::vector<std::function<void(TPdfAttachment&)>> empties = {
      [](TPdfAttachment& a) { a.SetContent(std::string()); },
      [](TPdfAttachment& a) { a.SetContent(std::u16string()); },
      [](TPdfAttachment& a) { a.SetContent(std::u16string(), &TEncoding::Unicode()); },
      [](TPdfAttachment& a) { a.SetContent(Bytes("abc"), 1, 0); },
      [](TPdfAttachment& a) {
        TMemoryStream s(Bytes("abc"));
        s.Seek(0, soEnd);
        a.LoadFromStream(s);
      },
  };
  for (size_t i = 0; i < empties.size(); ++i) {
    TPdfAttachment a = doc.Attachments()[1];
    empties[i](a);
    EXPECT_TRUE(a.HasContent()) << "form " << i;
    EXPECT_EQ(a.ContentSize(), 0u) << "form " << i;
  }
}

// Each way of writing, with the bytes it must store.
struct WriteCase {
  const char* Name;
  std::function<void(TPdfAttachment&, TTempDir&)> Write;
  std::vector<uint8_t> Expected;
};

class AttachmentWriteTest : public CoreTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(AttachmentWriteTest, ContentSurvivesSaveAndReload) {
  TTempDir dir;
  TPdfDocument& doc = Load("attachments.pdf");
  TPdfAttachment added = doc.Attachments().Add(u"new ファイル.txt");
  GetParam().Write(added, dir);
  EXPECT_EQ(added.GetContentAsBytes(), GetParam().Expected);

  std::vector<uint8_t> saved;
  doc.SaveToBytes(saved);
  TPdfDocument reloaded;
  reloaded.LoadFromBytes(std::make_shared<const std::vector<uint8_t>>(saved));
  TPdfAttachmentList& list = reloaded.Attachments();
  ASSERT_EQ(list.Count(), 3);
  const int index = list.IndexOf(u"new ファイル.txt");
  ASSERT_GE(index, 0);
  EXPECT_EQ(list[index].GetContentAsBytes(), GetParam().Expected);
  EXPECT_EQ(list[list.IndexOf(u"data.bin")].GetContentAsBytes(), ZeroTo255());
}

const std::u16string kJapanese = u"日本語 text";

INSTANTIATE_TEST_SUITE_P(
    AllForms, AttachmentWriteTest,
    ::testing::Values(
        WriteCase{"RawBytes",
                  [](TPdfAttachment& a, TTempDir&) { a.SetContent("\x01\x02\x03", 3); },
                  {1, 2, 3}},
        WriteCase{"ByteString",
                  [](TPdfAttachment& a, TTempDir&) { a.SetContent(std::string("a\0b", 3)); },
                  {'a', 0, 'b'}},
        WriteCase{"StringAsUtf8", [](TPdfAttachment& a, TTempDir&) { a.SetContent(kJapanese); },
                  Bytes("日本語 text")},
        WriteCase{"StringAsUtf16",
                  [](TPdfAttachment& a, TTempDir&) { a.SetContent(u"Aあ", &TEncoding::Unicode()); },
                  {'A', 0, 0x42, 0x30}},
        WriteCase{"StringAsUtf16BE",
                  [](TPdfAttachment& a, TTempDir&) {
                    a.SetContent(u"Aあ", &TEncoding::BigEndianUnicode());
                  },
                  {0, 'A', 0x30, 0x42}},
        WriteCase{"StringAsShiftJis",
                  [](TPdfAttachment& a, TTempDir&) {
                    const TEncoding sjis = TEncoding::GetEncoding("SHIFT_JIS");
                    a.SetContent(u"日本", &sjis);
                  },
                  {0x93, 0xFA, 0x96, 0x7B}},
        WriteCase{"StringAsAsciiReplacesWhatItLacks",
                  [](TPdfAttachment& a, TTempDir&) { a.SetContent(u"a日b", &TEncoding::ASCII()); },
                  Bytes("a?b")},
        WriteCase{"WholeArray", [](TPdfAttachment& a, TTempDir&) { a.SetContent(ZeroTo255()); },
                  ZeroTo255()},
        WriteCase{"ArraySlice",
                  [](TPdfAttachment& a, TTempDir&) { a.SetContent(Bytes("0123456789"), 2, 3); },
                  Bytes("234")},
        WriteCase{"MemoryStreamFromItsPosition",
                  [](TPdfAttachment& a, TTempDir&) {
                    TMemoryStream s(Bytes("skip:kept"));
                    s.SetPosition(5);
                    a.LoadFromStream(s);
                    EXPECT_EQ(s.Position(), 9);
                  },
                  Bytes("kept")},
        WriteCase{"FileStreamFromItsPosition",
                  [](TPdfAttachment& a, TTempDir& dir) {
                    TFileStream s(dir.Write("in.bin", "skip:kept"), fmOpenRead);
                    s.SetPosition(5);
                    a.LoadFromStream(s);
                  },
                  Bytes("kept")},
        WriteCase{"File",
                  [](TPdfAttachment& a, TTempDir& dir) {
                    a.LoadFromFile(dir.Write("in.txt", "from a file"));
                  },
                  Bytes("from a file")}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(AttachmentTest, ReadsIntoStreamsFilesAndStringsWithEncodings) {
  TTempDir dir;
  TPdfDocument& doc = Load("attachments.pdf");
  const TPdfAttachment hello = doc.Attachments()[1];

  // Into a memory stream at its position, growing it.
  TMemoryStream memory(Bytes("1234"));
  memory.SetPosition(2);
  hello.SaveToStream(memory);
  EXPECT_EQ(memory.Size(), 20);
  EXPECT_EQ(memory.Position(), 20);
  EXPECT_EQ(std::string(memory.Bytes().begin(), memory.Bytes().end()), "12Hello, attachment!");

  const std::string path = dir.File("out.txt");
  hello.SaveToFile(path);
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "Hello, attachment!");

  TPdfAttachment text = doc.Attachments().Add(u"text");
  text.SetContent(u"é€", &TEncoding::Unicode());
  EXPECT_EQ(text.GetContentAsString(&TEncoding::Unicode()), u"é€");
  std::u16string value;
  text.GetContent(value, &TEncoding::Unicode());
  EXPECT_EQ(value, u"é€");
  const TEncoding latin1 = TEncoding::GetEncoding("ISO-8859-1");
  text.SetContent(std::string("caf\xE9"));
  EXPECT_EQ(text.GetContentAsString(&latin1), u"café");
  // Bytes that are not UTF-8 decode to U+FFFD.
  EXPECT_EQ(text.GetContentAsString(), u"caf\uFFFD");
  std::string raw;
  text.GetContent(raw);
  EXPECT_EQ(raw, "caf\xE9");

  EXPECT_THROW(TEncoding::GetEncoding("NO-SUCH-ENCODING"), Exception);
}

// The system's converter, from UTF-8, ending in the encoding's initial shift state.
std::vector<uint8_t> SystemConversion(const char* Encoding, const std::string& Utf8) {
  iconv_t cd = iconv_open(Encoding, "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::vector<uint8_t> out(Utf8.size() * 4 + 16);
  auto* in = const_cast<char*>(Utf8.data());
  size_t inLeft = Utf8.size();
  auto* outp = reinterpret_cast<char*>(out.data());
  size_t outLeft = out.size();
  EXPECT_NE(iconv(cd, &in, &inLeft, &outp, &outLeft), static_cast<size_t>(-1));
  EXPECT_NE(iconv(cd, nullptr, nullptr, &outp, &outLeft), static_cast<size_t>(-1));
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

TEST_F(AttachmentTest, ShiftStateEncodingsEndInTheirInitialState) {
  TPdfAttachment a = Load("attachments.pdf").Attachments().Add(u"jis.txt");
  const TEncoding jis = TEncoding::GetEncoding("ISO-2022-JP");
  const struct {
    std::u16string Text;
    std::vector<uint8_t> Expected;
  } cases[] = {
      {u"日本", SystemConversion("ISO-2022-JP", "日本")},
      {u"a日本b", SystemConversion("ISO-2022-JP", "a日本b")},
      {u"ab", SystemConversion("ISO-2022-JP", "ab")},
      // A character the encoding lacks becomes '?', written in the initial state.
      {u"日€本",
       [] {
         std::vector<uint8_t> bytes = SystemConversion("ISO-2022-JP", "日");
         bytes.push_back('?');
         const std::vector<uint8_t> rest = SystemConversion("ISO-2022-JP", "本");
         bytes.insert(bytes.end(), rest.begin(), rest.end());
         return bytes;
       }()},
  };
  ASSERT_EQ(cases[0].Expected,
            (std::vector<uint8_t>{0x1B, 0x24, 0x42, 0x46, 0x7C, 0x4B, 0x5C, 0x1B, 0x28, 0x42}));
  for (const auto& c : cases) {
    a.SetContent(c.Text, &jis);
    EXPECT_EQ(a.GetContentAsBytes(), c.Expected);
  }
  a.SetContent(u"日本", &jis);
  EXPECT_EQ(a.GetContentAsString(&jis), u"日本");
}

TEST_F(AttachmentTest, DeleteAndAdd) {
  TPdfDocument& doc = Load("attachments.pdf");
  TPdfAttachmentList& list = doc.Attachments();
  list.Delete(0);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0].Name(), u"hello.txt");
  TPdfAttachment added = list.Add(u"second");
  EXPECT_EQ(added.Name(), u"second");
  EXPECT_EQ(list.Count(), 2);

  std::vector<uint8_t> saved;
  doc.SaveToBytes(saved);
  TPdfDocument reloaded;
  reloaded.LoadFromBytes(std::make_shared<const std::vector<uint8_t>>(saved));
  EXPECT_EQ(reloaded.Attachments().IndexOf(u"data.bin"), -1);
  EXPECT_GE(reloaded.Attachments().IndexOf(u"second"), 0);
}

TEST_F(AttachmentTest, AClosedDocumentRaisesEverywhere) {
  TTempDir dir;
  const std::string keep = dir.Write("keep.txt", "precious");
  TFileStream input(dir.Write("in.bin", "skip:kept"), fmOpenRead);
  input.SetPosition(5);
  TPdfDocument& doc = Load("attachments.pdf");
  TPdfAttachment hello = doc.Attachments()[1];
  doc.Close();
  const std::vector<std::function<void()>> calls = {
      [&] { doc.Attachments().Count(); },
      [&] { doc.Attachments().GetItem(0); },
      [&] { doc.Attachments().Add(u"x"); },
      [&] { doc.Attachments().Delete(0); },
      [&] { doc.Attachments().IndexOf(u"x"); },
      [&] { hello.Name(); },
      [&] { hello.ContentSize(); },
      [&] { hello.HasContent(); },
      [&] { hello.HasKey("Size"); },
      [&] { hello.GetValueType("Size"); },
      [&] { hello.SetContent(std::string("x")); },
      [&] { hello.LoadFromStream(input); },
      [&] { hello.GetContentAsBytes(); },
      [&] { hello.SaveToFile(keep); },
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(MessageOf<EPdfException>(calls[i]), "PDF document is not open") << "call " << i;
  }
  std::ifstream in(keep);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
  // Nothing was read from the caller's stream.
  EXPECT_EQ(input.Position(), 5);
}

}  // namespace
}  // namespace corvane::test
