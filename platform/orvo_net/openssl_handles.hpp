// Owners for OpenSSL objects (internal to orvo_net).
#pragma once

#include "handle_owners/free_with.hpp"

#include <memory>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/x509.h>

namespace orvo_net {

using BioPtr = std::unique_ptr<BIO, handle_owners::FreeWith<BIO_free>>;
using X509Ptr = std::unique_ptr<X509, handle_owners::FreeWith<X509_free>>;

// OPENSSL_free is a macro (it passes on the caller's file and line), which no deleter can name.
inline void openssl_free(void* memory) noexcept {
    OPENSSL_free(memory);
}

// OpenSSL allocations that are released with OPENSSL_free.
template <typename T>
using OpensslMemoryPtr = std::unique_ptr<T, handle_owners::FreeWith<openssl_free>>;

// The certificate encoded in `der`, or null when it is not one whole certificate.
[[nodiscard]] X509Ptr decode_certificate(const unsigned char* der, long length);

} // namespace orvo_net
