/*
 * Turns an imported file into a flat run of bytes and rebuilds it. Writer and Reader hold the
 * format and work on an abstract sink or source, so one pair of functions serves both a pipe and a
 * string. The stream has three sections, meshes, refusals and warnings, each led by a 64-bit
 * count. It carries no tags or field names, so both directions must go through the same fields in
 * the same order with the same types.
 */
#include "tools/tangent_host/import/imported_file_transfer.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace tangent_host {

namespace {

class Writer {
public:
    explicit Writer(ByteSink& sink) : sink_(sink) {}

    template <typename T>
    void Value(const T& value) {
        // The object's bytes are sent as they lie in memory, which would be meaningless for a type
        // that owns memory or holds pointers.
        static_assert(std::is_trivially_copyable_v<T>);
        sink_.Put(&value, sizeof value);
    }

    template <typename T>
    void List(const std::vector<T>& values) {
        static_assert(std::is_trivially_copyable_v<T>);
        // The length is the number of elements, not bytes, and is always 64 bits wide; an empty
        // list is these 8 bytes alone.
        Value(static_cast<std::uint64_t>(values.size()));
        if (!values.empty()) {
            sink_.Put(values.data(), values.size() * sizeof(T));
        }
    }

    template <typename Char>
    void Text(const std::basic_string<Char>& text) {
        // Counted in characters: a char16_t text of 3 takes 8 + 6 bytes.
        Value(static_cast<std::uint64_t>(text.size()));
        if (!text.empty()) {
            sink_.Put(text.data(), text.size() * sizeof(Char));
        }
    }

private:
    ByteSink& sink_;
};

class Reader {
public:
    explicit Reader(ByteSource& source) : source_(source) {}

    template <typename T>
    T Value() {
        static_assert(std::is_trivially_copyable_v<T>);
        T value;
        source_.Take(&value, sizeof value);
        return value;
    }

    template <typename T>
    std::vector<T> List() {
        const std::size_t count = Count(sizeof(T));
        // The vector gets its full size first, so that the source can fill it in place.
        std::vector<T> values(count);
        if (count > 0) {
            source_.Take(values.data(), count * sizeof(T));
        }
        return values;
    }

    template <typename Char>
    std::basic_string<Char> Text() {
        const std::size_t count = Count(sizeof(Char));
        std::basic_string<Char> text(count, Char{});
        if (count > 0) {
            source_.Take(text.data(), count * sizeof(Char));
        }
        return text;
    }

    // A count of things of `size` bytes each, all of which must follow.
    std::size_t Count(std::size_t size) {
        const auto count = Value<std::uint64_t>();
        // Dividing avoids a product that could overflow: with 20 bytes left and 12-byte elements,
        // 20 / 12 allows 1, so a count of 2 is refused. The second test keeps the callers' count *
        // size within size_t, even where the source cannot tell what is left.
        if (count > source_.MostLeft() / size || count > SIZE_MAX / size) {
            throw TransferError("the import's result is cut short");
        }
        return static_cast<std::size_t>(count);
    }

private:
    ByteSource& source_;
};

// ReadMesh mirrors this order; a field added, moved or retyped here must change there too.
void WriteMesh(Writer& out, const ImportedMesh& mesh) {
    out.Text(mesh.label);
    out.Text(mesh.data.name);
    out.Value(mesh.data.ready);
    out.List(mesh.data.positions);
    out.List(mesh.data.normals);
    out.List(mesh.data.texcoords);
    out.List(mesh.data.face_position_indices);
    out.List(mesh.data.face_normal_indices);
    out.List(mesh.data.face_texcoord_indices);
    out.Value(mesh.counts);
    out.Value(mesh.made_normals);
}

ImportedMesh ReadMesh(Reader& in) {
    ImportedMesh mesh;
    mesh.label = in.Text<char>();
    mesh.data.name = in.Text<char16_t>();
    // Reading names each type outright, while writing takes it from the field, so the two must
    // agree in size or everything after is misread.
    mesh.data.ready = in.Value<std::int32_t>();
    mesh.data.positions = in.List<host::Vec3>();
    mesh.data.normals = in.List<host::Vec3>();
    mesh.data.texcoords = in.List<host::TexCoord>();
    mesh.data.face_position_indices = in.List<host::FaceIndices>();
    mesh.data.face_normal_indices = in.List<host::FaceIndices>();
    mesh.data.face_texcoord_indices = in.List<host::FaceIndices>();
    mesh.counts = in.Value<FaceCounts>();
    mesh.made_normals = in.Value<NormalMaking>();
    return mesh;
}

class StringSink : public ByteSink {
public:
    void Put(const void* bytes, std::size_t size) override {
        bytes_.append(static_cast<const char*>(bytes), size);
    }
    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// Only views the bytes, so their owner must outlive it. at_ never passes the end, which keeps the
// subtractions below from wrapping.
class StringSource : public ByteSource {
public:
    explicit StringSource(std::string_view bytes) : bytes_(bytes) {}
    void Take(void* bytes, std::size_t size) override {
        if (size > bytes_.size() - at_) {
            throw TransferError("the import's result is cut short");
        }
        std::memcpy(bytes, bytes_.data() + at_, size);
        at_ += size;
    }
    std::uint64_t MostLeft() const override { return bytes_.size() - at_; }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

}  // namespace

// A file with nothing in it still sends its three counts, 24 zero bytes.
void SendImportedFile(const ImportedFile& file, ByteSink& sink) {
    Writer out(sink);
    out.Value(static_cast<std::uint64_t>(file.meshes.size()));
    for (const ImportedMesh& mesh : file.meshes) {
        WriteMesh(out, mesh);
    }
    out.Value(static_cast<std::uint64_t>(file.refused.size()));
    for (const RefusedMesh& refused : file.refused) {
        out.Text(refused.label);
        out.Text(refused.reason);
        out.Text(refused.advice);
    }
    out.Value(static_cast<std::uint64_t>(file.warnings.size()));
    for (const std::string& warning : file.warnings) {
        out.Text(warning);
    }
}

ImportedFile ReceiveImportedFile(ByteSource& source) {
    Reader in(source);
    ImportedFile file;
    // every mesh, refusal and warning takes at least one 8-byte length
    for (std::size_t n = in.Count(8); n > 0; --n) {
        file.meshes.push_back(ReadMesh(in));
    }
    for (std::size_t n = in.Count(8); n > 0; --n) {
        RefusedMesh refused;
        refused.label = in.Text<char>();
        refused.reason = in.Text<char>();
        refused.advice = in.Text<char>();
        file.refused.push_back(std::move(refused));
    }
    for (std::size_t n = in.Count(8); n > 0; --n) {
        file.warnings.push_back(in.Text<char>());
    }
    return file;
}

std::string EncodeImportedFile(const ImportedFile& file) {
    StringSink sink;
    SendImportedFile(file, sink);
    return sink.Take();
}

ImportedFile DecodeImportedFile(std::string_view bytes) {
    StringSource source(bytes);
    ImportedFile file = ReceiveImportedFile(source);
    // ReceiveImportedFile stops after the last warning, so leftover bytes show up only here.
    if (source.MostLeft() != 0) {
        throw TransferError("the import's result has bytes past its end");
    }
    return file;
}

}  // namespace tangent_host
