// The host's side of the interfaces, as an MSVC-built host implements them:
// a plug-in manager with a chosen answer, reporters that log what reaches
// them in order, and a mesh that throws at a chosen query.
#ifndef VELBROOK_TESTS_MSVC_ABI_HOST_HOST_OBJECTS_H
#define VELBROOK_TESTS_MSVC_ABI_HOST_HOST_OBJECTS_H

#include <stdint.h>

#include "sdk/plugin_sdk.h"
#include "tests/cross_abi/generated_mesh.h"
#include "tests/msvc_abi_host/host_exceptions.h"

namespace msvc_host {

namespace sdk = QuarvelC_SDK_105;

// Answers RegisterPlugin with `answer`, or throws `thrown` when set; keeps
// the plug-in only when it answers 1.
class Manager final : public sdk::IPluginManager {
public:
    uint8_t answer = 1;
    bool throws = false;
    Thrown thrown = Thrown::kInt;
    sdk::IPlugin* offered = nullptr;
    uint32_t calls = 0;

    uint8_t RegisterPlugin(sdk::IPlugin* plugin) override {
        ++calls;
        offered = plugin;
        if (throws) {
            Throw(thrown);
        }
        return answer;
    }
};

// Progress and error reports in the order they arrive, texts cut to 8 bits.
struct Event {
    char kind;  // 'p' progress, 'e' error
    uint8_t percent;
    char text[96];
};

class EventLog final {
public:
    static constexpr uint32_t kCapacity = 16;

    void Add(char kind, uint8_t percent, const char* narrow, const char16_t* wide) {
        if (count_ == kCapacity) {
            return;
        }
        Event& event = events_[count_++];
        event.kind = kind;
        event.percent = percent;
        uint32_t at = 0;
        for (; at + 1 < sizeof(event.text); ++at) {
            const char16_t c = narrow != nullptr ? static_cast<char16_t>(narrow[at]) : wide[at];
            if (c == u'\0') {
                break;
            }
            event.text[at] = static_cast<char>(c);
        }
        event.text[at] = '\0';
    }
    uint32_t count() const { return count_; }
    const Event& operator[](uint32_t at) const { return events_[at]; }
    void Clear() { count_ = 0; }

private:
    Event events_[kCapacity];
    uint32_t count_ = 0;
};

class ProgressLog final : public sdk::IProgressReporter {
public:
    explicit ProgressLog(EventLog& log) : log_(log) {}
    // Throws `thrown` at the report of this percentage, if set.
    int throw_at_percent = -1;
    Thrown thrown = Thrown::kInt;

    void Report(const char16_t* text, uint8_t percent) override {
        log_.Add('p', percent, nullptr, text);
        if (throw_at_percent == percent && text[0] != u'\0') {
            Throw(thrown);
        }
    }

private:
    EventLog& log_;
};

class ErrorLog final : public sdk::IErrorReporter {
public:
    explicit ErrorLog(EventLog& log) : log_(log) {}
    bool throws = false;
    Thrown thrown = Thrown::kInt;

    void ReportError(const char* message) override {
        log_.Add('e', 0, message, nullptr);
        if (throws) {
            Throw(thrown);
        }
    }

private:
    EventLog& log_;
};

// The queries a ThrowingMesh can fail at.
enum class Query {
    kNone,
    kIsReady,
    kGetNumFaces,
    kGetName,
    kGetFacePositionIndices,
    kGetFaceTexCoordIndices,
    kGetFaceNormalIndices,
    kGetPosition,
    kGetTexCoord,
    kGetNormal,
    kAddTangent,
    kAddBinormal,
    kAddFaceTangentIndices,
    kAddFaceBinormalIndices,
    kClearTangents,
};

// A generated mesh that throws `thrown` at the `nth` call (from 1) of
// `query`, or answers it with no record when `null_record` is set.
class ThrowingMesh final : public sdk::IMesh {
public:
    ThrowingMesh(cross_abi::GeneratedMesh& inner, Query query, uint32_t nth, Thrown thrown)
        : inner_(inner), query_(query), nth_(nth), thrown_(thrown) {}
    bool null_record = false;

