// Signatures: the verdicts on signed, changed, damaged and malformed files made at test time
// by make_signed_fixtures.py with OpenSSL, checked against the real PDFium and OpenSSL.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/annotation.h"
#include "core/document.h"
#include "core/page.h"
#include "core/signature_list.h"
#include "core/signatures.h"
#include "core_fixture.h"

namespace corvane::test {
namespace {

class SignatureListTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Dir = std::make_unique<TTempDir>();
    const std::string cmd = "python3 '" + FixturePath("make_signed_fixtures.py") + "' '" +
                            Dir->File("") + "' > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "make_signed_fixtures.py failed";
  }
  static void TearDownTestSuite() { Dir.reset(); }

  static std::vector<uint8_t> Bytes(const std::string& Name) {
    return ReadFileBytes(Dir->File(Name));
  }

  static std::vector<TPdfSignatureInfo> Read(const std::vector<uint8_t>& Bytes) {
    TPdfDocument doc;
    doc.LoadFromBytes(std::make_shared<const std::vector<uint8_t>>(Bytes));
    return ReadSignatures(doc, Bytes);
  }

  static inline std::unique_ptr<TTempDir> Dir;
};

struct TExpected {
  std::string Signer;
  TSignatureVerdict Signature;
  TCertificateVerdict Certificate;
  bool Whole;
  TSignatureLaterChange Later;
  std::u16string Field = u"Signature1";
  std::string Digest = "SHA-256";
  int Page = 0;
};

struct TFileCase {
  const char* File;
  std::vector<TExpected> Signatures;
};

TEST_F(SignatureListTest, VerdictsOfEachFixture) {
  const TExpected valid{"山田太郎", svValid, cvIssuerUnknown, true, slcNone};
  const TFileCase cases[] = {
      {"unsigned.pdf", {}},
      {"valid.pdf", {valid}},
      {"digest_mismatch.pdf", {{"山田太郎", svDigestMismatch, cvIssuerUnknown, true, slcNone}}},
      {"bad_signature.pdf", {{"山田太郎", svInvalid, cvIssuerUnknown, true, slcNone}}},
      {"updated_marks.pdf", {{"山田太郎", svValid, cvIssuerUnknown, false, slcMarksOrForms}}},
      {"updated_pages.pdf", {{"山田太郎", svValid, cvIssuerUnknown, false, slcPages}}},
      {"expired.pdf", {{"期限切れ太郎", svValid, cvExpired, true, slcNone}}},
      {"self_signed.pdf", {{"自己署名花子", svValid, cvSelfSigned, true, slcNone}}},
      {"damaged_cms.pdf", {{"", svUnreadable, cvUnreadable, true, slcNone, u"Signature1", ""}}},
      {"two_signatures.pdf",
       {{"山田太郎", svValid, cvIssuerUnknown, false, slcMarksOrForms},
        {"佐藤花子", svValid, cvIssuerUnknown, true, slcNone, u"Signature2"}}},
      {"timestamped.pdf", {valid}},
      {"cades.pdf", {valid}},
      {"page_two.pdf",
       {{"山田太郎", svValid, cvIssuerUnknown, true, slcNone, u"Signature1", "SHA-256", 1}}},
      {"sha1.pdf", {{"山田太郎", svValid, cvIssuerUnknown, true, slcNone, u"Signature1", "SHA-1"}}},
  };
  for (const TFileCase& c : cases) {
    SCOPED_TRACE(c.File);
    const std::vector<TPdfSignatureInfo> got = Read(Bytes(c.File));
    ASSERT_EQ(got.size(), c.Signatures.size());
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      const TExpected& e = c.Signatures[i];
      const TPdfSignatureInfo& s = got[i];
      EXPECT_EQ(s.Verification.Signer, e.Signer);
      EXPECT_STREQ(SignatureVerdictName(s.Verification.Signature),
                   SignatureVerdictName(e.Signature));
      EXPECT_STREQ(CertificateVerdictName(s.Verification.Certificate),
                   CertificateVerdictName(e.Certificate));
      EXPECT_EQ(s.CoversWholeFile, e.Whole);
      EXPECT_STREQ(LaterChangeText(s.LaterChange), LaterChangeText(e.Later));
      EXPECT_EQ(s.Field, e.Field);
      EXPECT_EQ(s.PageIndex, e.Page);
      EXPECT_EQ(s.Verification.Digest, e.Digest);
      EXPECT_EQ(s.Reason, u"Contract approval");
      EXPECT_EQ(s.DictionaryTime, "2024-04-01T12:00:00+09:00");
    }
  }
}

