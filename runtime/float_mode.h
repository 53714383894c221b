// The processor's floating-point mode at the module's boundary with the host.
//
// Every bit the module hands out is the one the default SSE mode gives:
// rounding to nearest, denormals kept (no flush-to-zero, no
// denormals-are-zero) and every exception masked.  A host may run its thread
// in any other mode; the module computes in the default one and gives the
// host's mode back, sticky flags and all, whenever the host's code runs
// again: when a call returns, on every way out, and for the length of every
// call the module makes into the host.
//
// The whole mode is one 32-bit word, MXCSR, on every x86-64 platform the
// module is built for (Linux, both Windows DLLs): bits 0-5 are the sticky
// exception flags, 6 is denormals-are-zero, 7-12 the exception masks, 13-14
// the rounding direction and 15 flush-to-zero.  The module does no x87
// arithmetic, so the x87 control word is never in play.
//
// Cost: entering reads the word once and compares its control bits with the
// default; only a host in another mode pays for a switch.  The read is the
// dear part: it waits until every float operation in flight has finished,
// since they may still raise flags.  A write that leaves the control bits as
// they are is cheap (the processor renames the register), so the module
// reads once a call and writes wherever the host's word must be in force: on
// the way out, always (the module's own arithmetic raises sticky flags,
// inexact on nearly every call, that must not reach the host), and before
// every call into the host.  A write that changes the control bits lets
// nothing computed before it overlap with what follows; only a host in
// another mode pays for those, two a call and two per call into the host.
//
// The word the host is given back is the one it called with.  Both calling
// conventions make a callee keep MXCSR's control bits, so a host's callback
// returns in the mode it was called in; flags that the host's own code
// raises inside a callback are not carried past the module's next write.
#ifndef VELBROOK_RUNTIME_FLOAT_MODE_H
#define VELBROOK_RUNTIME_FLOAT_MODE_H

#include <stdint.h>

namespace velbrook {

namespace float_mode {

// Round to nearest, denormals kept, all six exceptions masked, no flags.
inline constexpr uint32_t kDefault = 0x1F80u;
inline constexpr uint32_t kStickyFlags = 0x3Fu;

// x86-64 only: the two instructions exist nowhere else.  The "memory"
// clobber keeps every load and store, and so every call, on its side of the
// read or write: the arithmetic the module does between them works on values
// it loads after the switch and stores before the switch back.
inline uint32_t Read() noexcept {
    uint32_t word = 0;
    __asm__ __volatile__("stmxcsr %0" : "=m"(word) : : "memory");
    return word;
}

// Taken by reference, so that a word kept in memory is loaded from where it is.
inline void Write(const uint32_t& word) noexcept {
    __asm__ __volatile__("ldmxcsr %0" : : "m"(word) : "memory");
}

// Only the control bits decide how the module's arithmetic rounds and traps;
// the sticky flags change no result.
inline bool IsDefault(uint32_t word) noexcept { return (word & ~kStickyFlags) == kDefault; }

}  // namespace float_mode

// The module's own floating-point mode for the lifetime of the object, the
// caller's back afterwards (also when an exception leaves the scope).
class DefaultFloatMode {
public:
    DefaultFloatMode() noexcept
        : host_word_(float_mode::Read()), foreign_(!float_mode::IsDefault(host_word_)) {
        if (foreign_) [[unlikely]] {
            float_mode::Write(float_mode::kDefault);
        }
    }
    DefaultFloatMode(const DefaultFloatMode&) = delete;
    DefaultFloatMode& operator=(const DefaultFloatMode&) = delete;
    ~DefaultFloatMode() { float_mode::Write(host_word_); }

    // Whether the host called in another mode than the default.
    bool foreign() const noexcept { return foreign_; }

    // The host's word, flags as the host set them, before a call into the
    // host when the host's mode is the default one: the module may go on
    // computing in it after the call.
    void PutHostWordBack() const noexcept { float_mode::Write(host_word_); }

    // The host's own mode, flags as they were when it called the module, for
    // the length of one call into the host; then the module's again.  A host
    // in the default mode leaves the module in it (the flags its word carries
    // change no result), so the way back costs nothing there.
    class HostCall {
    public:
        explicit HostCall(const DefaultFloatMode& mode) noexcept : mode_(mode) {
            float_mode::Write(mode_.host_word_);
        }
        HostCall(const HostCall&) = delete;
        HostCall& operator=(const HostCall&) = delete;
        ~HostCall() {
            if (mode_.foreign_) [[unlikely]] {
                float_mode::Write(float_mode::kDefault);
            }
        }

    private:
        const DefaultFloatMode& mode_;
    };

private:
    uint32_t host_word_;
    bool foreign_;
};

}  // namespace velbrook

#endif  // VELBROOK_RUNTIME_FLOAT_MODE_H