    const char16_t* GetName() override {
        return Fails(Query::kGetName) ? nullptr : inner_.GetName();
    }
    int32_t IsReady() override {
        Fails(Query::kIsReady);
        return inner_.IsReady();
    }
    void AddBinormal(const sdk::Vec3* v) override {
        Fails(Query::kAddBinormal);
        inner_.AddBinormal(v);
    }
    void ClearBinormals() override { inner_.ClearBinormals(); }
    void AddTangent(const sdk::Vec3* v) override {
        Fails(Query::kAddTangent);
        inner_.AddTangent(v);
    }
    void ClearTangents() override {
        Fails(Query::kClearTangents);
        inner_.ClearTangents();
    }
    uint32_t GetNumFaces() override {
        Fails(Query::kGetNumFaces);
        return inner_.GetNumFaces();
    }
    void AddFaceTangentIndices(const sdk::FaceIndices* f) override {
        Fails(Query::kAddFaceTangentIndices);
        inner_.AddFaceTangentIndices(f);
    }
    void ClearFaceTangentIndices() override { inner_.ClearFaceTangentIndices(); }
    void AddFaceBinormalIndices(const sdk::FaceIndices* f) override {
        Fails(Query::kAddFaceBinormalIndices);
        inner_.AddFaceBinormalIndices(f);
    }
    void ClearFaceBinormalIndices() override { inner_.ClearFaceBinormalIndices(); }
    uintptr_t DelegateTargetA(uintptr_t a, uintptr_t b) override { return inner_.DelegateTargetA(a, b); }
    uintptr_t DelegateTargetB(uintptr_t a, uintptr_t b) override { return inner_.DelegateTargetB(a, b); }
    const sdk::Vec3* GetPosition(uint32_t i) override {
        return Fails(Query::kGetPosition) ? nullptr : inner_.GetPosition(i);
    }
    const sdk::Vec3* GetNormal(uint32_t i) override {
        return Fails(Query::kGetNormal) ? nullptr : inner_.GetNormal(i);
    }
    const sdk::TexCoord* GetTexCoord(uint32_t i) override {
        return Fails(Query::kGetTexCoord) ? nullptr : inner_.GetTexCoord(i);
    }
    const sdk::FaceIndices* GetFacePositionIndices(uint32_t f) override {
        return Fails(Query::kGetFacePositionIndices) ? nullptr : inner_.GetFacePositionIndices(f);
    }
    const sdk::FaceIndices* GetFaceNormalIndices(uint32_t f) override {
        return Fails(Query::kGetFaceNormalIndices) ? nullptr : inner_.GetFaceNormalIndices(f);
    }
    const sdk::FaceIndices* GetFaceTexCoordIndices(uint32_t f) override {
        return Fails(Query::kGetFaceTexCoordIndices) ? nullptr : inner_.GetFaceTexCoordIndices(f);
    }

private:
    // Throws, or says to answer with no record, at the chosen call.
    bool Fails(Query query) {
        if (query != query_ || ++calls_ != nth_) {
            return false;
        }
        if (null_record) {
            return true;
        }
        Throw(thrown_);
    }

    cross_abi::GeneratedMesh& inner_;
    Query query_;
    uint32_t nth_;
    Thrown thrown_;
    uint32_t calls_ = 0;
};

// A mesh that claims more faces than it has, answering for face f with face
// f modulo the ones it has: the module's block for the call, sized by the
// face count, cannot be had.  Should the block be had after all, reading
// stops at a million faces with a host failure, so that the run stays short.
class ClaimingMesh final : public sdk::IMesh {
public:
    ClaimingMesh(cross_abi::GeneratedMesh& inner, uint32_t claimed)
        : inner_(inner), claimed_(claimed) {}

    const char16_t* GetName() override { return inner_.GetName(); }
    int32_t IsReady() override { return inner_.IsReady(); }
    void AddBinormal(const sdk::Vec3* v) override { inner_.AddBinormal(v); }
    void ClearBinormals() override { inner_.ClearBinormals(); }
    void AddTangent(const sdk::Vec3* v) override { inner_.AddTangent(v); }
    void ClearTangents() override { inner_.ClearTangents(); }
    uint32_t GetNumFaces() override { return claimed_; }
    void AddFaceTangentIndices(const sdk::FaceIndices* f) override {
        inner_.AddFaceTangentIndices(f);
    }
    void ClearFaceTangentIndices() override { inner_.ClearFaceTangentIndices(); }
    void AddFaceBinormalIndices(const sdk::FaceIndices* f) override {
        inner_.AddFaceBinormalIndices(f);
    }
    void ClearFaceBinormalIndices() override { inner_.ClearFaceBinormalIndices(); }
    uintptr_t DelegateTargetA(uintptr_t a, uintptr_t b) override { return inner_.DelegateTargetA(a, b); }
    uintptr_t DelegateTargetB(uintptr_t a, uintptr_t b) override { return inner_.DelegateTargetB(a, b); }
    const sdk::Vec3* GetPosition(uint32_t i) override { return inner_.GetPosition(i); }
    const sdk::Vec3* GetNormal(uint32_t i) override { return inner_.GetNormal(i); }
    const sdk::TexCoord* GetTexCoord(uint32_t i) override { return inner_.GetTexCoord(i); }
    const sdk::FaceIndices* GetFacePositionIndices(uint32_t f) override {
        if (f >= kMostFacesRead) {
            Throw(Thrown::kHostFailure);
        }
        return inner_.GetFacePositionIndices(f % inner_.face_count());
    }
    const sdk::FaceIndices* GetFaceNormalIndices(uint32_t f) override {
        return inner_.GetFaceNormalIndices(f % inner_.face_count());
    }
    const sdk::FaceIndices* GetFaceTexCoordIndices(uint32_t f) override {
        return inner_.GetFaceTexCoordIndices(f % inner_.face_count());
    }

private:
    static constexpr uint32_t kMostFacesRead = 1000000;

    cross_abi::GeneratedMesh& inner_;
    uint32_t claimed_;
};

}  // namespace msvc_host

#endif  // VELBROOK_TESTS_MSVC_ABI_HOST_HOST_OBJECTS_H
