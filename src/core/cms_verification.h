#pragma once
// Checking one PDF signature's CMS blob with OpenSSL: whether its digest and signature hold
// over the signed bytes, who signed it, and whether the signer's certificate is trusted by the
// system's certificate store. Revocation is not checked: that needs the network.
#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

enum TSignatureVerdict : uint8_t {
  svValid,
  svDigestMismatch,  // the signature holds, the signed bytes are not the ones it was made over
  svInvalid,         // the signature itself does not hold
  svUnreadable,      // no blob, a blob that is no CMS signature, or unusable byte ranges
};

enum TCertificateVerdict : uint8_t {
  cvTrusted,
  cvIssuerUnknown,
  cvSelfSigned,
  cvExpired,
  cvNotYetValid,
  cvUnreadable,
};

// Which bytes a signature's blob was made over.
enum TSignedContentKind : uint8_t {
  sckDetached,  // the bytes themselves (adbe.pkcs7.detached, ETSI.CAdES.detached)
  sckSha1,      // their SHA-1, encapsulated in the blob (adbe.pkcs7.sha1)
};

struct TCmsVerification {
  TSignatureVerdict Signature = svUnreadable;
  TCertificateVerdict Certificate = cvUnreadable;
  std::string Signer;  // the certificate's common name, UTF-8
  std::string Subject;
  std::string Issuer;
  std::string NotBefore;  // ISO 8601, UTC
  std::string NotAfter;
  std::string Digest;       // "SHA-256", ...
  std::string SigningTime;  // the signed attribute, ISO 8601; empty when absent
  std::string TimeStamp;    // the time-stamp token's time, ISO 8601; empty when none
};

// Blob: the /Contents bytes (trailing padding allowed). SignedBytes: the byte ranges,
// concatenated. Never throws for bad input: what cannot be read is svUnreadable/cvUnreadable.
TCmsVerification VerifyCmsSignature(const std::vector<uint8_t>& Blob,
                                    const std::vector<uint8_t>& SignedBytes,
                                    TSignedContentKind Kind);

// The words used on the command line.
const char* SignatureVerdictName(TSignatureVerdict Verdict);
const char* CertificateVerdictName(TCertificateVerdict Verdict);

}  // namespace corvane
