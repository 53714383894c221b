// The mixing step of the module's hashes.
#ifndef VELBROOK_TANGENTS_FOLDED_PRODUCT_H
#define VELBROOK_TANGENTS_FOLDED_PRODUCT_H

#include <stdint.h>

namespace velbrook {

// (__extension__: both compilers have the 128-bit type, the language not)
__extension__ typedef unsigned __int128 WideProduct;

// The high and low halves of the 128-bit product, folded together: every
// bit of either factor reaches both halves.  Hashes fold independent pairs
// of words this way, so that the products overlap in the processor instead
// of waiting on each other as a chain of products would.
inline uint64_t FoldedProduct(uint64_t a, uint64_t b) {
    const WideProduct product = static_cast<WideProduct>(a) * b;
    return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_FOLDED_PRODUCT_H
