#include "git_files/sha1.hpp"

#include "handle_owners/free_with.hpp"

#include <openssl/evp.h>

namespace git_client {

struct Sha1::Context {
    Context() : digest(EVP_MD_CTX_new()) {
        // Both calls only fail when memory runs out; the digest then comes out as zeros, which
        // no checksum matches, so the file is treated as unusable rather than trusted.
        if (digest)
            (void)EVP_DigestInit_ex(digest.get(), EVP_sha1(), nullptr);
    }

    std::unique_ptr<EVP_MD_CTX, handle_owners::FreeWith<EVP_MD_CTX_free>> digest;
};

Sha1::Sha1() : context_(std::make_unique<Context>()) {}
Sha1::~Sha1() = default;
Sha1::Sha1(Sha1&&) noexcept = default;
Sha1& Sha1::operator=(Sha1&&) noexcept = default;

void Sha1::update(std::span<const uint8_t> bytes) {
    if (context_->digest)
        (void)EVP_DigestUpdate(context_->digest.get(), bytes.data(), bytes.size());
}

Sha1Digest Sha1::finish() {
    Sha1Digest digest{};
    if (context_->digest)
        (void)EVP_DigestFinal_ex(context_->digest.get(), digest.data(), nullptr);
    return digest;
}

Sha1Digest sha1(std::span<const uint8_t> bytes) {
    Sha1 hasher;
    hasher.update(bytes);
    return hasher.finish();
}

} // namespace git_client
