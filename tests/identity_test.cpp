// The calculator's identity and its fixed answers, through its interface
// table as the host sees them.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "host/memory_mesh.h"
#include "test_support/module_under_test.h"
#include "tests/bits.h"

namespace {

namespace sdk = QuarvelC_SDK_105;
using testing_bits::Bits;
using testing_module::Calculator;

TEST(Identity, TextsAreTheModulesOwnConstants) {
    sdk::ITangentBasisCalculator& calculator = Calculator();
    // Copying into a string makes the comparison one of characters; two bare char16_t pointers
    // would be compared by address.
    EXPECT_EQ(std::u16string(calculator.GetName()), u"Velbrook");
    EXPECT_EQ(std::u16string(calculator.GetDescription()),
              u"Tangent space calculator used for normal maps in 3DSMax.");
    // The author text is not pinned as a whole: it only has to contain the start of a web address
    // somewhere.
    const std::u16string author = calculator.GetAuthor();
    EXPECT_NE(author.find(u"https://"), std::u16string::npos) << "no web site in the author text";

    // the same pointer on every call
    EXPECT_EQ(calculator.GetName(), calculator.GetName());
    EXPECT_EQ(calculator.GetDescription(), calculator.GetDescription());
    EXPECT_EQ(calculator.GetAuthor(), calculator.GetAuthor());
}

TEST(Identity, VersionWritesExactlyItsThreeBytes) {
    // Three bytes for the version and one guard byte behind them. All start at 0xFF, so a zero in
    // the result was really written, and the last 0xFF shows that the write stopped after three
    // bytes.
    std::array<std::uint8_t, 4> record{0xFF, 0xFF, 0xFF, 0xFF};
    Calculator().GetVersion(reinterpret_cast<sdk::PluginVersion*>(record.data()));
    EXPECT_EQ(record, (std::array<std::uint8_t, 4>{0x00, 0x01, 0x00, 0xFF}));
}

TEST(Identity, ClassIdWritesTheGuidInStandardLayout) {
    // Sixteen bytes of GUID and a guard byte, which must still be 0xFF afterwards.
    std::array<std::uint8_t, 17> record{};
    record.fill(0xFF);
    Calculator().GetClassId(reinterpret_cast<sdk::GUID*>(record.data()));
    // The first three GUID fields lie in little-endian order, the last eight bytes as they are
    // written: DD A6 69 06 is 0x0669A6DD, B6 A5 is 0xA5B6, AD 41 is 0x41AD, then A2 15 and the
    // rest.
    const std::array<std::uint8_t, 17> expected{0xDD, 0xA6, 0x69, 0x06, 0xB6, 0xA5, 0xAD, 0x41, 0xA2,
                                                0x15, 0x2E, 0xDA, 0xC0, 0x2B, 0xD4, 0xA9, 0xFF};
    EXPECT_EQ(record, expected);
}

TEST(Identity, KindAndFixedAnswers) {
    sdk::ITangentBasisCalculator& calculator = Calculator();
    EXPECT_EQ(calculator.GetPluginType(), 4);
    EXPECT_EQ(calculator.OptionalQueryA(), 0);
    EXPECT_EQ(calculator.OptionalQueryB(), 0);
    EXPECT_FALSE(calculator.OptionalFlag());
    // Returns nothing to compare; the call only has to come back.
    calculator.OptionalNotify();
    EXPECT_FALSE(calculator.AuxFlag());
    EXPECT_EQ(Bits(calculator.AuxScalar()), 0u);

    for (const sdk::Vec3 record :
         {calculator.AuxRecordA(), calculator.AuxRecordB(), calculator.AuxRecordC()}) {
        // Comparing bytes is stricter than comparing floats: a negative zero equals 0.0f but has
        // its sign bit set and would fail here.
        const std::array<std::uint8_t, 12> zero{};
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bytes are the contract
        EXPECT_EQ(std::memcmp(&record, zero.data(), zero.size()), 0);
    }
}

TEST(Identity, EachDelegateForwardsToItsOwnTargetOnly) {
    struct Case {
        bool use_a;
        host::MeshOperation target;
        host::MeshOperation other;
        std::uintptr_t marker;
    };
    for (const Case& c : {Case{true, host::MeshOperation::DelegateTargetA,
                               host::MeshOperation::DelegateTargetB, 0xA11CEu},
                          Case{false, host::MeshOperation::DelegateTargetB,
                               host::MeshOperation::DelegateTargetA, 0xB0B0u}}) {
        host::MemoryMesh mesh;
        mesh.set_recording(true);
        // The two targets answer with different values, so a call that went to the wrong one shows
        // in the result as well as in the call list.
        mesh.set_delegate_results(0xA11CEu, 0xB0B0u);
        // The second argument has every bit set, so it would not survive being narrowed on the way
        // through.
        const std::uintptr_t first = 0x1234, second = ~std::uintptr_t{0};
        const std::uintptr_t result = c.use_a ? Calculator().DelegateA(&mesh, first, second)
                                              : Calculator().DelegateB(&mesh, first, second);
        EXPECT_EQ(result, c.marker);
        // Stops the test here if nothing was recorded, since the next line indexes the first call.
        ASSERT_EQ(mesh.calls().size(), 1u);
        EXPECT_EQ(mesh.calls()[0], (host::MeshCall{c.target, first, second}));
        EXPECT_EQ(mesh.count(c.other), 0u);
    }
}

TEST(Identity, DelegatesLetTheTargetsExceptionsThrough) {
    host::MemoryMesh mesh;
    // The hook throws an int, and EXPECT_THROW wants that same type back, so a delegate may
    // neither swallow the exception nor translate it.
    mesh.set_hook([](const host::MeshCall&) { throw 7; });
    EXPECT_THROW(Calculator().DelegateA(&mesh, 1, 2), int);
    EXPECT_THROW(Calculator().DelegateB(&mesh, 1, 2), int);
}

}  // namespace
