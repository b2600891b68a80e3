// SHA-256 from OpenSSL's libcrypto, which takes the processor's own instructions wherever it has
// them.
#include "platform/win/kernel/digest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>

namespace win {

std::string Sha256Hex(std::string_view bytes) {
    // Fetched once: an implicit fetch at every digest takes the library's locks each time. The
    // library's configuration is read as always; its tables of every cipher and digest by name,
    // which a fetch does not use, are not built, nor its error texts, which nothing here shows.
    static EVP_MD* const sha256 = [] {
        OPENSSL_init_crypto(OPENSSL_INIT_NO_ADD_ALL_CIPHERS | OPENSSL_INIT_NO_ADD_ALL_DIGESTS |
                                OPENSSL_INIT_NO_LOAD_CRYPTO_STRINGS,
                            nullptr);
        return EVP_MD_fetch(nullptr, "SHA256", nullptr);
    }();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!sha256 || EVP_Digest(bytes.data(), bytes.size(), digest, &size, sha256, nullptr) != 1 ||
        size != 32) {
        // Only a libcrypto without SHA-256 (a broken installation) gets here: no digest can be
        // trusted, so nothing may be written on its word.
        std::fputs("setup: libcrypto gives no SHA-256 digest\n", stderr);
        std::abort();
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string text(64, '0');
    for (unsigned int i = 0; i < size; ++i) {
        text[2 * i] = hex[digest[i] >> 4];
        text[2 * i + 1] = hex[digest[i] & 15];
    }
    return text;
}

} // namespace win
