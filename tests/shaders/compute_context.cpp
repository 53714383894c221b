/*
 * Turns a GLSL compute shader and an array of floats into an array of floats, with no window
 * involved. Create works in stages: display, context, making it current, then entry points; a
 * failed stage returns null, and the partly filled Egl undoes what was done so far. The finished
 * object owns the EGL handles and the table of GL functions. Run uses that table to compile,
 * dispatch and read back, and its shader, program and buffers live for one call only. GL calls act
 * on the context current on the calling thread, so Run and the destructor belong on the thread
 * that called Create.
 */
#include "tests/shaders/compute_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

#include <cstdio>
#include <cstring>

namespace gpu {

namespace {

// Reading the EGL error also resets it, and each EGL call overwrites it, so call this directly
// after the call that failed. The longest name passed here gives 78 characters, which fits the
// buffer; snprintf would cut a longer one short.
std::string EglErrorText(const char* what) {
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (EGL error 0x%04X)", what,
                  static_cast<unsigned>(eglGetError()));
    return text;
}

// Matches a whole entry of a space-separated list, since one extension name can be the prefix of
// another. In "EGL_KHR_create_context_no_error EGL_KHR_create_context" a search for the second
// name first hits offset 0, where '_' follows, so that hit is rejected and the search goes on. A
// null list, which eglQueryString returns on failure, counts as having no extensions.
bool HasExtension(const char* list, const char* name) {
    if (list == nullptr) {
        return false;
    }
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at != nullptr;
         at = std::strstr(at + 1, name)) {
        // The comparison with the list's start comes first so that at[-1] is never read before the
        // string. Reading at[length] is in range because a match leaves at least the terminator
        // behind it.
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Create fills the two handles one by one, so the destructor has to cope with either still being
// unset.
struct ComputeContext::Egl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;

    ~Egl() {
        if (display == EGL_NO_DISPLAY) {
            return;
        }
        // The context is released first because EGL puts off destroying one that is still current.
        // The display goes last, as the calls before it need it.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context != EGL_NO_CONTEXT) {
            eglDestroyContext(display, context);
        }
        eglTerminate(display);
    }
};

// The GL entry points, all found through eglGetProcAddress, so nothing but
// libEGL is linked.
struct ComputeContext::Gl {
    PFNGLGETERRORPROC GetError = nullptr;
    PFNGLGETSTRINGPROC GetString = nullptr;
    PFNGLCREATESHADERPROC CreateShader = nullptr;
    PFNGLSHADERSOURCEPROC ShaderSource = nullptr;
    PFNGLCOMPILESHADERPROC CompileShader = nullptr;
    PFNGLGETSHADERIVPROC GetShaderiv = nullptr;
    PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog = nullptr;
    PFNGLDELETESHADERPROC DeleteShader = nullptr;
    PFNGLCREATEPROGRAMPROC CreateProgram = nullptr;
    PFNGLATTACHSHADERPROC AttachShader = nullptr;
    PFNGLLINKPROGRAMPROC LinkProgram = nullptr;
    PFNGLGETPROGRAMIVPROC GetProgramiv = nullptr;
    PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog = nullptr;
    PFNGLUSEPROGRAMPROC UseProgram = nullptr;
    PFNGLDELETEPROGRAMPROC DeleteProgram = nullptr;
    PFNGLGENBUFFERSPROC GenBuffers = nullptr;
    PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
    PFNGLBINDBUFFERPROC BindBuffer = nullptr;
    PFNGLBINDBUFFERBASEPROC BindBufferBase = nullptr;
    PFNGLBUFFERDATAPROC BufferData = nullptr;
    PFNGLGETBUFFERSUBDATAPROC GetBufferSubData = nullptr;
    PFNGLDISPATCHCOMPUTEPROC DispatchCompute = nullptr;
    PFNGLMEMORYBARRIERPROC MemoryBarrier = nullptr;

    // Stores null and appends the name to the comma-separated list when the lookup fails. The
    // function pointer type is deduced from the member passed in.
    template <typename Function>
    static bool Load(Function* function, const char* name, std::string* missing) {
        *function = reinterpret_cast<Function>(eglGetProcAddress(name));
        if (*function == nullptr) {
            *missing += std::string(missing->empty() ? "" : ", ") + name;
        }
        return *function != nullptr;
    }

