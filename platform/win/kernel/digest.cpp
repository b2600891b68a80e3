// SHA-256 (FIPS 180-4), with the processor's SHA instructions where it has them: a Config
// digests every file it replaces before and after, a 1 MB configuration several times over.
#include "platform/win/kernel/digest.h"
#include "platform/win/kernel/digest_p.h"

#include <array>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Defined for x86 targets alone, so on other processors ShaNiBlocks is not built and FastestBlocks
// has one answer left.
#define WIN_DIGEST_SHA_NI 1
#endif

namespace win {
namespace {

// Computes SHA-256 over a whole byte string held in memory and returns it as hex text. Digest owns
// the starting state, the padding and the hex output; the 64-byte blocks go through a function
// pointer of type Blocks, either PortableBlocks or ShaNiBlocks. Both must leave the same eight
// words in h for the same input, as callers compare digests without knowing which one ran.
// Sha256Hex picks the fastest once per process, while PortableSha256Hex always takes the portable
// rounds.
constexpr std::array<uint32_t, 64> roundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie between 1 and 31, since a shift by 32 is undefined; the rotations here run from 2 to
// 25.
uint32_t Rotate(uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

void Compress(std::array<uint32_t, 8>& h, const unsigned char* block) {
    std::array<uint32_t, 64> w{};
    // Words are read big-endian byte by byte, so the result does not depend on the host's byte
    // order or on block's alignment.
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 |
               uint32_t(block[4 * i + 2]) << 8 | uint32_t(block[4 * i + 3]);
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 64; ++i) {
        // Sums wrap modulo 2^32 as the algorithm needs, which is why every word is unsigned.
        const uint32_t t1 = k + (Rotate(e, 6) ^ Rotate(e, 11) ^ Rotate(e, 25)) +
                            ((e & f) ^ (~e & g)) + roundConstants[i] + w[i];
        const uint32_t t2 =
            (Rotate(a, 2) ^ Rotate(a, 13) ^ Rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The shift runs from the last variable back to the first, so each value is copied before
        // it is overwritten; e must take the old d before d takes c.
        k = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += k;
}

using Blocks = void (*)(std::array<uint32_t, 8>&, const unsigned char*, size_t);

void PortableBlocks(std::array<uint32_t, 8>& h, const unsigned char* data, size_t count) {
    for (size_t i = 0; i < count; ++i)
        Compress(h, data + 64 * i);
}

#ifdef WIN_DIGEST_SHA_NI
// The same rounds on the SHA extensions: the state as the pairs ABEF and CDGH, four rounds a
// step, the message schedule four words at a time.
__attribute__((target("sha,sse4.1"))) void ShaNiBlocks(std::array<uint32_t, 8>& h,
                                                       const unsigned char* data, size_t count) {
    // Reverses the bytes inside each 32-bit word, as the message is big-endian and the lanes are
    // little-endian.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&h[0]));
    __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&h[4]));
    // Names list lanes from high to low. The round instructions want a, b, e, f in one register
    // and c, d, g, h in the other, so the two halves of h are regrouped here and put back after
    // the last block.
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
    for (size_t block = 0; block < count; ++block, data += 64) {
        const __m128i savedAbef = abef;
        const __m128i savedCdgh = cdgh;
        __m128i words[4];
        for (int step = 0; step < 16; ++step) {
            // words is a ring of the last sixteen schedule words. At step 4, w still holds words
            // 0-3 and is turned into words 16-19 in place.
            __m128i& w = words[step % 4];
            if (step < 4) {
                w = _mm_shuffle_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * step)), byteSwap);
            } else {
                const __m128i& last = words[(step + 3) % 4];
                const __m128i& beforeLast = words[(step + 2) % 4];
                w = _mm_sha256msg1_epu32(w, words[(step + 1) % 4]);
                // Adds the words seven places back: at step 4 the shift by one lane joins words
                // 9-11 of beforeLast with word 12 of last. It must come before msg2, which
                // finishes the sum.
                w = _mm_add_epi32(w, _mm_alignr_epi8(last, beforeLast, 4));
                w = _mm_sha256msg2_epu32(w, last);
            }
            __m128i message = _mm_add_epi32(
                w, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&roundConstants[4 * step])));
            // Two rounds use the low two words of message and return the new ABEF, while the old
            // ABEF becomes the new CDGH. The variables therefore swap roles here, and the second
            // call swaps them back.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, message);
            message = _mm_shuffle_epi32(message, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, message);
        }
        abef = _mm_add_epi32(abef, savedAbef);
        cdgh = _mm_add_epi32(cdgh, savedCdgh);
    }
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    dcba = _mm_blend_epi16(feba, dchg, 0xF0);
    hgfe = _mm_alignr_epi8(dchg, feba, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&h[0]), dcba);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&h[4]), hgfe);
}
#endif

Blocks FastestBlocks() {
#ifdef WIN_DIGEST_SHA_NI
    if (__builtin_cpu_supports("sha") && __builtin_cpu_supports("sse4.1"))
        return ShaNiBlocks;
#endif
    return PortableBlocks;
}

std::string Digest(std::string_view bytes, Blocks blocks) {
    std::array<uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t whole = bytes.size() / 64;
    // With fewer than 64 bytes the count is 0 and data is not read, so an empty view works too.
    blocks(h, data, whole);
    // The last bytes, a 1 bit, zeros, and the length in bits.
    unsigned char tail[128] = {};
    const size_t rest = bytes.size() - whole * 64;
    for (size_t i = 0; i < rest; ++i)
        tail[i] = data[whole * 64 + i];
    tail[rest] = 0x80;
    // The 0x80 byte and the 8 length bytes must fit after the rest: 55 + 1 + 8 fills one block of
    // 64, while a rest of 56 needs a second block.
    const size_t tailSize = rest < 56 ? 64 : 128;
    const uint64_t bits = uint64_t(bytes.size()) * 8;
    // The length goes in big-endian at the very end: for "abc" it is 24 bits, so tail[63] is 0x18
    // and the seven bytes before it are 0.
    for (int i = 0; i < 8; ++i)
        tail[tailSize - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    blocks(h, tail, tailSize / 64);
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (uint32_t word : h)
        for (int shift = 28; shift >= 0; shift -= 4)
            hex += digits[(word >> shift) & 0xF];
    return hex;
}

} // namespace

std::string Sha256Hex(std::string_view bytes) {
    static const Blocks fastest = FastestBlocks();
    return Digest(bytes, fastest);
}

std::string PortableSha256Hex(std::string_view bytes) {
    return Digest(bytes, PortableBlocks);
}

// Asks the processor again instead of reading Sha256Hex's stored choice, so it may be called
// before any digest is made.
bool Sha256HasProcessorInstructions() {
    return FastestBlocks() != PortableBlocks;
}

} // namespace win
