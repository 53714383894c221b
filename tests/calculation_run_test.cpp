// The calculation run as the host drives it: preconditions, the calls it
// makes on the mesh and the reporters, and what reaches the host on every
// kind of failure at every stage.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "host/reporters.h"
#include "host/text.h"
#include "test_support/module_under_test.h"
#include "tests/bits.h"
#include "tests/mesh_builders.h"
#include "tests/throwers.h"

namespace {

using host::MeshCall;
using host::MeshOperation;
using host::ProgressReport;
using QuarvelC_SDK_105::FaceIndices;
using QuarvelC_SDK_105::Vec3;
using testing_mesh::AddFace;
using testing_mesh::RightTriangle;
using testing_mesh::Square;
using testing_throwers::Thrower;
using testing_throwers::Throwers;

// Both the opening report and this one carry percent 0, so the empty text is the only thing that
// tells them apart. The runs below end with this report, whether they finish, are refused or fail.
const ProgressReport kClosingReport{u"", 0};

// A triangle and a quad named "Cube", with leftovers from an earlier run in
// every output list.
class CalculationRun : public ::testing::Test {
protected:
    // Each output list starts with exactly one entry, which is what OutputsUntouched looks for and
    // what a complete run has to clear away. The entries' values play no part in the checks.
    CalculationRun() {
        mesh_.data().name = u"Cube";
        AddFace(mesh_, RightTriangle({0, 0, 0}));
        AddFace(mesh_, Square({0, 0, 0}));
        mesh_.output().tangents = {{9, 9, 9}};
        mesh_.output().binormals = {{9, 9, 9}};
        mesh_.output().face_tangent_indices = {FaceIndices{{9, 9, 9, 9}}};
        mesh_.output().face_binormal_indices = {FaceIndices{{9, 9, 9, 9}}};
        // Recording starts once the mesh is filled, and the exact call lists in the tests begin
        // with the run's own IsReady.
        mesh_.set_recording(true);
        // Both hooks write into the one events_ list, because the two reporters keep separate
        // records and could not show whether a report came before an error. set_hook replaces the
        // hook, so a test that installs its own on progress_ or errors_ loses this logging unless
        // it pushes to events_ itself.
        progress_.set_hook([this](const ProgressReport& report) {
            events_.push_back("report " + std::to_string(report.percent) + " " +
                              host::ToUtf8(report.text));
        });
        errors_.set_hook([this](const std::string& text) { events_.push_back("error " + text); });
    }

    // Takes the progress reporter as a pointer so that a test can pass null. The fixture's mesh
    // and error reporter are always handed over here; tests that leave out either of those call
    // the module's Calculator directly.
    float Calculate(QuarvelC_SDK_105::IProgressReporter* progress) {
        return testing_module::Calculator().Calculate(&mesh_, nullptr, &errors_, progress);
    }
    float Calculate() { return Calculate(&progress_); }

    // Compares sizes only: a cleared list would have size 0 and an appended one size 2, while a
    // changed value inside the single entry would go unnoticed.
    bool OutputsUntouched() const {
        return mesh_.output().tangents.size() == 1 && mesh_.output().binormals.size() == 1 &&
               mesh_.output().face_tangent_indices.size() == 1 &&
               mesh_.output().face_binormal_indices.size() == 1;
    }

    // Keeps the order of the calls but drops everything else a MeshCall holds, so that whole
    // sequences can be compared with a plain list of operations.
    std::vector<MeshOperation> Operations() const {
        std::vector<MeshOperation> operations;
        for (const MeshCall& call : mesh_.calls()) {
            operations.push_back(call.operation);
        }
        return operations;
    }

