// Owners for OpenSSL objects (internal to orvo_net).
#pragma once

#include <memory>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/x509.h>

namespace orvo_net {

template <auto FreeFn> struct SslDeleter {
    template <typename T> void operator()(T* handle) const noexcept { FreeFn(handle); }
};

using BioPtr = std::unique_ptr<BIO, SslDeleter<BIO_free>>;
using X509Ptr = std::unique_ptr<X509, SslDeleter<X509_free>>;

// OpenSSL allocations that are released with OPENSSL_free.
struct OpensslFree {
    void operator()(void* memory) const noexcept { OPENSSL_free(memory); }
};

// The certificate encoded in `der`, or null when it is not one whole certificate.
[[nodiscard]] X509Ptr decode_certificate(const unsigned char* der, long length);

} // namespace orvo_net
