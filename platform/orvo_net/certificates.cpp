/*
 * Reads PEM text block by block through an in-memory OpenSSL BIO. It keeps the DER bytes of each
 * certificate block after checking that they decode, and reports why nothing usable came out. The
 * HTTP client also uses decode_certificate to turn stored DER back into an X509.
 */
#include "orvo_net/certificates.hpp"

#include "orvo_net/openssl_handles.hpp"

#include <climits>
#include <openssl/err.h>
#include <openssl/pem.h>

namespace orvo_net {

X509Ptr decode_certificate(const unsigned char* der, long length) {
    const unsigned char* cursor = der;
    X509Ptr certificate(d2i_X509(nullptr, &cursor, length));
    // Bytes left after the certificate make the input malformed, even when the parse itself
    // succeeded.
    if (!certificate || cursor != der + length)
        return nullptr;
    return certificate;
}

std::expected<std::vector<Certificate>, PemError> parse_pem_certificates(std::string_view pem) {
    // BIO_new_mem_buf takes an int length, so larger text is refused instead of truncated.
    if (pem.size() > static_cast<std::size_t>(INT_MAX))
        return std::unexpected(PemError::Malformed);
    const BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio)
        return std::unexpected(PemError::Malformed);

    std::vector<Certificate> certificates;
    // Stale errors on this thread's queue would confuse the end-of-input check below.
    ERR_clear_error();
    for (;;) {
        char* raw_name = nullptr;
        char* raw_header = nullptr;
        unsigned char* raw_data = nullptr;
        long length = 0;
        if (PEM_read_bio(bio.get(), &raw_name, &raw_header, &raw_data, &length) != 1) {
            // Running out of blocks is reported as a missing start line; anything else is a
            // block that could not be read.
            const unsigned long error = ERR_peek_last_error();
            ERR_clear_error();
            if (ERR_GET_LIB(error) == ERR_LIB_PEM && ERR_GET_REASON(error) == PEM_R_NO_START_LINE)
                break;
            return std::unexpected(PemError::Malformed);
        }
        const OpensslMemoryPtr<char> name(raw_name);
        const OpensslMemoryPtr<char> header(raw_header);
        const OpensslMemoryPtr<unsigned char> data(raw_data);
        // Blocks of other kinds are freed by the owners above and skipped.
        if (std::string_view(name.get()) != PEM_STRING_X509)
            continue;
        if (!decode_certificate(data.get(), length))
            return std::unexpected(PemError::Malformed);
        // The DER bytes are copied before data frees its buffer at the end of the iteration.
        certificates.push_back(Certificate{{data.get(), data.get() + length}});
    }
    if (certificates.empty())
        return std::unexpected(PemError::NoCertificates);
    return certificates;
}

} // namespace orvo_net