TEST_F(SignatureListTest, SignerCertificateAndTimes) {
  const std::vector<TPdfSignatureInfo> got = Read(Bytes("expired.pdf"));
  ASSERT_EQ(got.size(), 1u);
  const TCmsVerification& v = got[0].Verification;
  EXPECT_EQ(v.Subject, "C=JP,O=Corvane Tests,CN=期限切れ太郎");
  EXPECT_EQ(v.Issuer, "CN=Corvane Test CA,O=Corvane Tests,C=JP");
  EXPECT_EQ(v.NotBefore, "2020-01-01T00:00:00Z");
  EXPECT_EQ(v.NotAfter, "2021-01-01T00:00:00Z");
  EXPECT_EQ(got[0].SubFilter, "adbe.pkcs7.detached");
  // OpenSSL signs with the time of the run as a signed attribute, which wins over /M.
  ASSERT_EQ(v.SigningTime.size(), 20u);
  EXPECT_EQ(v.SigningTime.back(), 'Z');
  EXPECT_EQ(got[0].SigningTime(), v.SigningTime);
  EXPECT_TRUE(v.TimeStamp.empty());
  EXPECT_EQ(got[0].ByteRange.size(), 4u);
  EXPECT_EQ(got[0].ByteRange[0], 0);
}

// A time-stamp token kept as the signer's unsigned attribute leaves the signature as it was.
TEST_F(SignatureListTest, TimeStampToken) {
  const std::vector<TPdfSignatureInfo> stamped = Read(Bytes("timestamped.pdf"));
  ASSERT_EQ(stamped.size(), 1u);
  const std::string& time = stamped[0].Verification.TimeStamp;
  ASSERT_EQ(time.size(), 20u) << time;
  EXPECT_EQ(time.substr(0, 2), "20");
  EXPECT_EQ(time.back(), 'Z');
  const std::vector<TPdfSignatureInfo> plain = Read(Bytes("valid.pdf"));
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_TRUE(plain[0].Verification.TimeStamp.empty());
}

// The system's store is where trust comes from; OpenSSL lets SSL_CERT_FILE stand for it.
TEST_F(SignatureListTest, TrustedWhenTheIssuerIsInTheStore) {
  const char* previous = getenv("SSL_CERT_FILE");
  const std::optional<std::string> saved =
      previous ? std::optional<std::string>(previous) : std::nullopt;
  setenv("SSL_CERT_FILE", Dir->File("ca.pem").c_str(), 1);
  const std::vector<TPdfSignatureInfo> valid = Read(Bytes("valid.pdf"));
  const std::vector<TPdfSignatureInfo> self = Read(Bytes("self_signed.pdf"));
  const std::vector<TPdfSignatureInfo> expired = Read(Bytes("expired.pdf"));
  if (saved)
    setenv("SSL_CERT_FILE", saved->c_str(), 1);
  else
    unsetenv("SSL_CERT_FILE");
  ASSERT_EQ(valid.size(), 1u);
  EXPECT_EQ(valid[0].Verification.Certificate, cvTrusted);
  ASSERT_EQ(self.size(), 1u);
  EXPECT_EQ(self[0].Verification.Certificate, cvSelfSigned);
  ASSERT_EQ(expired.size(), 1u);
  EXPECT_EQ(expired[0].Verification.Certificate, cvExpired);
}

// Our own save of a signed file adds an incremental update: the signature still holds and
// what follows it is marks, not a change of the signed pages.
TEST_F(SignatureListTest, MarksSavedIntoASignedFile) {
  TPdfDocument doc;
  doc.LoadFromBytes(std::make_shared<const std::vector<uint8_t>>(Bytes("valid.pdf")));
  ASSERT_EQ(SignatureKeepingSaveOption(doc), dsoIncremental);
  ASSERT_TRUE(
      doc.GetPage(0).Annotations().NewTextAnnotation(u"checked", TPdfRect{100, 700, 120, 680}));
  std::vector<uint8_t> saved;
  doc.SaveToBytes(saved, SignatureKeepingSaveOption(doc));
  doc.Close();
  const std::vector<TPdfSignatureInfo> got = Read(saved);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Verification.Signature, svValid);
  EXPECT_FALSE(got[0].CoversWholeFile);
  EXPECT_STREQ(LaterChangeText(got[0].LaterChange),
               "changed after signing: marks or form values added");
}