    bool LoadAll(std::string* missing) {
        // &= does not short-circuit as && would, so the lookups continue after a failure and the
        // error message can list all missing names at once.
        bool ok = Load(&GetError, "glGetError", missing);
        ok &= Load(&GetString, "glGetString", missing);
        ok &= Load(&CreateShader, "glCreateShader", missing);
        ok &= Load(&ShaderSource, "glShaderSource", missing);
        ok &= Load(&CompileShader, "glCompileShader", missing);
        ok &= Load(&GetShaderiv, "glGetShaderiv", missing);
        ok &= Load(&GetShaderInfoLog, "glGetShaderInfoLog", missing);
        ok &= Load(&DeleteShader, "glDeleteShader", missing);
        ok &= Load(&CreateProgram, "glCreateProgram", missing);
        ok &= Load(&AttachShader, "glAttachShader", missing);
        ok &= Load(&LinkProgram, "glLinkProgram", missing);
        ok &= Load(&GetProgramiv, "glGetProgramiv", missing);
        ok &= Load(&GetProgramInfoLog, "glGetProgramInfoLog", missing);
        ok &= Load(&UseProgram, "glUseProgram", missing);
        ok &= Load(&DeleteProgram, "glDeleteProgram", missing);
        ok &= Load(&GenBuffers, "glGenBuffers", missing);
        ok &= Load(&DeleteBuffers, "glDeleteBuffers", missing);
        ok &= Load(&BindBuffer, "glBindBuffer", missing);
        ok &= Load(&BindBufferBase, "glBindBufferBase", missing);
        ok &= Load(&BufferData, "glBufferData", missing);
        ok &= Load(&GetBufferSubData, "glGetBufferSubData", missing);
        ok &= Load(&DispatchCompute, "glDispatchCompute", missing);
        ok &= Load(&MemoryBarrier, "glMemoryBarrier", missing);
        return ok;
    }
};

std::unique_ptr<ComputeContext> ComputeContext::Create(std::string* error) {
    // no display server: EGL's platform without surfaces
    const char* client_extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(client_extensions, "EGL_MESA_platform_surfaceless")) {
        *error =
            "EGL offers no EGL_MESA_platform_surfaceless: Mesa's EGL (Debian's libegl-mesa0) "
            "is missing";
        return nullptr;
    }
    auto egl = std::make_unique<Egl>();
    egl->display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY,
                                         nullptr);
    if (egl->display == EGL_NO_DISPLAY) {
        *error = EglErrorText("eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA)");
        return nullptr;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (eglInitialize(egl->display, &major, &minor) != EGL_TRUE) {
        // eglTerminate is not wanted for a display that was never initialised, so clearing the
        // handle makes ~Egl do nothing. It is a plain assignment, so the EGL error is still there
        // for the message below.
        egl->display = EGL_NO_DISPLAY;
        *error = EglErrorText("eglInitialize on the surfaceless platform") +
                 ": no Mesa driver could be loaded (Debian's libgl1-mesa-dri has llvmpipe)";
        return nullptr;
    }
    const char* extensions = eglQueryString(egl->display, EGL_EXTENSIONS);
    // The code below relies on these in turn: the version and profile attributes,
    // EGL_NO_CONFIG_KHR in place of a config, and making a context current with no surface.
    for (const char* needed : {"EGL_KHR_create_context", "EGL_KHR_no_config_context",
                               "EGL_KHR_surfaceless_context"}) {
        if (!HasExtension(extensions, needed)) {
            *error = std::string("the EGL display offers no ") + needed;
            return nullptr;
        }
    }
    // Must precede eglCreateContext, which creates a context for the bound API; EGL's default is
    // OpenGL ES.
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        *error = EglErrorText("eglBindAPI(EGL_OPENGL_API)");
        return nullptr;
    }
    // Name and value pairs, ended by EGL_NONE. OpenGL 4.3 is the first core version with compute
    // shaders and storage buffers.
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 4,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    egl->context =
        eglCreateContext(egl->display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (egl->context == EGL_NO_CONTEXT) {
        *error = EglErrorText("eglCreateContext for OpenGL 4.3 core");
        return nullptr;
    }
    if (eglMakeCurrent(egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl->context) !=
        EGL_TRUE) {
        *error = EglErrorText("eglMakeCurrent without a surface");
        return nullptr;
    }
    auto gl = std::make_unique<Gl>();
    std::string missing;
    if (!gl->LoadAll(&missing)) {
        *error = "the OpenGL context lacks " + missing;
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it. It calls glGetString, which
    // needs the current context and loaded table set up above.
    return std::unique_ptr<ComputeContext>(new ComputeContext(std::move(egl), std::move(gl)));
}

ComputeContext::ComputeContext(std::unique_ptr<Egl> egl, std::unique_ptr<Gl> gl)
    : egl_(std::move(egl)), gl_(std::move(gl)) {
    // glGetString returns null on an error, and a std::string must not be built from null, so that
    // case becomes an empty string.
    const auto text = [this](GLenum name) {
        const GLubyte* value = gl_->GetString(name);
        return value == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(value));
    };
    renderer_ = text(GL_RENDERER);
    version_ = text(GL_VERSION);
}

