#include "core/cms_verification.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pkcs7.h>
#include <openssl/ts.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>
#include <memory>

namespace corvane {

namespace {

template <typename T, void (*Free)(T*)>
struct TOpenSslFree {
  void operator()(T* P) const { Free(P); }
};
template <typename T, void (*Free)(T*)>
using TOwned = std::unique_ptr<T, TOpenSslFree<T, Free>>;

void FreeBio(BIO* B) {
  BIO_free(B);
}
void FreeCerts(STACK_OF(X509) * S) {
  sk_X509_pop_free(S, X509_free);
}

using TBio = TOwned<BIO, FreeBio>;
using TCms = TOwned<CMS_ContentInfo, CMS_ContentInfo_free>;
using TCerts = TOwned<STACK_OF(X509), FreeCerts>;
using TStore = TOwned<X509_STORE, X509_STORE_free>;
using TStoreCtx = TOwned<X509_STORE_CTX, X509_STORE_CTX_free>;
using TPkcs7 = TOwned<PKCS7, PKCS7_free>;
using TTstInfo = TOwned<TS_TST_INFO, TS_TST_INFO_free>;

// OpenSSL leaves its reasons on a per-thread queue; ours are verdicts, so none may linger
// into the next caller's error reports.
struct TErrorQueueGuard {
  ~TErrorQueueGuard() { ERR_clear_error(); }
};

TBio MemoryBio(const std::vector<uint8_t>& Bytes) {
  if (Bytes.size() > static_cast<size_t>(INT_MAX)) return nullptr;
  return TBio(BIO_new_mem_buf(Bytes.data(), static_cast<int>(Bytes.size())));
}

std::string IsoTime(const ASN1_TIME* Time) {
  std::tm tm{};
  if (!Time || ASN1_TIME_to_tm(Time, &tm) != 1) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

std::string NameText(const X509_NAME* Name) {
  TBio out(BIO_new(BIO_s_mem()));
  if (!Name || !out) return {};
  // RFC 2253, as other PDF tools show it, with UTF-8 left as it is.
  const unsigned long flags = XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB;
  if (X509_NAME_print_ex(out.get(), Name, 0, flags) < 0) return {};
  char* data = nullptr;
  const long n = BIO_get_mem_data(out.get(), &data);
  return n > 0 ? std::string(data, static_cast<size_t>(n)) : std::string();
}

std::string CommonName(const X509_NAME* Name) {
  const int at = Name ? X509_NAME_get_index_by_NID(Name, NID_commonName, -1) : -1;
  if (at < 0) return {};
  const ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(Name, at));
  unsigned char* utf8 = nullptr;
  const int n = ASN1_STRING_to_UTF8(&utf8, value);
  if (n < 0) return {};
  std::string result(reinterpret_cast<char*>(utf8), static_cast<size_t>(n));
  OPENSSL_free(utf8);
  return result;
}

std::string DigestName(const X509_ALGOR* Algorithm) {
  if (!Algorithm) return {};
  const ASN1_OBJECT* object = nullptr;
  X509_ALGOR_get0(&object, nullptr, nullptr, Algorithm);
  switch (OBJ_obj2nid(object)) {
    case NID_sha1:
      return "SHA-1";
    case NID_sha224:
      return "SHA-224";
    case NID_sha256:
      return "SHA-256";
    case NID_sha384:
      return "SHA-384";
    case NID_sha512:
      return "SHA-512";
    case NID_undef:
      return {};
    default:
      return OBJ_nid2sn(OBJ_obj2nid(object));
  }
}

std::string SignedAttributeTime(CMS_SignerInfo* Signer) {
  ASN1_OBJECT* oid = OBJ_nid2obj(NID_pkcs9_signingTime);
  for (const int type : {V_ASN1_UTCTIME, V_ASN1_GENERALIZEDTIME}) {
    const auto* time =
        static_cast<const ASN1_TIME*>(CMS_signed_get0_data_by_OBJ(Signer, oid, -3, type));
    if (time) return IsoTime(time);
  }
  return {};
}

// The genTime of an RFC 3161 token kept as the signer's unsigned attribute.
std::string TimeStampTime(CMS_SignerInfo* Signer) {
  ASN1_OBJECT* oid = OBJ_nid2obj(NID_id_smime_aa_timeStampToken);
  const auto* token =
      static_cast<ASN1_STRING*>(CMS_unsigned_get0_data_by_OBJ(Signer, oid, -3, V_ASN1_SEQUENCE));
  if (!token) return {};
  const unsigned char* p = ASN1_STRING_get0_data(token);
  TPkcs7 pkcs7(d2i_PKCS7(nullptr, &p, ASN1_STRING_length(token)));
  if (!pkcs7) return {};
  TTstInfo info(PKCS7_to_TS_TST_INFO(pkcs7.get()));
  return info ? IsoTime(TS_TST_INFO_get_time(info.get())) : std::string();
}

X509* SignerCertificate(CMS_SignerInfo* Signer, STACK_OF(X509) * Certs) {
  for (int i = 0; Certs && i < sk_X509_num(Certs); ++i)
    if (CMS_SignerInfo_cert_cmp(Signer, sk_X509_value(Certs, i)) == 0)
      return sk_X509_value(Certs, i);
  return nullptr;
}

TCertificateVerdict JudgeCertificate(X509* Certificate, STACK_OF(X509) * Others) {
  if (X509_cmp_current_time(X509_get0_notAfter(Certificate)) < 0) return cvExpired;
  if (X509_cmp_current_time(X509_get0_notBefore(Certificate)) > 0) return cvNotYetValid;
  TStore store(X509_STORE_new());
  TStoreCtx context(X509_STORE_CTX_new());
  // The system's store (ca-certificates), or what SSL_CERT_FILE / SSL_CERT_DIR name.
  if (!store || !context || X509_STORE_set_default_paths(store.get()) != 1 ||
      X509_STORE_CTX_init(context.get(), store.get(), Certificate, Others) != 1)
    return cvUnreadable;
  if (X509_verify_cert(context.get()) == 1) return cvTrusted;
  switch (X509_STORE_CTX_get_error(context.get())) {
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
      return cvSelfSigned;
    case X509_V_ERR_CERT_HAS_EXPIRED:
      return cvExpired;
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return cvNotYetValid;
    default:
      return cvIssuerUnknown;
  }
}

std::vector<uint8_t> Sha1(const std::vector<uint8_t>& Bytes) {
  std::vector<uint8_t> digest(EVP_MAX_MD_SIZE);
  unsigned int n = 0;
  if (EVP_Digest(Bytes.data(), Bytes.size(), digest.data(), &n, EVP_sha1(), nullptr) != 1)
    return {};
  digest.resize(n);
  return digest;
}

// Whether the digest and the signature hold. A signer whose signed attributes verify while the
// whole does not was made over other bytes.
TSignatureVerdict JudgeSignature(CMS_ContentInfo* Cms, CMS_SignerInfo* Signer, X509* Certificate,
                                 const std::vector<uint8_t>& SignedBytes, TSignedContentKind Kind) {
  // CMS_verify sets it only on the paths that get as far as the signature.
  CMS_SignerInfo_set1_signer_cert(Signer, Certificate);
  const unsigned int flags = CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY;
  bool whole = false;
  bool sameContent = true;
  if (Kind == sckDetached) {
    TBio content = MemoryBio(SignedBytes);
    if (!content) return svUnreadable;
    whole = CMS_verify(Cms, nullptr, nullptr, content.get(), nullptr, flags) == 1;
  } else {
    TBio out(BIO_new(BIO_s_mem()));
    if (!out) return svUnreadable;
    whole = CMS_verify(Cms, nullptr, nullptr, nullptr, out.get(), flags) == 1;
    char* data = nullptr;
    const long n = BIO_get_mem_data(out.get(), &data);
    const std::vector<uint8_t> digest = Sha1(SignedBytes);
    sameContent = n == static_cast<long>(digest.size()) &&
                  std::equal(digest.begin(), digest.end(), reinterpret_cast<uint8_t*>(data));
  }
  if (whole) return sameContent ? svValid : svDigestMismatch;
  if (CMS_signed_get_attr_count(Signer) >= 0 && CMS_SignerInfo_verify(Signer) == 1)
    return svDigestMismatch;
  return svInvalid;
}

}  // namespace

TCmsVerification VerifyCmsSignature(const std::vector<uint8_t>& Blob,
                                    const std::vector<uint8_t>& SignedBytes,
                                    TSignedContentKind Kind) {
  TErrorQueueGuard clearErrors;
  TCmsVerification result;
  if (Blob.empty() || Blob.size() > static_cast<size_t>(LONG_MAX)) return result;
  // The blob is padded after its outer SEQUENCE; the parser reads that one object only.
  const unsigned char* p = Blob.data();
  TCms cms(d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(Blob.size())));
  if (!cms || OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed) return result;
  STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms.get());
  if (!signers || sk_CMS_SignerInfo_num(signers) < 1) return result;
  CMS_SignerInfo* signer = sk_CMS_SignerInfo_value(signers, 0);

  X509_ALGOR* digest = nullptr;
  CMS_SignerInfo_get0_algs(signer, nullptr, nullptr, &digest, nullptr);
  result.Digest = DigestName(digest);
  result.SigningTime = SignedAttributeTime(signer);
  result.TimeStamp = TimeStampTime(signer);

  TCerts certs(CMS_get1_certs(cms.get()));
  X509* certificate = SignerCertificate(signer, certs.get());
  // Without the signer's certificate nothing can be checked.
  if (!certificate) return result;
  result.Signer = CommonName(X509_get_subject_name(certificate));
  result.Subject = NameText(X509_get_subject_name(certificate));
  result.Issuer = NameText(X509_get_issuer_name(certificate));
  result.NotBefore = IsoTime(X509_get0_notBefore(certificate));
  result.NotAfter = IsoTime(X509_get0_notAfter(certificate));
  result.Certificate = JudgeCertificate(certificate, certs.get());
  result.Signature = JudgeSignature(cms.get(), signer, certificate, SignedBytes, Kind);
  return result;
}

const char* SignatureVerdictName(TSignatureVerdict Verdict) {
  switch (Verdict) {
    case svValid:
      return "valid";
    case svDigestMismatch:
      return "digest-mismatch";
    case svInvalid:
      return "invalid";
    case svUnreadable:
      break;
  }
  return "unreadable";
}

const char* CertificateVerdictName(TCertificateVerdict Verdict) {
  switch (Verdict) {
    case cvTrusted:
      return "trusted";
    case cvIssuerUnknown:
      return "issuer-unknown";
    case cvSelfSigned:
      return "self-signed";
    case cvExpired:
      return "expired";
    case cvNotYetValid:
      return "not-yet-valid";
    case cvUnreadable:
      break;
  }
  return "unreadable";
}

}  // namespace corvane
