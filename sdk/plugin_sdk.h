// Host plug-in SDK, version 105: the interfaces a plug-in calls on the host
// and the interfaces it implements for the host, with the records they
// exchange.
//
// Binary contract:
// - Every interface is a class of virtual operations only; an operation is
//   identified by its position in the table, so the declaration order below
//   is fixed and must never change.  No interface overloads an operation
//   (compilers disagree on where overloads go in the table).
// - The host-side interfaces (IPluginManager, IMesh, IProgressReporter,
//   IErrorReporter) have a protected non-virtual destructor, so their first
//   listed operation is the first slot of their table.  The plug-in never
//   creates, copies or frees a host object.
// - IPlugin's destructor is virtual and comes last in its table, after
//   OptionalQueryB.
// - Wide texts are null-terminated UTF-16 (char16_t on every platform; wchar_t
//   is 32-bit on Linux).  Error messages and shader sources are
//   null-terminated 8-bit texts.
// - Records returned by pointer are valid only until the next call on the
//   same object: copy them at once.  Pointers handed to the host are valid
//   only during the call.
//
// The header needs nothing but the fixed-width integer types, so it compiles
// freestanding.
#ifndef QUARVEL_PLUGIN_SDK_H
#define QUARVEL_PLUGIN_SDK_H

#include <stdint.h>

namespace QuarvelC_SDK_105 {

inline constexpr int32_t kSdkVersion = 105;

// Three 32-bit floats, exactly 12 bytes: exchanged with the host by pointer.
struct Vec3 {
    float x;
    float y;
    float z;
};

struct TexCoord {
    float u;
    float v;
};

// Four entries per face.  Each entry holds an index shifted left by one bit
// (readers take entry >> 1).  Bit 0 of entry 0 set marks a face of four
// corners; entries past the corner count carry nothing.
struct FaceIndices {
    uint32_t entries[4];
};

// The frame handed to the conversions: normal, binormal, tangent.
struct TangentBasis {
    Vec3 normal;
    Vec3 binormal;
    Vec3 tangent;
};

struct PluginVersion {
    uint8_t major;
    uint8_t minor;
    uint8_t patch;
};

// The standard 16-byte GUID layout.
struct GUID {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};

static_assert(sizeof(Vec3) == 12, "Vec3 is exchanged as 12 bytes");
static_assert(sizeof(TexCoord) == 8, "TexCoord is exchanged as 8 bytes");
static_assert(sizeof(FaceIndices) == 16, "FaceIndices is exchanged as 16 bytes");
static_assert(sizeof(TangentBasis) == 36, "TangentBasis is exchanged as 36 bytes");
static_assert(sizeof(PluginVersion) == 3, "PluginVersion is exactly three bytes");
static_assert(sizeof(GUID) == 16, "GUID is exchanged as 16 bytes");

class IPlugin;

// ---------------------------------------------------------------------------
// Host side: implemented by the host, called by the plug-in.

class IPluginManager {
public:
    // Only the answer 1 means the host took the plug-in and will release it
    // with IPlugin::Destroy; any other value is a refusal.
    virtual uint8_t RegisterPlugin(IPlugin* plugin) = 0;

protected:
    ~IPluginManager() = default;
};

class IMesh {
public:
    virtual const char16_t* GetName() = 0;
    // 0 when the mesh cannot be worked on.
    virtual int32_t IsReady() = 0;
    virtual void AddBinormal(const Vec3* binormal) = 0;
    virtual void ClearBinormals() = 0;
    virtual void AddTangent(const Vec3* tangent) = 0;
    virtual void ClearTangents() = 0;
    virtual uint32_t GetNumFaces() = 0;
    virtual void AddFaceTangentIndices(const FaceIndices* indices) = 0;
    virtual void ClearFaceTangentIndices() = 0;
    virtual void AddFaceBinormalIndices(const FaceIndices* indices) = 0;
    virtual void ClearFaceBinormalIndices() = 0;
    virtual uintptr_t DelegateTargetA(uintptr_t first, uintptr_t second) = 0;
    virtual uintptr_t DelegateTargetB(uintptr_t first, uintptr_t second) = 0;
    virtual const Vec3* GetPosition(uint32_t index) = 0;
    virtual const Vec3* GetNormal(uint32_t index) = 0;
    virtual const TexCoord* GetTexCoord(uint32_t index) = 0;
    virtual const FaceIndices* GetFacePositionIndices(uint32_t face) = 0;
    virtual const FaceIndices* GetFaceNormalIndices(uint32_t face) = 0;
    virtual const FaceIndices* GetFaceTexCoordIndices(uint32_t face) = 0;

protected:
    ~IMesh() = default;
};

class IProgressReporter {
public:
    virtual void Report(const char16_t* text, uint8_t percent) = 0;

protected:
    ~IProgressReporter() = default;
};

class IErrorReporter {
public:
    virtual void ReportError(const char* message) = 0;

protected:
    ~IErrorReporter() = default;
};

// ---------------------------------------------------------------------------
// Plug-in side: implemented by the plug-in, called by the host.

class IPlugin {
public:
    // Releases the plug-in; never throws.
    virtual void Destroy() = 0;
    virtual const char16_t* GetName() = 0;
    virtual const char16_t* GetDescription() = 0;
    virtual const char16_t* GetAuthor() = 0;
    virtual void GetVersion(PluginVersion* version) = 0;
    virtual int32_t GetPluginType() = 0;
    virtual intptr_t OptionalQueryA() { return 0; }
    virtual void GetClassId(GUID* class_id) = 0;
    virtual bool OptionalFlag() { return false; }
    virtual void OptionalNotify() {}
    virtual intptr_t OptionalQueryB() { return 0; }
    virtual ~IPlugin() = default;
};

class ITangentBasisCalculator : public IPlugin {
public:
    virtual uintptr_t DelegateA(IMesh* mesh, uintptr_t first, uintptr_t second) = 0;
    virtual uintptr_t DelegateB(IMesh* mesh, uintptr_t first, uintptr_t second) = 0;
    // Fills the mesh's tangents, binormals and per-face index records.
    // The second argument is never read.  The progress reporter may be null.
    // Returns 1.0 whenever it returns.
    virtual float Calculate(IMesh* mesh, void* unused, IErrorReporter* errors,
                            IProgressReporter* progress) = 0;
    virtual Vec3 ObjectToTangent(const TangentBasis& basis, const Vec3& v) = 0;
    virtual const char* GetObjectToTangentGLSL() = 0;
    virtual Vec3 AuxRecordA() = 0;
    virtual Vec3 TangentToObject(const TangentBasis& basis, const Vec3& v) = 0;
    virtual const char* GetTangentToObjectGLSL() = 0;
    virtual Vec3 AuxRecordB() = 0;
    virtual bool AuxFlag() = 0;
    virtual Vec3 AuxRecordC() = 0;
    virtual float AuxScalar() = 0;
};

// ---------------------------------------------------------------------------
// The module's two exports, resolved by name with plain C linkage.

extern "C" {
typedef int32_t (*SdkVersionFunction)();
typedef void (*InitPluginsFunction)(IPluginManager* manager);
}

inline constexpr const char* kSdkVersionExport = "QuarvelSDKVersion";
inline constexpr const char* kInitPluginsExport = "QuarvelInitPlugins";

}  // namespace QuarvelC_SDK_105

#endif  // QUARVEL_PLUGIN_SDK_H