    host::MemoryMesh mesh_;
    host::RecordingProgressReporter progress_;
    host::RecordingErrorReporter errors_;
    std::vector<std::string> events_;
};

TEST_F(CalculationRun, MeshNotReadyIsLeftAlone) {
    mesh_.data().ready = 0;
    // The result is 1.0f here and also after complete and failed runs, so it says nothing about
    // success. What distinguishes the cases is the error reporter, the reports and the output
    // lists.
    EXPECT_EQ(Calculate(), 1.0f);
    EXPECT_EQ(Operations(), std::vector<MeshOperation>{MeshOperation::IsReady});
    EXPECT_EQ(progress_.reports(), std::vector<ProgressReport>{kClosingReport});
    EXPECT_TRUE(OutputsUntouched());
    EXPECT_TRUE(errors_.errors().empty());
}

TEST_F(CalculationRun, MeshWithoutFacesIsLeftAlone) {
    // The face count follows this list, so emptying it makes GetNumFaces answer 0. The run then
    // stops before the four Clear calls, and the leftovers stay in place.
    mesh_.data().face_position_indices.clear();
    EXPECT_EQ(Calculate(), 1.0f);
    EXPECT_EQ(Operations(),
              (std::vector<MeshOperation>{MeshOperation::IsReady, MeshOperation::GetNumFaces}));
    EXPECT_EQ(progress_.reports(), std::vector<ProgressReport>{kClosingReport});
    EXPECT_TRUE(OutputsUntouched());
}

TEST_F(CalculationRun, CompleteRunEmptiesTheListsAndReportsFourTimes) {
    EXPECT_EQ(Calculate(), 1.0f);
    const std::vector<MeshOperation> operations = Operations();
    using Op = MeshOperation;
    // GetNumFaces appears twice: the first answer is the precondition, the second bounds the
    // passes. The four lists are emptied between them, and the name is first read after the second
    // count, for the report at 0.
    const std::vector<Op> opening = {Op::IsReady,
                                     Op::GetNumFaces,
                                     Op::ClearFaceTangentIndices,
                                     Op::ClearFaceBinormalIndices,
                                     Op::ClearTangents,
                                     Op::ClearBinormals,
                                     Op::GetNumFaces,
                                     Op::GetName};
    // Must be fatal: begin() + 8 on a shorter vector would be undefined behaviour, so the test has
    // to stop here when calls are lacking.
    ASSERT_GE(operations.size(), opening.size());
    EXPECT_EQ(std::vector<Op>(operations.begin(), operations.begin() + 8), opening);
    EXPECT_EQ(operations.back(), Op::GetName);
    // One read for each of the three reports that contain the name. The closing report has no text
    // and needs none, which is why the last mesh call is the GetName for the report at 100.
    EXPECT_EQ(mesh_.count(Op::GetName), 3u);

    const std::vector<ProgressReport> expected = {
        {u"Calculating triangle tangents for Cube", 0},
        {u"Calculating vertex tangents for Cube", 50},
        {u"Finished calculating tangents for Cube", 100},
        kClosingReport};
    EXPECT_EQ(progress_.reports(), expected);
    // Three corners of the triangle plus four of the quad give 7 tangents, and two faces give 2
    // index records. Had the leftovers survived, the sizes would be 8 and 3.
    EXPECT_EQ(mesh_.output().tangents.size(), 7u);
    EXPECT_EQ(mesh_.output().face_binormal_indices.size(), 2u);
    EXPECT_TRUE(errors_.errors().empty());
}

// Reading the name does not depend on anyone listening: the sequence of mesh calls a host sees
// stays the same with a null progress reporter, and the results are complete.
TEST_F(CalculationRun, WithoutProgressReporterTheNameIsStillReadThreeTimes) {
    EXPECT_EQ(Calculate(nullptr), 1.0f);
    EXPECT_EQ(mesh_.count(MeshOperation::GetName), 3u);
    EXPECT_EQ(mesh_.output().tangents.size(), 7u);
    EXPECT_TRUE(errors_.errors().empty());
}

TEST_F(CalculationRun, EmptyOrMissingNameLeavesThePrefixesWithTheirBlank) {
    for (const bool null_name : {false, true}) {
        mesh_.data().name.clear();
        // The first round leaves the answer as an empty string, the second makes GetName answer
        // null. Both must give the same texts, ending in the blank that would precede the name.
        mesh_.set_null_answer(null_name ? std::optional(MeshOperation::GetName) : std::nullopt);
        // Without this the second round would compare eight reports with the expected four.
        progress_.clear();
        EXPECT_EQ(Calculate(), 1.0f);
        const std::vector<ProgressReport> expected = {
            {u"Calculating triangle tangents for ", 0},
            {u"Calculating vertex tangents for ", 50},
            {u"Finished calculating tangents for ", 100},
            kClosingReport};
        EXPECT_EQ(progress_.reports(), expected) << "null name: " << null_name;
    }
}

// The faces vanish between the precondition and the count that bounds the
// passes: both passes do nothing, and every report still goes out.
TEST_F(CalculationRun, FaceCountZeroAfterEmptying) {
    int face_counts = 0;
    mesh_.set_hook([&](const MeshCall& call) {
        // The && keeps the counter from moving on other operations. The hook runs before the mesh
        // answers, so the first count is 2 and passes the precondition, while the second already
        // sees the emptied list and is 0.
        if (call.operation == MeshOperation::GetNumFaces && ++face_counts == 2) {
            mesh_.data().face_position_indices.clear();
        }
    });
    EXPECT_EQ(Calculate(), 1.0f);
    EXPECT_TRUE(mesh_.output().tangents.empty());
    EXPECT_TRUE(mesh_.output().face_tangent_indices.empty());
    // The reports at 0, 50 and 100 and the closing one: they mark the stages of the run and do not
    // depend on there being faces to work on.
    EXPECT_EQ(progress_.reports().size(), 4u);
    EXPECT_TRUE(errors_.errors().empty());
}

// --- failures -------------------------------------------------------------

// Where the failure strikes: the nth call of one operation, on the mesh or
// on the progress reporter (percent given).
struct Stage {
    // Shown by PrintTo and used by FailureName as the first part of the test's name.
    const char* what;
    // Empty means that the failure strikes in the progress reporter, and then percent selects the
    // report; otherwise nth selects the call.
    std::optional<MeshOperation> operation;
    // Counts from 1 and only over calls of the same operation. The reporter stages do not use it.
    int nth;
    // Read only when operation is empty; the mesh stages carry -1 as a filler.
    int percent;
};

// GoogleTest finds this by argument-dependent lookup and prints the stage's label instead of the
// raw bytes of the struct.
void PrintTo(const Stage& stage, std::ostream* out) { *out << stage.what; }

// Each nth has to be reached in a run over the triangle and the quad, otherwise nothing is thrown
// and the test fails for want of an error. For example, AddTangent is called 7 times, so 4 falls
// in the middle, and AddFaceTangentIndices twice, so 2 is the last. A change to the fixture's mesh
// means checking these numbers again.
const Stage kStages[] = {
    {"IsReady", MeshOperation::IsReady, 1, -1},
    {"precondition GetNumFaces", MeshOperation::GetNumFaces, 1, -1},
    {"ClearFaceBinormalIndices", MeshOperation::ClearFaceBinormalIndices, 1, -1},
    {"ClearBinormals", MeshOperation::ClearBinormals, 1, -1},
    {"counting GetNumFaces", MeshOperation::GetNumFaces, 2, -1},
    {"first GetName", MeshOperation::GetName, 1, -1},
    {"face pass GetFaceTexCoordIndices", MeshOperation::GetFaceTexCoordIndices, 2, -1},
    {"face pass GetPosition", MeshOperation::GetPosition, 5, -1},
    {"face pass GetTexCoord", MeshOperation::GetTexCoord, 9, -1},
    {"second GetName", MeshOperation::GetName, 2, -1},
    {"welding GetFaceNormalIndices", MeshOperation::GetFaceNormalIndices, 3, -1},
    {"welding GetNormal", MeshOperation::GetNormal, 17, -1},
    {"AddTangent", MeshOperation::AddTangent, 4, -1},
    {"AddBinormal", MeshOperation::AddBinormal, 1, -1},
    {"AddFaceTangentIndices", MeshOperation::AddFaceTangentIndices, 2, -1},
    {"AddFaceBinormalIndices", MeshOperation::AddFaceBinormalIndices, 1, -1},
    {"third GetName", MeshOperation::GetName, 3, -1},
    {"report at 0", std::nullopt, 1, 0},
    {"report at 50", std::nullopt, 1, 50},
    {"report at 100", std::nullopt, 1, 100},
};

class Failure : public CalculationRun,
                public ::testing::WithParamInterface<std::tuple<Stage, Thrower>> {
protected:
    // Arms the chosen stage to raise the chosen exception once.
    void Arm() {
        // named copies, not structured bindings: clang 14 cannot capture those
        const Stage stage = std::get<0>(GetParam());
        const Thrower thrown = std::get<1>(GetParam());
        if (stage.operation) {
            // The hook stays in use after Arm has returned, so stage and thrown are captured by
            // value; references to the locals would dangle by the time Calculate runs.
            mesh_.set_hook([this, stage, thrown](const MeshCall& call) {
                // Equality, not >=, makes the failure strike once: with nth 2 on GetNumFaces the
                // precondition passes at 1, the bounding count throws at 2, and a later call would
                // be 3 and go through.
                if (call.operation == *stage.operation && ++calls_seen_ == stage.nth) {
                    thrown.raise();
                }
            });
        } else {
            // This replaces the fixture's hook, so it has to log the report itself. It does so
            // before throwing, which keeps the report that fails in events_ too.
            progress_.set_hook([this, stage, thrown](const ProgressReport& report) {
                events_.push_back("report " + std::to_string(report.percent) + " " +
                                  host::ToUtf8(report.text));
                // The closing report also has percent 0. Without the check for text, the stage at
                // 0 would throw a second time from the closing report.
                if (report.percent == stage.percent && !report.text.empty()) {
                    thrown.raise();
                }
            });
        }
    }

    // Calls of the armed operation so far. GoogleTest builds a new fixture for each test, so it
    // starts at 0 for every combination.
    int calls_seen_ = 0;
};

TEST_P(Failure, ClosingReportThenOneErrorThenOne) {
    const auto& [stage, thrown] = GetParam();
    Arm();
    EXPECT_EQ(Calculate(), 1.0f);

    // Comparing the whole list checks the text and also that the failure was reported exactly
    // once.
    ASSERT_EQ(errors_.errors(), std::vector<std::string>{thrown.reported});
    // Guards the size() - 2 below, which is unsigned and would wrap around on a shorter list. A
    // failure in IsReady leaves just these two events, since no other report has gone out yet.
    ASSERT_GE(events_.size(), 2u);
    EXPECT_EQ(events_[events_.size() - 2], "report 0 ") << "closing report first";
    EXPECT_EQ(events_.back(), "error " + thrown.reported);
    EXPECT_EQ(progress_.reports().back(), kClosingReport);
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so the blanks in
// labels such as "report at 50" become underscores. The index at the end keeps names distinct even
// if two labels turn out the same after the replacement.
std::string FailureName(const ::testing::TestParamInfo<std::tuple<Stage, Thrower>>& info) {
    std::string name = std::string(std::get<0>(info.param).what) + "_" +
                       std::get<1>(info.param).kind;
    for (char& c : name) {
        // The cast matters because std::isalnum is undefined for negative values, which a plain
        // char can hold.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name + "_" + std::to_string(info.index);
}

// Combine pairs each of the 20 stages with each thrower, so a new stage or a new kind of exception
// is covered everywhere by adding one entry.
INSTANTIATE_TEST_SUITE_P(EveryStageEveryKind, Failure,
                         ::testing::Combine(::testing::ValuesIn(kStages),
                                            ::testing::ValuesIn(Throwers())),
                         FailureName);

TEST_F(CalculationRun, FailureKeepsWhatWasAppendedBefore) {
    int tangents = 0;
    mesh_.set_hook([&](const MeshCall& call) {
        // The hook runs before the append, so the third tangent is never stored. Two binormals
        // beside two tangents show that the vectors are appended in pairs, and the empty index
        // lists show that the triangle's records had not been written at its third corner. Nothing
        // is rolled back.
        if (call.operation == MeshOperation::AddTangent && ++tangents == 3) {
            throw "stop";
        }
    });
    EXPECT_EQ(Calculate(), 1.0f);
    EXPECT_EQ(errors_.errors(), std::vector<std::string>{"stop"});
    EXPECT_EQ(mesh_.output().tangents.size(), 2u);
    EXPECT_EQ(mesh_.output().binormals.size(), 2u);
    EXPECT_TRUE(mesh_.output().face_tangent_indices.empty());
    EXPECT_TRUE(mesh_.output().face_binormal_indices.empty());
}

TEST_F(CalculationRun, ClosingReportsExceptionIsDiscarded) {
    // Only the closing report has an empty text, so the three named reports pass and the
    // calculation is complete when this throws. The exception reaches neither the caller nor the
    // error reporter, and the 7 tangents stay.
    progress_.set_hook([](const ProgressReport& report) {
        if (report.text.empty()) {
            throw std::runtime_error("closing report failed");
        }
    });
    EXPECT_EQ(Calculate(), 1.0f);
    EXPECT_TRUE(errors_.errors().empty());
    EXPECT_EQ(mesh_.output().tangents.size(), 7u);
}

// Two failures in a row: the mesh throws an int, and reporting that makes the error reporter throw
// as well. The second exception is passed on to the caller. The closing report has been delivered
// by then, because it goes out before the error.
TEST_F(CalculationRun, ErrorReportersOwnExceptionLeavesCalculate) {
    mesh_.set_hook([](const MeshCall& call) {
        if (call.operation == MeshOperation::GetPosition) {
            throw 1;
        }
    });
    errors_.set_hook([](const std::string&) { throw std::logic_error("reporter failed"); });
    EXPECT_THROW(Calculate(), std::logic_error);
    EXPECT_EQ(progress_.reports().back(), kClosingReport);
}

TEST_F(CalculationRun, FailureWithoutErrorReporterGoesUnreported) {
    mesh_.set_hook([](const MeshCall& call) {
        if (call.operation == MeshOperation::GetNormal) {
            throw std::runtime_error("nobody hears this");
        }
    });
    // Called directly because the fixture's Calculate always passes errors_. With no error
    // reporter the failure is swallowed, and the host still gets 1.0f and the closing report.
    EXPECT_EQ(testing_module::Calculator().Calculate(&mesh_, nullptr, nullptr, &progress_), 1.0f);
    EXPECT_EQ(progress_.reports().back(), kClosingReport);
}

// The missing mesh takes the same way out as other failures: an error text, the closing report and
// 1.0f.
TEST_F(CalculationRun, NullMeshIsReportedNotDereferenced) {
    EXPECT_EQ(testing_module::Calculator().Calculate(nullptr, nullptr, &errors_, &progress_), 1.0f);
    EXPECT_EQ(errors_.errors(), std::vector<std::string>{"Calculate was given no mesh"});
    EXPECT_EQ(progress_.reports(), std::vector<ProgressReport>{kClosingReport});
}

// A host whose face records change between the passes: the welding pass
// stops before it reads past the corners stored for the face.
TEST_F(CalculationRun, FaceThatChangesItsCornerCountStopsTheRun) {
    mesh_.set_hook([&](const MeshCall& call) {
        if (call.operation == MeshOperation::GetNormal) {
            // Bit 0 of the first entry is the quad flag and the index sits in the bits above it,
            // so the corner's index is unchanged. Setting the bit again on later GetNormal calls
            // has no further effect.
            mesh_.data().face_position_indices[0].entries[0] |= 1u;  // now a quad
        }
    });
    EXPECT_EQ(Calculate(), 1.0f);
    EXPECT_EQ(errors_.errors(),
              std::vector<std::string>{
                  "face 0 has 4 corners now but had 3 when its frames were computed"});
}

// A mesh that says it has `faces` faces and answers nothing of them: every
// operation is recorded, and a face or record query fails the test.
class FaceCountOnlyMesh final : public QuarvelC_SDK_105::IMesh {
public:
    explicit FaceCountOnlyMesh(std::uint32_t faces) : faces_(faces) {}

    const std::vector<std::string>& calls() const { return calls_; }

    // Answers like an ordinary mesh, yet the expected call list has no GetName: the refusal comes
    // before the first named report.
    const char16_t* GetName() override { return Called("GetName", u"Huge"); }
    std::int32_t IsReady() override { return Called("IsReady", 1); }
    void AddBinormal(const Vec3*) override { Unexpected("AddBinormal"); }
    void ClearBinormals() override { Called("ClearBinormals", 0); }
    void AddTangent(const Vec3*) override { Unexpected("AddTangent"); }
    void ClearTangents() override { Called("ClearTangents", 0); }
    std::uint32_t GetNumFaces() override { return Called("GetNumFaces", faces_); }
    void AddFaceTangentIndices(const FaceIndices*) override { Unexpected("AddFaceTangentIndices"); }
    void ClearFaceTangentIndices() override { Called("ClearFaceTangentIndices", 0); }
    void AddFaceBinormalIndices(const FaceIndices*) override {
        Unexpected("AddFaceBinormalIndices");
    }
    void ClearFaceBinormalIndices() override { Called("ClearFaceBinormalIndices", 0); }
    std::uintptr_t DelegateTargetA(std::uintptr_t, std::uintptr_t) override {
        return Unexpected("DelegateTargetA");
    }
    std::uintptr_t DelegateTargetB(std::uintptr_t, std::uintptr_t) override {
        return Unexpected("DelegateTargetB");
    }
    const Vec3* GetPosition(std::uint32_t) override { return Unexpected("GetPosition"); }
    const Vec3* GetNormal(std::uint32_t) override { return Unexpected("GetNormal"); }
    const QuarvelC_SDK_105::TexCoord* GetTexCoord(std::uint32_t) override {
        return Unexpected("GetTexCoord");
    }
    const FaceIndices* GetFacePositionIndices(std::uint32_t) override {
        return Unexpected("GetFacePositionIndices");
    }
    const FaceIndices* GetFaceNormalIndices(std::uint32_t) override {
        return Unexpected("GetFaceNormalIndices");
    }
    const FaceIndices* GetFaceTexCoordIndices(std::uint32_t) override {
        return Unexpected("GetFaceTexCoordIndices");
    }

private:
    // Answer is deduced from the argument, so one helper serves the name, the flag and the count.
    // The void operations pass a 0 that is dropped.
    template <typename Answer>
    Answer Called(const char* operation, Answer answer) {
        calls_.emplace_back(operation);
        return answer;
    }
    // converts to the null answer of any query
    struct NoAnswer {
        template <typename T>
        operator T() const {  // NOLINT(google-explicit-constructor)
            return T{};
        }
    };
    // The failure is recorded before the throw because Calculate catches what a mesh throws and
    // turns it into an error text; the exception alone would not name the cause as a test failure.
    // The throw then ends the run instead of letting it go on over hundreds of millions of faces.
    // The return type exists only so that overrides with different results can return this call.
    NoAnswer Unexpected(const char* operation) {
        calls_.emplace_back(operation);
        ADD_FAILURE() << operation << " was called";
        throw std::logic_error(operation);
    }

    std::uint32_t faces_;
    std::vector<std::string> calls_;
};

// A mesh of more corners than an index record can number is refused from
// its face count alone, before the face pass asks for a face: the output
// lists are emptied, nothing is appended, the closing report comes first.
TEST_F(CalculationRun, MeshPastTheCornerLimitIsRefusedBeforeTheFacePass) {
    // One face fewer would give 2147483646 corners, which is within the limit.
    FaceCountOnlyMesh huge(715827883);  // at three corners a face, 2^31 + 1 corners
    EXPECT_EQ(testing_module::Calculator().Calculate(&huge, nullptr, &errors_, &progress_), 1.0f);
    EXPECT_EQ(events_,
              (std::vector<std::string>{
                  "report 0 ",
                  "error the mesh has 715827883 faces, so at least 2147483649 face corners, "
                  "more than the 2147483647 its tangent index records can hold"}));
    // The list ends at the second GetNumFaces, so the outputs have been emptied by the time the
    // mesh is refused, but neither the name nor a face has been asked for.
    EXPECT_EQ(huge.calls(),
              (std::vector<std::string>{"IsReady", "GetNumFaces", "ClearFaceTangentIndices",
                                        "ClearFaceBinormalIndices", "ClearTangents",
                                        "ClearBinormals", "GetNumFaces"}));
}

// Faults of the host's mesh reach the host as texts, never as a crash.
TEST_F(CalculationRun, BadMeshAnswersAreReportedAsErrors) {
    // Entries hold the index shifted left by one, so this asks for position 99 at the quad's third
    // corner, while the mesh has 3 + 4 = 7 positions.
    mesh_.data().face_position_indices[1].entries[2] = 99u << 1;
    EXPECT_EQ(Calculate(), 1.0f);
    EXPECT_EQ(errors_.errors(),
              std::vector<std::string>{
                  "GetPosition: position index 99 is out of range (the mesh has 7)"});

    errors_.clear();
    // Puts the valid index back: the quad's positions follow the triangle's three, so its third
    // corner is 3 + 2 = 5. The only fault left is the null answer, met at the first texture
    // coordinate asked for.
    mesh_.data().face_position_indices[1].entries[2] = 5u << 1;
    mesh_.set_null_answer(MeshOperation::GetTexCoord);
    EXPECT_EQ(Calculate(), 1.0f);
    EXPECT_EQ(errors_.errors(),
              std::vector<std::string>{"the mesh answered GetTexCoord(0) with no record"});
}

}  // namespace
