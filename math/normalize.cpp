// Normalize is defined inline in the header; the library keeps this file as
// its one source.
#include "math/normalize.h"
