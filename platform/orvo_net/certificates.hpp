// Certificates read from PEM text, to be trusted as extra roots by an HTTP client.
#pragma once

#include <expected>
#include <string_view>
#include <vector>

namespace orvo_net {

// One X.509 certificate in DER form.
struct Certificate {
    std::vector<unsigned char> der;
};

enum class PemError {
    Malformed,      // a PEM block or the certificate inside it cannot be decoded
    NoCertificates, // well-formed, but without a certificate block
};

// Every "CERTIFICATE" block of a PEM bundle, in order. Blocks of other kinds (keys, parameters)
// and text between blocks are skipped.
[[nodiscard]] std::expected<std::vector<Certificate>, PemError>
parse_pem_certificates(std::string_view pem);

} // namespace orvo_net