// Defaulted here and not in the header because unique_ptr needs the complete Egl and Gl types to
// delete them.
ComputeContext::~ComputeContext() = default;

namespace {

// Owns the names a dispatch creates, so every return path releases them.
struct DispatchObjects {
    PFNGLDELETESHADERPROC delete_shader;
    PFNGLDELETEPROGRAMPROC delete_program;
    PFNGLDELETEBUFFERSPROC delete_buffers;
    GLuint shader = 0;
    GLuint program = 0;
    GLuint buffers[2] = {0, 0};

    // Runs on early returns too, when some names are still 0; glDeleteBuffers ignores zeros.
    // Deleting the program detaches the shader, so the shader can then be freed at once.
    ~DispatchObjects() {
        delete_buffers(2, buffers);
        if (program != 0) {
            delete_program(program);
        }
        if (shader != 0) {
            delete_shader(shader);
        }
    }
};

}  // namespace

bool ComputeContext::Run(const std::string& source, const std::vector<float>& input,
                         std::size_t invocations, std::size_t output_count,
                         std::vector<float>* output, std::string* error) {
    const Gl& gl = *gl_;
    DispatchObjects objects{gl.DeleteShader, gl.DeleteProgram, gl.DeleteBuffers};

    objects.shader = gl.CreateShader(GL_COMPUTE_SHADER);
    const char* text = source.c_str();
    // A null length array tells GL that the text is null-terminated.
    gl.ShaderSource(objects.shader, 1, &text, nullptr);
    gl.CompileShader(objects.shader);
    GLint status = GL_FALSE;
    gl.GetShaderiv(objects.shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        // A longer log is cut to fit, and the zero fill keeps the text valid if nothing is
        // written.
        char log[4096] = {};
        gl.GetShaderInfoLog(objects.shader, sizeof log, nullptr, log);
        *error = std::string("the compute shader does not compile:\n") + log;
        return false;
    }
    objects.program = gl.CreateProgram();
    gl.AttachShader(objects.program, objects.shader);
    gl.LinkProgram(objects.program);
    gl.GetProgramiv(objects.program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        char log[4096] = {};
        gl.GetProgramInfoLog(objects.program, sizeof log, nullptr, log);
        *error = std::string("the compute shader does not link:\n") + log;
        return false;
    }

    gl.GenBuffers(2, objects.buffers);
    gl.BindBuffer(GL_SHADER_STORAGE_BUFFER, objects.buffers[0]);
    gl.BufferData(GL_SHADER_STORAGE_BUFFER, static_cast<GLsizeiptr>(input.size() * sizeof(float)),
                  input.data(), GL_STATIC_DRAW);
    const auto output_bytes = static_cast<GLsizeiptr>(output_count * sizeof(float));
    gl.BindBuffer(GL_SHADER_STORAGE_BUFFER, objects.buffers[1]);
    // Only allocates: the contents are undefined until the shader writes them, so the shader has
    // to write each of the output_count floats the caller will use.
    gl.BufferData(GL_SHADER_STORAGE_BUFFER, output_bytes, nullptr, GL_DYNAMIC_READ);
    // The indices match the shader's binding = 0 for input and binding = 1 for output.
    gl.BindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, objects.buffers[0]);
    gl.BindBufferBase(GL_SHADER_STORAGE_BUFFER, 1, objects.buffers[1]);

    gl.UseProgram(objects.program);
    // Rounds up to whole groups: 100 invocations give 163 / 64 = 2 groups, which run 128 times,
    // while 5120 give exactly 80. The shader must therefore ignore surplus indices itself. Zero
    // invocations give zero groups, and nothing runs.
    const auto groups = static_cast<GLuint>((invocations + kLocalSize - 1) / kLocalSize);
    gl.DispatchCompute(groups, 1, 1);
    // Shader writes to storage buffers are not ordered with later GL calls by themselves; without
    // this barrier glGetBufferSubData could return old contents.
    gl.MemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);

    // Sizes the vector before GL writes output_bytes through its data pointer. A compile or link
    // failure returns earlier and leaves *output as it was.
    output->assign(output_count, 0.0f);
    gl.BindBuffer(GL_SHADER_STORAGE_BUFFER, objects.buffers[1]);
    gl.GetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, output_bytes, output->data());
    // A program in use is only marked for deletion, so it is unbound before the destructor of
    // objects deletes it.
    gl.UseProgram(0);
    // GL keeps an error recorded until it is read, so this one check also covers the buffer and
    // dispatch calls above.
    const GLenum gl_error = gl.GetError();
    if (gl_error != GL_NO_ERROR) {
        char message[64];
        std::snprintf(message, sizeof message, "the dispatch failed (GL error 0x%04X)", gl_error);
        *error = message;
        return false;
    }
    return true;
}

}  // namespace gpu
