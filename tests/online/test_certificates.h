// Certificates made at run time for the loopback fakes' TLS mode: a test authority,
// and server certificates for an address, signed by that authority or by themselves.
#pragma once
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <string>

namespace fake {

struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
  void operator()(X509* c) const { X509_free(c); }
};

struct TlsIdentity {
  std::unique_ptr<X509, CertFree> cert;
  std::unique_ptr<EVP_PKEY, KeyFree> key;
};

inline void addExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  if (!ext) return;
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// An authority when `address` is empty, else a server certificate for that IP
// address; signed by `issuer`, or by itself when there is none.
inline TlsIdentity makeIdentity(const std::string& commonName, const std::string& address,
                                const TlsIdentity* issuer) {
  static long serial = 1;
  TlsIdentity id{std::unique_ptr<X509, CertFree>(X509_new()), std::unique_ptr<EVP_PKEY, KeyFree>(EVP_EC_gen("P-256"))};
  X509* c = id.cert.get();
  X509_set_version(c, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(c), serial++);
  X509_gmtime_adj(X509_getm_notBefore(c), -3600);
  X509_gmtime_adj(X509_getm_notAfter(c), 86400);
  X509_set_pubkey(c, id.key.get());
  X509_NAME_add_entry_by_txt(X509_get_subject_name(c), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
  X509* issuerCert = issuer ? issuer->cert.get() : c;
  X509_set_issuer_name(c, X509_get_subject_name(issuerCert));
  addExtension(c, issuerCert, NID_subject_key_identifier, "hash");
  if (address.empty()) {
    addExtension(c, issuerCert, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(c, issuerCert, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    addExtension(c, issuerCert, NID_basic_constraints, "CA:FALSE");
    addExtension(c, issuerCert, NID_subject_alt_name, "IP:" + address);
    addExtension(c, issuerCert, NID_ext_key_usage, "serverAuth");
  }
  if (issuer) addExtension(c, issuerCert, NID_authority_key_identifier, "keyid:always");
  X509_sign(c, issuer ? issuer->key.get() : id.key.get(), EVP_sha256());
  return id;
}

inline bool writeCertificate(const TlsIdentity& id, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = PEM_write_X509(f, id.cert.get()) == 1;
  return std::fclose(f) == 0 && ok;
}

}  // namespace fake
