// The imported file as the import process hands it to the tool: every field
// comes back as it went, a message cut short anywhere is refused, and the
// lists travel straight from their vectors and into them, so that neither
// process holds a second copy of the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "tools/tangent_host/import/imported_file_transfer.h"

namespace {

using tangent_host::ByteSink;
using tangent_host::ByteSource;
using tangent_host::DecodeImportedFile;
using tangent_host::EncodeImportedFile;
using tangent_host::ImportedFile;
using tangent_host::ImportedMesh;

// The three vertex lists differ in length (2, 1 and 3) and the three face records in content, so a
// transfer that mixed up two lists would show. One refused mesh and one warning fill the other two
// lists of the file.
ImportedFile SmallFile() {
    ImportedMesh mesh;
    mesh.label = "quad";
    mesh.data.name = u"quad";
    mesh.data.positions = {{0.0f, -0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}};
    mesh.data.normals = {{0.0f, 0.0f, 1.0f}};
    mesh.data.texcoords = {{0.5f, 0.25f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    mesh.data.face_position_indices = {{{1, 2, 4, 6}}};
    mesh.data.face_normal_indices = {{{1, 0, 0, 0}}};
    mesh.data.face_texcoord_indices = {{{1, 2, 4, 0}}};
    mesh.counts.quads = 1;
    mesh.counts.skipped_lines = 3;
    mesh.made_normals = tangent_host::NormalMaking::Flat;
    ImportedFile file;
    file.meshes.push_back(mesh);
    file.refused.push_back({"bare", "has no normals", "--normals smooth"});
    file.warnings.emplace_back("mesh 'quad': skipped 3 lines");
    return file;
}

// One trip through the encoder and the decoder. Sizes are checked with ASSERT before an element is
// read, so a list that comes back short ends the test instead of being indexed past its end.
TEST(ImportedFileTransfer, GivesBackEveryField) {
    const ImportedFile sent = SmallFile();
    const ImportedFile got = DecodeImportedFile(EncodeImportedFile(sent));
    ASSERT_EQ(got.meshes.size(), 1u);
    const ImportedMesh& mesh = got.meshes[0];
    EXPECT_EQ(mesh.label, "quad");
    EXPECT_EQ(mesh.data.name, u"quad");
    ASSERT_EQ(mesh.data.positions.size(), 2u);
    // Compared as bits because -0.0f == 0.0f holds; 0x80000000 is the sign bit alone, which a
    // plain comparison would not miss if it were lost.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(mesh.data.positions[0].y), 0x80000000u);
    EXPECT_EQ(mesh.data.normals.size(), 1u);
    ASSERT_EQ(mesh.data.texcoords.size(), 3u);
    EXPECT_EQ(mesh.data.texcoords[0].v, 0.25f);
    ASSERT_EQ(mesh.data.face_position_indices.size(), 1u);
    EXPECT_EQ(mesh.data.face_position_indices[0].entries[3], 6u);
    EXPECT_EQ(mesh.data.face_normal_indices[0].entries[0], 1u);
    EXPECT_EQ(mesh.data.face_texcoord_indices[0].entries[2], 4u);
    EXPECT_EQ(mesh.counts.quads, 1u);
    EXPECT_EQ(mesh.counts.skipped_lines, 3u);
    EXPECT_EQ(mesh.made_normals, tangent_host::NormalMaking::Flat);
    ASSERT_EQ(got.refused.size(), 1u);
    EXPECT_EQ(got.refused[0].label, "bare");
    EXPECT_EQ(got.refused[0].reason, "has no normals");
    EXPECT_EQ(got.refused[0].advice, "--normals smooth");
    EXPECT_EQ(got.warnings, sent.warnings);
}

// Tries every proper prefix, from no bytes at all to all but the last one, so a cut inside a
// count, a string or a list is covered alike.
TEST(ImportedFileTransfer, RefusesAMessageCutShortOrTooLong) {
    const std::string bytes = EncodeImportedFile(SmallFile());
    for (std::size_t keep = 0; keep < bytes.size(); ++keep) {
        EXPECT_THROW(DecodeImportedFile(bytes.substr(0, keep)), tangent_host::TransferError)
            << keep << " of " << bytes.size() << " bytes";
    }
    // One byte left over after a complete message must be refused as well.
    EXPECT_THROW(DecodeImportedFile(bytes + '\0'), tangent_host::TransferError);
    // a count far beyond what follows is refused before anything is allocated
    std::string huge = bytes;
    // Overwrites eight bytes with eight, so the length and the rest of the message stay as they
    // were. All bits set reads as 2^64 - 1 in either byte order.
    huge.replace(0, 8, std::string(8, '\xff'));
    EXPECT_THROW(DecodeImportedFile(huge), tangent_host::TransferError);
}

// Keeps where each piece came from, and the bytes.
class RecordingSink : public ByteSink {
public:
    void Put(const void* bytes, std::size_t size) override {
        pieces.push_back(bytes);
        all.append(static_cast<const char*>(bytes), size);
    }
    std::vector<const void*> pieces;
    std::string all;
};

// Gives the bytes back, keeping where each piece went.
class RecordingSource : public ByteSource {
public:
    explicit RecordingSource(std::string bytes) : bytes_(std::move(bytes)) {}
    // A failed ASSERT_LE returns from Take before the copy, so a request for too much never reads
    // past the stored bytes. The subtraction cannot wrap, since at_ grows only by sizes that
    // passed this check.
    void Take(void* bytes, std::size_t size) override {
        ASSERT_LE(size, bytes_.size() - at_);
        std::memcpy(bytes, bytes_.data() + at_, size);
        at_ += size;
        pieces.push_back(bytes);
    }
    // Exact here, as the whole message is in memory; it falls to 0 once everything has been taken.
    std::uint64_t MostLeft() const override { return bytes_.size() - at_; }
    std::vector<const void*> pieces;

private:
    std::string bytes_;
    std::size_t at_ = 0;
};

// Compares addresses only and never reads through them. A list counts as moved in place when some
// piece began exactly at its first element.
bool Holds(const std::vector<const void*>& pieces, const void* start) {
    return std::find(pieces.begin(), pieces.end(), start) != pieces.end();
}

// Sends through the recording sink, then feeds the recorded bytes to the recording source. A list
// gathered in a buffer on the way would be recorded under that buffer's address, not its vector's.
TEST(ImportedFileTransfer, SendsAndReceivesEachListInPlace) {
    const ImportedFile sent = SmallFile();
    RecordingSink sink;
    tangent_host::SendImportedFile(sent, sink);
    const host::MeshData& out = sent.meshes[0].data;
    EXPECT_TRUE(Holds(sink.pieces, out.positions.data()));
    EXPECT_TRUE(Holds(sink.pieces, out.texcoords.data()));
    EXPECT_TRUE(Holds(sink.pieces, out.face_position_indices.data()));
    // Sending piece by piece must give the same bytes, in the same order, as encoding into one
    // string.
    EXPECT_EQ(sink.all, EncodeImportedFile(sent));

    RecordingSource source(sink.all);
    // The addresses are compared after the file has been returned; moving a vector keeps its
    // storage, so they still match where the bytes were written.
    const ImportedFile got = tangent_host::ReceiveImportedFile(source);
    const host::MeshData& in = got.meshes[0].data;
    EXPECT_TRUE(Holds(source.pieces, in.positions.data()));
    EXPECT_TRUE(Holds(source.pieces, in.normals.data()));
    EXPECT_TRUE(Holds(source.pieces, in.face_texcoord_indices.data()));
    EXPECT_EQ(source.MostLeft(), 0u);
}

}  // namespace
