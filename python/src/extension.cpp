// The Python extension velbrook._velbrook: the C interface over numpy arrays
// whose shapes, dtypes and strides velbrook/__init__.py has checked.  The
// float arrays are read in place through their row strides; the calculation
// and the conversions run with the interpreter's lock released.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "velbrook/velbrook.h"

namespace py = pybind11;

namespace {

// Room for the C interface's one-line error text; a longer one arrives cut but still
// null-terminated.
constexpr std::size_t kMessageSize = 256;

// The arrays reach here already checked; these checks only keep a caller of
// the private function from handing the C interface a wrong view.
void Require(bool condition, const char* what) {
    if (!condition) {
        throw py::value_error(std::string("velbrook._velbrook: ") + what);
    }
}

template <typename Element>
const Element* DataOf(const py::array& array, const char* name) {
    // Only tests the element type and converts nothing, so the pointer refers to the caller's own
    // memory and is valid only while that array lives.
    Require(py::isinstance<py::array_t<Element>>(array), name);
    return static_cast<const Element*>(array.data());
}

template <typename Element>
Element* MutableDataOf(py::array& array, std::size_t count, const char* name) {
    Require(py::isinstance<py::array_t<Element>>(array), name);
    // Results are written as one dense block of exactly count elements, so a view with gaps or of
    // another size is refused. mutable_data() itself throws for a read-only array.
    Require((array.flags() & py::array::c_style) != 0, name);
    Require(static_cast<std::size_t>(array.size()) == count, name);
    return static_cast<Element*>(array.mutable_data());
}

// Rows of `width` floats, consecutive within a row, rows `strides(0)` apart.
velbrook_attribute AttributeOf(const py::array& array, py::ssize_t width, const char* name) {
    // The dimension test comes first, since shape(1) exists only for an array with two dimensions.
    Require(array.ndim() == 2 && array.shape(1) == width, name);
    const py::ssize_t rows = array.shape(0);
    // numpy gives an empty array any strides
    Require(rows == 0 || array.strides(1) == static_cast<py::ssize_t>(sizeof(float)), name);
    // With at most one row there is no step to the next, so whatever stride numpy reports is
    // replaced by 0.
    const py::ssize_t stride = rows <= 1 ? 0 : array.strides(0);
    // A reversed view has a negative stride, which the cast to size_t below would turn into a huge
    // positive one.
    Require(stride >= 0, name);
    return {DataOf<float>(array, name), static_cast<std::size_t>(rows),
            static_cast<std::size_t>(stride)};
}

const velbrook_uint32* IndicesOf(const py::array& array, std::size_t count, const char* name) {
    Require(array.ndim() == 1 && static_cast<std::size_t>(array.shape(0)) == count, name);
    // The C interface takes index arrays without a stride, so unlike the attributes they must be
    // contiguous.
    Require((array.flags() & py::array::c_style) != 0, name);
    return DataOf<velbrook_uint32>(array, name);
}

// Hands each progress report to a Python function, with the lock held for
// the call.  Whatever the function raises is kept and raised once the
// calculation is over; later reports are then not passed on.
struct ProgressRelay {
    py::object function;
    // Null until the function raises; also serves as the flag that silences later reports.
    std::unique_ptr<py::error_already_set> raised;

