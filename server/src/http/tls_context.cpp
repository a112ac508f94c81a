/*
 * Loads a certificate and key into an OpenSSL context and hands out the current one. Each load
 * builds a whole new context, and the mutex guards only the pointer to it, so callers see either
 * the old pair or the new one, never a mix.
 */
#include "http/tls_context.hpp"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <boost/system/system_error.hpp>
#include <cerrno>
#include <cstring>

namespace vantoria {

namespace ssl = boost::asio::ssl;

namespace {

// TLS 1.2 suites: ephemeral key exchange and authenticated encryption only.
constexpr const char* kTls12Ciphers =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:"
    "ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

// A key others may read is a key others may have copied: refused.
void require_private_key_file(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0)
    throw TlsSetupError("cannot read the TLS key file " + path + ": " + std::strerror(errno));
  // Any group or other permission bit refuses the key: mode 0640 leaves 040 here, 0600 leaves
  // nothing.
  if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    throw TlsSetupError("the TLS key file " + path + " must be readable by its owner alone (chmod 600 " + path + ")");
}

}  // namespace

// load() reads both path members, so they must stay declared before current_, as members are
// initialised in declaration order.
TlsContext::TlsContext(std::string certificate_file, std::string key_file)
    : certificate_file_(std::move(certificate_file)), key_file_(std::move(key_file)), current_(load()) {}

std::shared_ptr<ssl::context> TlsContext::current() const {
  const std::lock_guard lock(mutex_);
  return current_;
}

void TlsContext::reload() {
  // Loading happens outside the lock, so current() does not wait for the disk, and a throw leaves
  // the old context in place.
  auto fresh = load();
  const std::lock_guard lock(mutex_);
  current_ = std::move(fresh);
}

std::shared_ptr<ssl::context> TlsContext::load() const {
  require_private_key_file(key_file_);
  auto context = std::make_shared<ssl::context>(ssl::context::tls_server);
  context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                       ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use |
                       SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_COMPRESSION);
  auto* native = context->native_handle();
  SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
  // Raises the level but never lowers a stricter one from the system. It is set before the
  // certificate is loaded, because OpenSSL applies it to the certificate as it takes it.
  if (SSL_CTX_get_security_level(native) < 2) SSL_CTX_set_security_level(native, 2);
  if (SSL_CTX_set_cipher_list(native, kTls12Ciphers) != 1) throw TlsSetupError("OpenSSL knows none of the TLS ciphers");
  try {
    // The certificate goes in before the key, which lets OpenSSL compare the two when the key
    // arrives.
    context->use_certificate_chain_file(certificate_file_);
  } catch (const boost::system::system_error& error) {
    throw TlsSetupError("cannot use the TLS certificate file " + certificate_file_ + ": " + error.what());
  }
  const auto mismatch = [&] {
    return TlsSetupError("the TLS key file " + key_file_ + " does not belong to the certificate " + certificate_file_);
  };
  try {
    context->use_private_key_file(key_file_, ssl::context::pem);
  } catch (const boost::system::system_error& error) {
    // OpenSSL checks the key against the certificate as it takes it.
    if (ERR_GET_REASON(static_cast<unsigned long>(error.code().value())) == X509_R_KEY_VALUES_MISMATCH)
      throw mismatch();
    throw TlsSetupError("cannot use the TLS key file " + key_file_ + ": " + error.what());
  }
  // Catches a pair that was not compared above, such as a key of another type than the
  // certificate's.
  if (SSL_CTX_check_private_key(native) != 1) throw mismatch();
  return context;
}

}  // namespace vantoria
