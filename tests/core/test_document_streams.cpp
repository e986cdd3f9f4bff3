// The core's byte streams.
#include "core/stream.h"
#include "core_fixture.h"

namespace corvane::test {
namespace {

TEST(MemoryStream, ReadsWritesAndSeeks) {
  TMemoryStream s;
  s.WriteBuffer("hello", 5);
  EXPECT_EQ(s.Size(), 5);
  EXPECT_EQ(s.Position(), 5);
  s.SetPosition(1);
  s.WriteBuffer("EL", 2);
  s.Seek(0, soEnd);
  s.WriteBuffer("!", 1);
  EXPECT_EQ(std::string(s.Bytes().begin(), s.Bytes().end()), "hELlo!");

  char buffer[8] = {};
  s.SetPosition(4);
  EXPECT_EQ(s.Read(buffer, sizeof buffer), 2u);  // only what is left
  EXPECT_EQ(std::string(buffer, 2), "o!");
  EXPECT_EQ(s.Read(buffer, 1), 0u);
  EXPECT_EQ(s.Seek(-2, soCurrent), 4);
  EXPECT_EQ(s.Seek(-100, soCurrent), 0);  // not before the start

  // Writing past the end fills the gap with zeros.
  s.SetPosition(8);
  s.WriteBuffer("x", 1);
  EXPECT_EQ(s.Size(), 9);
  EXPECT_EQ(s.Memory()[6], 0);

  s.SetSize(3);
  EXPECT_EQ(s.Position(), 3);
  EXPECT_EQ(s.TakeBytes(), (std::vector<uint8_t>{'h', 'E', 'L'}));
  EXPECT_EQ(s.Size(), 0);
}

TEST(MemoryStream, ReadingMoreThanThereIsRaisesTheReadError) {
  TMemoryStream s(std::vector<uint8_t>{1, 2, 3});
  uint8_t buffer[4];
  EXPECT_EQ(MessageOf<EReadError>([&] { s.ReadBuffer(buffer, 4); }), "Stream read error");
}

TEST(FileStream, CreatesReadsAndReportsSystemErrors) {
  TTempDir dir;
  const std::string path = dir.File("data.bin");
  {
    TFileStream out(path, fmCreate);
    out.WriteBuffer("0123456789", 10);
    EXPECT_EQ(out.Size(), 10);
  }
  TFileStream in(path, fmOpenRead);
  EXPECT_EQ(in.Size(), 10);
  in.SetPosition(6);
  char buffer[4];
  in.ReadBuffer(buffer, 4);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_THROW(in.ReadBuffer(buffer, 1), EReadError);
  EXPECT_THROW(in.WriteBuffer("x", 1), EOSError);  // opened for reading only

  EXPECT_EQ(MessageOf<EOSError>([&] { TFileStream(dir.File("missing"), fmOpenRead); }),
            "システム エラー。コード: 2。\r\nNo such file or directory");
}

TEST(MemoryStream, FilesInAndOut) {
  TTempDir dir;
  TMemoryStream s;
  s.LoadFromFile(FixturePath("notpdf.pdf"));
  EXPECT_EQ(std::string(s.Bytes().begin(), s.Bytes().end()), "This is not a PDF file.\n");
  s.SaveToFile(dir.File("copy"));
  EXPECT_EQ(ReadFileBytes(dir.File("copy")), s.Bytes());
}

TEST_F(CoreTest, DocumentsLoadFromFileStreams) {
  TFileStream file(FixturePath("multipage.pdf"), fmOpenRead);
  TPdfDocument& doc = NewDoc();
  doc.LoadFromStream(file);
  EXPECT_EQ(doc.PageCount(), 4);
  doc.LoadFromActiveStream(&file);
  EXPECT_EQ(doc.PageCount(), 4);
  EXPECT_EQ(doc.GetPage(3).ReadText(0, 11), u"Page 4 of 4");
}

}  // namespace
}  // namespace corvane::test
