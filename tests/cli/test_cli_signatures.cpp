// signatures: held against poppler's pdfsig on every file make_signed_fixtures.py writes, and
// the JSON of a few files in full.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "cli_runner.h"
#include "json_value.h"

using namespace clitest;

namespace {

class CliSignatures : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    Dir = std::make_unique<TTempDir>();
    const TRunResult r = RunProgram({"python3", Fixture("make_signed_fixtures.py"), Dir->Path()});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
  }
  static void TearDownTestSuite() { Dir.reset(); }
  static inline std::unique_ptr<TTempDir> Dir;
};

struct TVerdict {
  std::string Signer;
  std::string Signature;
  bool Whole = false;
  bool HasWhole = false;  // pdfsig does not always say
};

// pdfsig's words for a signature's verdict; those for a blob it could not parse or a
// dictionary it could not use are all "unreadable".
std::string PdfsigVerdict(const std::string& Line) {
  if (Line == "Signature is Valid.") return "valid";
  if (Line == "Digest Mismatch.") return "digest-mismatch";
  if (Line == "Signature is Invalid.") return "invalid";
  return "unreadable";
}

std::vector<TVerdict> ReadPdfsig(const std::string& Out) {
  std::vector<TVerdict> verdicts;
  std::istringstream in(Out);
  std::string line;
  const std::string cn = "  - Signer Certificate Common Name: ";
  const std::string validation = "  - Signature Validation: ";
  while (std::getline(in, line)) {
    if (line.rfind("Signature #", 0) == 0) verdicts.emplace_back();
    if (verdicts.empty()) continue;
    TVerdict& v = verdicts.back();
    if (line.rfind(cn, 0) == 0) {
      v.Signer = line.substr(cn.size());
      if (v.Signer == "(null)") v.Signer.clear();
    } else if (line.rfind(validation, 0) == 0) {
      v.Signature = PdfsigVerdict(line.substr(validation.size()));
    } else if (line == "  - Total document signed" || line == "  - Not total document signed") {
      v.HasWhole = true;
      v.Whole = line == "  - Total document signed";
    }
  }
  return verdicts;
}

TEST_F(CliSignatures, AgreesWithPdfsigOnEveryFixture) {
  REQUIRE_TOOL("pdfsig");
  int files = 0;
  for (const std::string& name : ListFolder(Dir->Path())) {
    if (name.size() < 4 || name.substr(name.size() - 4) != ".pdf") continue;
    // Malformed dictionaries are "unreadable" here; pdfsig checks some of them anyway.
    if (name.rfind("bad_", 0) == 0) continue;
    ++files;
    SCOPED_TRACE(name);
    const std::string path = (*Dir) / name;
    const TJson ours = RunCliJson({"signatures", path});
    // pdfsig keeps NSS files under HOME: the test's own folder.
    const TRunResult theirs = RunProgram({"env", "HOME=" + Dir->Path(), "pdfsig", path});
    const std::vector<TVerdict> expected = ReadPdfsig(theirs.Out);
    ASSERT_EQ(ours["signatures"].Size(), expected.size()) << theirs.Out;
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(i);
      const TJson& s = ours["signatures"][i];
      const TVerdict& e = expected[i];
      EXPECT_EQ(s["signer"].IsNull() ? "" : s["signer"].AsString(), e.Signer);
      EXPECT_EQ(s["signature"].AsString(), e.Signature);
      // pdfsig says "not total" of every blob it cannot parse, whatever its ranges cover.
      if (e.HasWhole && e.Signature != "unreadable") {
        EXPECT_EQ(s["covers_whole_file"].AsBool(), e.Whole);
      }
    }
  }
  EXPECT_GE(files, 10) << "the fixture script wrote too few files";
}

TEST_F(CliSignatures, ReportOfAFileChangedAfterSigning) {
  const TJson j = RunCliJson({"signatures", (*Dir) / "updated_marks.pdf"});
  ASSERT_EQ(j["signatures"].Size(), 1u);
  const TJson& s = j["signatures"][0];
  const std::pair<const char*, const char*> texts[] = {
      {"field", "Signature1"},
      {"signer", "山田太郎"},
      {"subject", "C=JP,O=Corvane Tests,CN=山田太郎"},
      {"issuer", "CN=Corvane Test CA,O=Corvane Tests,C=JP"},
      {"sub_filter", "adbe.pkcs7.detached"},
      {"digest", "SHA-256"},
      {"signature", "valid"},
      {"certificate", "issuer-unknown"},
      {"revocation", "not checked"},
      {"changes_after_signing", "changed after signing: marks or form values added"},
      {"reason", "Contract approval"},
  };
  for (const auto& [key, value] : texts) EXPECT_EQ(s[key].AsString(), value) << key;
  EXPECT_EQ(s["page"].AsInt(), 1);
  EXPECT_FALSE(s["covers_whole_file"].AsBool());
  ASSERT_EQ(s["byte_range"].Size(), 4u);
  EXPECT_EQ(s["byte_range"][0].AsInt(), 0);
  EXPECT_EQ(s["signing_time"].AsString().size(), 20u);
  EXPECT_TRUE(s["time_stamp"].IsNull());
}

TEST_F(CliSignatures, TimeStampOnlyWhereThereIsAToken) {
  EXPECT_EQ(RunCliJson({"signatures", (*Dir) / "timestamped.pdf"})["signatures"][0]["time_stamp"]
                .AsString()
                .size(),
            20u);
  EXPECT_TRUE(
      RunCliJson({"signatures", (*Dir) / "valid.pdf"})["signatures"][0]["time_stamp"].IsNull());
}

TEST_F(CliSignatures, UnsignedAndMalformed) {
  EXPECT_EQ(RunCliJson({"signatures", (*Dir) / "unsigned.pdf"})["signatures"].Size(), 0u);
  const std::pair<const char*, const char*> cases[] = {
      {"bad_range_negative.pdf", "issuer-unknown"},
      {"bad_range_odd.pdf", "issuer-unknown"},
      {"bad_contents_huge.pdf", "unreadable"},
      {"bad_no_contents.pdf", "unreadable"},
  };
  for (const auto& [name, certificate] : cases) {
    SCOPED_TRACE(name);
    const TJson j = RunCliJson({"signatures", (*Dir) / name});
    ASSERT_EQ(j["signatures"].Size(), 1u);
    const TJson& s = j["signatures"][0];
    EXPECT_EQ(s["signature"].AsString(), "unreadable");
    EXPECT_EQ(s["certificate"].AsString(), certificate);
    EXPECT_FALSE(s["covers_whole_file"].AsBool());
    EXPECT_EQ(s["changes_after_signing"].AsString(), "changed after signing");
  }
}

TEST_F(CliSignatures, PasswordProtectedFile) {
  EXPECT_EQ(
      RunCliJson({"signatures", Fixture("password.pdf"), "--password", "secret"})["signatures"]
          .Size(),
      0u);
  const TRunResult r = RunCli({"signatures", Fixture("password.pdf")});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err, "Password required oder invalid password\n");
}

}  // namespace
