// An OpenGL 4.3 core context on Mesa's surfaceless EGL platform (no window,
// no display server), and one compute dispatch over float storage buffers.
#ifndef VELBROOK_TESTS_SHADERS_COMPUTE_CONTEXT_H
#define VELBROOK_TESTS_SHADERS_COMPUTE_CONTEXT_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace gpu {

// The work-group size a shader given to Run declares:
// layout(local_size_x = 64) in;
inline constexpr unsigned kLocalSize = 64;

class ComputeContext {
public:
    // The context, current on this thread; null with the reason in *error
    // when EGL, the platform or the context cannot be had.
    static std::unique_ptr<ComputeContext> Create(std::string* error);

    ComputeContext(const ComputeContext&) = delete;
    ComputeContext& operator=(const ComputeContext&) = delete;
    ~ComputeContext();

    // GL_RENDERER and GL_VERSION, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    const std::string& renderer() const { return renderer_; }
    const std::string& version() const { return version_; }

    // Compiles `source` (a compute shader of kLocalSize invocations a group
    // that reads storage buffer 0 and writes storage buffer 1), runs enough
    // groups for `invocations`, and returns the first `output_count` floats
    // of buffer 1.  False with the compiler's log or the GL error in *error.
    bool Run(const std::string& source, const std::vector<float>& input,
             std::size_t invocations, std::size_t output_count, std::vector<float>* output,
             std::string* error);

private:
    struct Egl;
    struct Gl;
    ComputeContext(std::unique_ptr<Egl> egl, std::unique_ptr<Gl> gl);

    std::unique_ptr<Egl> egl_;
    std::unique_ptr<Gl> gl_;
    std::string renderer_;
    std::string version_;
};

}  // namespace gpu

#endif  // VELBROOK_TESTS_SHADERS_COMPUTE_CONTEXT_H