// Unusable ranges leave the signature unchecked, while its blob still names the signer.
TEST_F(SignatureListTest, MalformedDictionariesAreUnreadable) {
  const struct {
    const char* File;
    const char* Signer;
    TCertificateVerdict Certificate;
  } cases[] = {
      {"bad_range_past_end.pdf", "山田太郎", cvIssuerUnknown},
      {"bad_range_overlap.pdf", "山田太郎", cvIssuerUnknown},
      {"bad_range_negative.pdf", "山田太郎", cvIssuerUnknown},
      {"bad_range_odd.pdf", "山田太郎", cvIssuerUnknown},
      {"bad_no_range.pdf", "山田太郎", cvIssuerUnknown},
      {"bad_contents_empty.pdf", "", cvUnreadable},
      {"bad_contents_huge.pdf", "", cvUnreadable},
      {"bad_no_contents.pdf", "", cvUnreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    std::vector<TPdfSignatureInfo> got;
    ASSERT_NO_THROW(got = Read(Bytes(c.File)));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Verification.Signature, svUnreadable);
    EXPECT_EQ(got[0].Verification.Signer, c.Signer);
    EXPECT_EQ(got[0].Verification.Certificate, c.Certificate);
    EXPECT_FALSE(got[0].CoversWholeFile);
    EXPECT_EQ(got[0].LaterChange, slcUnknown);
  }
}

// A valid blob over bytes cut short, or a blob cut short: never a crash, never "valid".
TEST_F(SignatureListTest, BlobsCutShort) {
  const std::vector<uint8_t> file = Bytes("valid.pdf");
  TPdfDocument doc;
  doc.LoadFromBytes(std::make_shared<const std::vector<uint8_t>>(file));
  FPDF_SIGNATURE sig = pdfium::FPDF_GetSignatureObject(doc.Handle(), 0);
  ASSERT_NE(sig, nullptr);
  std::vector<uint8_t> blob(pdfium::FPDFSignatureObj_GetContents(sig, nullptr, 0));
  pdfium::FPDFSignatureObj_GetContents(sig, blob.data(), blob.size());
  const std::vector<uint8_t> content(file.begin(), file.begin() + 100);
  EXPECT_EQ(VerifyCmsSignature(blob, content, sckDetached).Signature, svDigestMismatch);
  EXPECT_EQ(VerifyCmsSignature(blob, content, sckSha1).Signature, svDigestMismatch);
  for (const size_t keep : {size_t{0}, size_t{1}, size_t{2}, size_t{40}, size_t{300}}) {
    SCOPED_TRACE(keep);
    const std::vector<uint8_t> cut(blob.begin(), blob.begin() + keep);
    const TCmsVerification v = VerifyCmsSignature(cut, content, sckDetached);
    EXPECT_EQ(v.Signature, svUnreadable);
    EXPECT_EQ(v.Certificate, cvUnreadable);
  }
}

TEST(PdfDateToIso, Forms) {
  const std::pair<const char*, const char*> cases[] = {
      {"D:20240401120000+09'00'", "2024-04-01T12:00:00+09:00"},
      {"D:20240401120000-05'30", "2024-04-01T12:00:00-05:30"},
      {"D:20240401120000Z", "2024-04-01T12:00:00Z"},
      {"D:2024", "2024-01-01T00:00:00"},
      {"20240401", "2024-04-01T00:00:00"},
      {"D:20240401120000+09", "2024-04-01T12:00:00+09:00"},
      {"", ""},
      {"D:", ""},
      {"yesterday", ""},
  };
  for (const auto& [pdf, iso] : cases) EXPECT_EQ(PdfDateToIso(pdf), iso) << pdf;
}

}  // namespace
}  // namespace corvane::test