    static void Report(void* context, const char* text, int percent) {
        auto& relay = *static_cast<ProgressRelay*>(context);
        // The calculation runs with the lock released, so it must be taken before any Python
        // object is touched, including the stored exception.
        py::gil_scoped_acquire lock;
        if (relay.raised) {
            return;
        }
        try {
            relay.function(text, percent);
        } catch (py::error_already_set& error) {
            // The exception is parked here because it must not unwind through the C interface that
            // called this function. The calculation itself is not cancelled and runs to its end.
            relay.raised = std::make_unique<py::error_already_set>(std::move(error));
        }
    }
};

// Turns a failed status into the matching Python exception: ValueError for bad arguments,
// otherwise MemoryError or RuntimeError. Call it with the interpreter's lock held.
[[noreturn]] void RaiseFor(int status, const char* message) {
    if (status == VELBROOK_ERROR_ARGUMENT) {
        throw py::value_error(message);
    }
    // One status covers both exhausted memory and a mesh too large for the tables, so the text
    // decides: "std::bad_alloc", for instance, contains "alloc". The message itself is dropped in
    // that case.
    if (std::string(message).find("alloc") != std::string::npos) {
        throw std::bad_alloc();  // becomes MemoryError
    }
    throw std::runtime_error(message);
}

void Calculate(const py::array& positions, const py::array& texcoords, const py::array& normals,
               const py::array& corner_counts, const py::array& position_indices,
               const py::array& texcoord_indices, const py::array& normal_indices,
               py::array& tangents, py::array& binormals, const py::object& welded,
               const py::object& progress) {
    velbrook_mesh mesh{};
    mesh.positions = AttributeOf(positions, 3, "positions");
    mesh.texcoords = AttributeOf(texcoords, 2, "texcoords");
    mesh.normals = AttributeOf(normals, 3, "normals");
    Require(corner_counts.ndim() == 1, "corner_counts");
    mesh.face_count = static_cast<std::size_t>(corner_counts.shape(0));
    mesh.corner_counts = IndicesOf(corner_counts, mesh.face_count, "corner_counts");
    // The position indices set the corner count; the other two index arrays must have the same
    // length, and the result sizes follow from it.
    const std::size_t corners = static_cast<std::size_t>(position_indices.size());
    mesh.position_indices = IndicesOf(position_indices, corners, "position_indices");
    mesh.texcoord_indices = IndicesOf(texcoord_indices, corners, "texcoord_indices");
    mesh.normal_indices = IndicesOf(normal_indices, corners, "normal_indices");

    velbrook_output output{};
    // Three floats per corner: two triangles have 6 corners and need 18 floats in each array.
    output.tangents = MutableDataOf<float>(tangents, corners * 3, "tangents");
    output.binormals = MutableDataOf<float>(binormals, corners * 3, "binormals");
    // For None, welded_indices keeps the null from the value initialisation above, which tells the
    // C interface to leave that result out.
    if (!welded.is_none()) {
        // Another reference to the same numpy array, not a copy; the data pointer stays valid
        // after this block because the caller still holds welded.
        auto welded_array = welded.cast<py::array>();
        output.welded_indices = MutableDataOf<velbrook_uint32>(welded_array, corners, "welded");
    }
    // Also guards the index arrays, whose lengths the C interface is never told: a mesh with more
    // corners than this is refused. Counts of 3 and 4 need 7 corners, so 6 indices per array end
    // in an argument error.
    output.corner_capacity = corners;

    // Lives on this stack frame, which is enough because reports arrive only during the
    // velbrook_calculate call.
    ProgressRelay relay{progress, nullptr};
    char message[kMessageSize] = "";
    int status = VELBROOK_OK;
    {
        // Nothing in this scope may use a Python object except through ProgressRelay::Report,
        // which takes the lock back. The lock returns at the closing brace, before exceptions are
        // raised.
        py::gil_scoped_release unlocked;
        status = velbrook_calculate(&mesh, &output,
                                    progress.is_none() ? nullptr : &ProgressRelay::Report, &relay,
                                    message, sizeof message);
    }
    // Tested before the status, so an exception from the progress function wins even if the
    // calculation failed as well.
    if (relay.raised) {
        throw std::move(*relay.raised);
    }
    if (status != VELBROOK_OK) {
        RaiseFor(status, message);
    }
}

using Conversion = int (*)(const float*, const float*, float*, std::size_t, char*, std::size_t);

// bases (count, 3, 3) and vectors (count, 3), C-contiguous float32.
void Convert(Conversion conversion, const py::array& bases, const py::array& vectors,
             py::array& results) {
    // Derived from the total size alone: vectors of shape (5, 3) hold 15 floats, so count is 5 and
    // bases must hold 45.
    const std::size_t count = static_cast<std::size_t>(vectors.size()) / 3;
    Require((bases.flags() & py::array::c_style) != 0 &&
                static_cast<std::size_t>(bases.size()) == count * 9,
            "bases");
    Require((vectors.flags() & py::array::c_style) != 0, "vectors");
    const float* basis_data = DataOf<float>(bases, "bases");
    const float* vector_data = DataOf<float>(vectors, "vectors");
    // May be the same array as vectors, since the C interface allows converting in place.
    float* result_data = MutableDataOf<float>(results, count * 3, "results");
    char message[kMessageSize] = "";
    int status = VELBROOK_OK;
    {
        py::gil_scoped_release unlocked;
        status = conversion(basis_data, vector_data, result_data, count, message, sizeof message);
    }
    if (status != VELBROOK_OK) {
        RaiseFor(status, message);
    }
}

}  // namespace

// Runs once on import. Both conversions share Convert and differ only in the C function passed to
// it.
PYBIND11_MODULE(_velbrook, module) {
    module.doc() = "The C interface of Velbrook's tangent basis; use the velbrook package.";
    module.def("calculate", &Calculate);
    module.def("object_to_tangent",
               [](const py::array& bases, const py::array& vectors, py::array& results) {
                   Convert(velbrook_object_to_tangent, bases, vectors, results);
               });
    module.def("tangent_to_object",
               [](const py::array& bases, const py::array& vectors, py::array& results) {
                   Convert(velbrook_tangent_to_object, bases, vectors, results);
               });
    // The C strings become Python str objects here, so reading these attributes later does not
    // call the library again.
    module.attr("version") = velbrook_version();
    module.attr("glsl_object_to_tangent") = velbrook_glsl_object_to_tangent();
    module.attr("glsl_tangent_to_object") = velbrook_glsl_tangent_to_object();
}
