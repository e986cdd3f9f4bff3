// signatures: each signature of the file with its signer, what it covers and the verdicts on
// its signature and its certificate.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/document_io.h"
#include "cli/json_writer.h"
#include "cli/output.h"
#include "core/document.h"
#include "core/signature_list.h"

namespace corvane::cli {

namespace {

// The whole file, or nullptr when it cannot be read.
std::shared_ptr<const std::vector<uint8_t>> ReadFileBytes(const std::string& Path) {
  const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  auto bytes = std::make_shared<std::vector<uint8_t>>();
  uint8_t buffer[1 << 16];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    bytes->insert(bytes->end(), buffer, buffer + n);
  }
  ::close(fd);
  return n == 0 ? bytes : nullptr;
}

void TextOrNull(TJsonWriter& J, const std::string& Utf8) {
  if (Utf8.empty())
    J.Null();
  else
    J.String(Utf8);
}

// Each key with its text, null for an empty one.
void TextsOrNull(TJsonWriter& J,
                 std::initializer_list<std::pair<const char*, std::string>> Values) {
  for (const auto& [key, text] : Values) {
    J.Key(key);
    TextOrNull(J, text);
  }
}

// A number when it is above zero, else null.
void PositiveOrNull(TJsonWriter& J, int Value) {
  if (Value > 0)
    J.Number(Value);
  else
    J.Null();
}

void WriteSignature(TJsonWriter& J, const TPdfSignatureInfo& S) {
  const TCmsVerification& v = S.Verification;
  J.BeginObject();
  J.Key("field");
  J.StringOrNull(S.Field);
  J.Key("page");
  PositiveOrNull(J, S.PageIndex + 1);
  TextsOrNull(J, {{"signer", v.Signer},
                  {"subject", v.Subject},
                  {"issuer", v.Issuer},
                  {"signing_time", S.SigningTime()},
                  {"sub_filter", S.SubFilter},
                  {"digest", v.Digest}});
  J.Key("byte_range");
  J.BeginArray(true);
  for (const int64_t n : S.ByteRange) J.Number(n);
  J.EndArray();
  J.Key("covers_whole_file");
  J.Bool(S.CoversWholeFile);
  TextsOrNull(J, {{"changes_after_signing", LaterChangeText(S.LaterChange)},
                  {"signature", SignatureVerdictName(v.Signature)},
                  {"certificate", CertificateVerdictName(v.Certificate)},
                  {"revocation", "not checked"},
                  {"not_before", v.NotBefore},
                  {"not_after", v.NotAfter},
                  {"time_stamp", v.TimeStamp}});
  J.Key("docmdp_permission");
  PositiveOrNull(J, static_cast<int>(S.DocMdpPermission));
  J.Key("reason");
  J.StringOrNull(S.Reason);
  J.EndObject();
}

}  // namespace

int RunSignatures(const TArgs& Args) {
  const TArguments a(Args, {kPasswordOption, kPasswordFileOption});
  a.RequirePositionals(1, "FILE");
  const TSecretString password = PasswordOption(a);
  const std::string& file = a.Positionals()[0];
  TPdfDocument doc;
  // Opened as the other commands open it, for the same messages; then read again from the
  // very bytes the signatures are checked over.
  OpenDocument(doc, file, password);
  const auto bytes = ReadFileBytes(file);
  if (!bytes) throw EPdfException(PdfErrorMessage(FPDF_ERR_FILE));
  doc.LoadFromBytes(bytes, password);
  const std::vector<TPdfSignatureInfo> signatures = ReadSignatures(doc, *bytes, password);
  TJsonWriter j;
  j.BeginObject();
  j.Key("signatures");
  j.BeginArray();
  for (const TPdfSignatureInfo& s : signatures) WriteSignature(j, s);
  j.EndArray();
  j.EndObject();
  WriteStdout(j.Text());
  return 0;
}

}  // namespace corvane::cli
